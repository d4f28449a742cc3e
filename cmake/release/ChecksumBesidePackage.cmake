# Run by CPack once the packages are made: the DLL's sum goes beside them, so
# that a user checks KDJ.dll with it before unpacking anything else.
file(COPY_FILE ${CPACK_KDJ_CHECKSUM} ${CPACK_PACKAGE_DIRECTORY}/KDJ.dll.sha256)
