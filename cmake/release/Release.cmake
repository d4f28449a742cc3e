# The release of KDJ.dll in the host's ABI: the version resource it carries,
# and the package a platform user installs
# (cmake --build --preset windows --target package): KDJ-<version>-win64.zip
# with KDJ.dll, its SHA-256 sum and the install notes. The stand-in host
# library is the platform's own matter and stays out of it.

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

# The sum of the finished DLL, after the post-link step has numbered its
# exports, in the form sha256sum -c reads.
set(KDJ_CHECKSUM ${release}/KDJ.dll.sha256)
add_custom_command(OUTPUT ${KDJ_CHECKSUM}
  COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:KDJ> -DOUTPUT=${KDJ_CHECKSUM}
          -P ${CMAKE_CURRENT_LIST_DIR}/WriteChecksum.cmake
  DEPENDS KDJ ${CMAKE_CURRENT_LIST_DIR}/WriteChecksum.cmake
  COMMENT "SHA-256 sum of KDJ.dll" VERBATIM)
add_custom_target(kdj_checksum ALL DEPENDS ${KDJ_CHECKSUM})

# Notes read on Windows: CRLF line ends.
configure_file(${CMAKE_CURRENT_LIST_DIR}/INSTALL.txt.in ${release}/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS KDJ LIBRARY DESTINATION .)
install(FILES ${KDJ_CHECKSUM} ${release}/INSTALL.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
# The zip's own sum beside it, and the DLL's sum there too.
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_KDJ_CHECKSUM ${KDJ_CHECKSUM})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/ChecksumBesidePackage.cmake)
include(CPack)
