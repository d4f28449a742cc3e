# The release of KDJ.dll in the host's ABI: the version resource it carries.

# FILEVERSION and PRODUCTVERSION are four numbers: major, minor, patch, tweak.
set(KDJ_RC_VERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH})
if(PROJECT_VERSION_TWEAK STREQUAL "")
  string(APPEND KDJ_RC_VERSION ",0")
else()
  string(APPEND KDJ_RC_VERSION ",${PROJECT_VERSION_TWEAK}")
endif()
set(release ${CMAKE_BINARY_DIR}/release)
configure_file(${CMAKE_CURRENT_LIST_DIR}/KDJ.rc.in ${release}/KDJ.rc @ONLY)
target_sources(KDJ PRIVATE ${release}/KDJ.rc)
