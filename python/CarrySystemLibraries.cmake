# cmake -DPACKAGE=DIR -P CarrySystemLibraries.cmake: copies into the package
# folder, under the names its libraries ask for, every shared library they
# need from the system beyond the C and C++ run-time (and the sanitizers'),
# which every machine that runs the package has; the folder's libraries find
# them beside themselves ($ORIGIN), so a wheel runs where the libraries the
# build linked are not installed. A library that cannot be found is an error.
file(GLOB libraries ${PACKAGE}/*.so)
file(GLOB own_files ${PACKAGE}/*)
file(GET_RUNTIME_DEPENDENCIES
  LIBRARIES ${libraries}
  RESOLVED_DEPENDENCIES_VAR needed
  UNRESOLVED_DEPENDENCIES_VAR missing
  PRE_EXCLUDE_REGEXES "^(ld-linux.*|lib(c|m|dl|pthread|rt|stdc\\+\\+|gcc_s|asan|ubsan|tsan))\\.so"
  POST_EXCLUDE_FILES ${own_files})
if(missing)
  message(FATAL_ERROR "the package's libraries need ${missing}, which is nowhere on this system")
endif()
foreach(library IN LISTS needed)
  get_filename_component(name ${library} NAME)
  get_filename_component(file ${library} REALPATH)
  file(COPY_FILE ${file} ${PACKAGE}/${name} ONLY_IF_DIFFERENT)
endforeach()
