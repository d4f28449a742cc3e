# GoogleTest for the cross build, built from the sources that Debian's
# googletest package installs: the prebuilt libraries are for the build
# machine only.
set(KDJ_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for the target")
if(NOT EXISTS ${KDJ_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${KDJ_GOOGLETEST_SOURCE}: install Debian's googletest")
endif()
set(BUILD_GMOCK OFF)
set(INSTALL_GTEST OFF)
add_subdirectory(${KDJ_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# The project's warnings are for its own code; GoogleTest keeps its own.
foreach(target gtest gtest_main)
  get_target_property(options ${target} COMPILE_OPTIONS)
  list(FILTER options EXCLUDE REGEX "^-W")
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
endforeach()
