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

# A carried library goes with its authors' terms: the copyright file of the
# system package it came from, beside it as NAME.copyright.
find_program(DPKG_QUERY dpkg-query)
foreach(library IN LISTS needed)
  get_filename_component(name ${library} NAME)
  get_filename_component(file ${library} REALPATH)
  set(owner "")
  if(DPKG_QUERY)
    foreach(path IN ITEMS ${file} ${library})
      execute_process(COMMAND ${DPKG_QUERY} -S ${path} OUTPUT_VARIABLE owner ERROR_QUIET
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(owner)
        break()
      endif()
    endforeach()
  endif()
  string(REGEX REPLACE ":.*" "" owner "${owner}")
  set(copyright /usr/share/doc/${owner}/copyright)
  if(NOT DPKG_QUERY)
    message(WARNING "${file} is carried without its copyright file: this system has no package database to find it in")
  elseif(NOT owner OR NOT EXISTS ${copyright})
    message(FATAL_ERROR "no copyright file found for ${file}, which the package carries: its terms must go with it")
  else()
    file(COPY_FILE ${copyright} ${PACKAGE}/${name}.copyright ONLY_IF_DIFFERENT)
  endif()
endforeach()
