# Cross-built programs run under Wine, in a prefix of this build tree's own.
# Its debug channels are off; the .NET and HTML runtimes, which nothing here
# needs, are not installed into it, and no menu entries are made outside it.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(KDJ_WINE NAMES wine64 wine PATHS /usr/lib/wine DOC "Wine, to run the Windows programs")
  if(KDJ_WINE)
    set(KDJ_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${KDJ_WINE_PREFIX} WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe= ${KDJ_WINE})
  elseif(KDJ_BUILD_TESTS)
    message(FATAL_ERROR "Wine runs the Windows tests: install Debian's wine64, or build with KDJ_BUILD_TESTS=OFF")
  endif()
endif()

# kdj_add_emulated_test(TARGET [ARGS...]): the program, given ARGS, as one
# test: a test program runs all its cases in one emulated process. Under Wine
# every test first waits for the build tree's prefix, which is made once, by
# the first run.
function(kdj_add_emulated_test target)
  add_test(NAME ${target} COMMAND ${target} ${ARGN})
  if(KDJ_WINE_PREFIX)
    get_property(prefix_test GLOBAL PROPERTY KDJ_WINE_PREFIX_TEST SET)
    if(NOT prefix_test)
      add_test(NAME wine_prefix COMMAND ${CMAKE_COMMAND} -DPREFIX=${KDJ_WINE_PREFIX}
        -P ${PROJECT_SOURCE_DIR}/cmake/windows/WinePrefix.cmake -- ${CMAKE_CROSSCOMPILING_EMULATOR})
      set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix)
      set_property(GLOBAL PROPERTY KDJ_WINE_PREFIX_TEST TRUE)
    endif()
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()
