# The Windows build with MinGW-w64: one C++ runtime for every module, its DLLs
# beside the binaries, and, when cross-built, the programs run under Wine.

# Host, plug-in and tests share the runtime DLLs, so that the containers the
# plug-in grows in the host's record use the host's heap and exceptions cross
# module boundaries. (libstdc++ is linked as a DLL by default; libgcc too,
# once asked.)
add_link_options(-shared-libgcc)

# The loader looks beside the program first, so the runtime DLLs go where the
# programs and the plug-in are.
set(KDJ_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
  endif()
  file(REAL_PATH "${path}" path)
  set(copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
  add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${copy}
    DEPENDS ${path} COMMENT "Placing ${dll} beside the binaries" VERBATIM)
  list(APPEND KDJ_RUNTIME_DLLS ${copy})
endforeach()
add_custom_target(windows_runtime ALL DEPENDS ${KDJ_RUNTIME_DLLS})

if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/TargetPackages.cmake)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Wine.cmake)
