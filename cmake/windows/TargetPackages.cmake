# The packages the project finds, made for the cross target. Debian ships them
# built for the build machine only, so here GoogleTest is built from its
# sources, and the header-only libraries take the build machine's headers.
# Each is announced by a package configuration in the build tree, so that
# every find_package() of the project finds these instead.
set(KDJ_TARGET_PACKAGES ${CMAKE_BINARY_DIR}/target-packages)

# kdj_announce_package(NAME BODY): NAME's configuration, BODY its CMake code.
function(kdj_announce_package name body)
  file(WRITE ${KDJ_TARGET_PACKAGES}/${name}/${name}Config.cmake "${body}\n")
  set(${name}_DIR ${KDJ_TARGET_PACKAGES}/${name} CACHE PATH "${name} for the target" FORCE)
endfunction()

# GoogleTest and GoogleMock, from the sources that Debian's googletest package
# installs.
if(KDJ_BUILD_TESTS)
  set(KDJ_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for the target")
  if(NOT EXISTS ${KDJ_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "no GoogleTest sources in ${KDJ_GOOGLETEST_SOURCE}: install Debian's googletest")
  endif()
  set(BUILD_GMOCK ON)
  set(INSTALL_GTEST OFF)
  add_subdirectory(${KDJ_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its targets GTest::gtest, GTest::gmock and their mains are there already.
  kdj_announce_package(GTest "")
endif()

# Header-only libraries: their headers alone, copied, so that the build
# machine's other headers stay out of the target's include path.
# kdj_header_only_package(NAME TARGET HEADER_FOLDER [DEFINITIONS...])
function(kdj_header_only_package name target folder)
  if(NOT EXISTS /usr/include/${folder})
    return()
  endif()
  file(COPY /usr/include/${folder} DESTINATION ${KDJ_TARGET_PACKAGES}/include)
  kdj_announce_package(${name} "\
if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${KDJ_TARGET_PACKAGES}/include\"
    INTERFACE_COMPILE_DEFINITIONS \"${ARGN}\")
endif()")
endfunction()
kdj_header_only_package(CLI11 CLI11::CLI11 CLI)
kdj_header_only_package(fmt fmt::fmt-header-only fmt FMT_HEADER_ONLY=1)
