# The release of KDJ.dll in the host's ABI: the version resource it carries,
# and the package a platform user installs
# (cmake --build --preset windows --target package): KDJ-<version>-win64.zip
# with KDJ.dll, its SHA-256 sum, the install notes and the licence. The
# stand-in host library is the platform's own matter and stays out of it.

# FILEVERSION and PRODUCTVERSION are four numbers: major, minor, patch, tweak.
set(KDJ_RC_VERSION ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH})
if(PROJECT_VERSION_TWEAK STREQUAL "")
  string(APPEND KDJ_RC_VERSION ",0")
else()
  string(APPEND KDJ_RC_VERSION ",${PROJECT_VERSION_TWEAK}")
endif()
# The same in words, as a file's properties show the file version: 1.0.0.0.
string(REPLACE "," "." KDJ_FILE_VERSION_TEXT ${KDJ_RC_VERSION})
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

# The package: made by a script of its own rather than by CPack, whose zips
# carry the build's times, owners and file modes.
find_program(KDJ_ZIP zip REQUIRED)
# A build tree that CPack once packaged keeps its configuration, for which
# CMake reserves the target's name.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
set(KDJ_PACKAGE_NAME KDJ-${PROJECT_VERSION}-win64)
set(package_files $<TARGET_FILE:KDJ> ${KDJ_CHECKSUM} ${release}/INSTALL.txt ${PROJECT_SOURCE_DIR}/LICENSE)
add_custom_target(package
  COMMAND ${CMAKE_COMMAND} -DNAME=${KDJ_PACKAGE_NAME} "-DFILES=${package_files}" -DSUMS=${KDJ_CHECKSUM}
          -DOUTPUT=${CMAKE_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR} -DZIP=${KDJ_ZIP}
          -DCHECKSUM=${CMAKE_CURRENT_LIST_DIR}/WriteChecksum.cmake -P ${CMAKE_CURRENT_LIST_DIR}/MakePackage.cmake
  DEPENDS KDJ kdj_checksum ${release}/INSTALL.txt ${PROJECT_SOURCE_DIR}/LICENSE
          ${CMAKE_CURRENT_LIST_DIR}/MakePackage.cmake
  COMMENT "Package ${KDJ_PACKAGE_NAME}.zip" VERBATIM)
# What the package's check reads of it.
file(WRITE ${release}/Package.cmake "set(KDJ_PACKAGE_NAME ${KDJ_PACKAGE_NAME})\nset(KDJ_PACKAGE_VERSION ${PROJECT_VERSION})\n")

# `cmake --install` of this build: the package's files, unpacked.
install(TARGETS KDJ LIBRARY DESTINATION .)
install(FILES ${KDJ_CHECKSUM} ${release}/INSTALL.txt ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
