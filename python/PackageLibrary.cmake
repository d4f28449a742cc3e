# cmake -DLIBRARY=FILE -DPACKAGE=DIR -P PackageLibrary.cmake: copies a library
# of the build into the package folder, where it finds its neighbours
# beside itself and nothing of the build folder.
file(COPY ${LIBRARY} DESTINATION ${PACKAGE})
get_filename_component(name ${LIBRARY} NAME)
file(READ_ELF ${PACKAGE}/${name} RUNPATH runpath)
if(runpath)
  file(RPATH_SET FILE ${PACKAGE}/${name} NEW_RPATH "$ORIGIN")
endif()
