# cmake -DNAME=KDJ-<version>-win64 -DFILES=a;b;... -DSUMS=DLL-SUM -DOUTPUT=DIR -DSOURCE=DIR -DZIP=zip
#       -DCHECKSUM=WriteChecksum.cmake -P MakePackage.cmake
# Makes OUTPUT/NAME.zip holding FILES in the folder NAME, with the zip's own
# sum and the DLL's sum (SUMS) beside it. The zip is the same bytes from any
# build of one commit: its entries in the order given, every file of mode 644
# and dated SOURCE_DATE_EPOCH (else the commit's time), no directory entries
# and none of the extra fields that carry owners or other times, the dates
# written in UTC.
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the package's entries are dated by the commit, and ${SOURCE} is no git work tree: "
                        "set SOURCE_DATE_EPOCH to the commit's time")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${epoch}', not a count of seconds")
endif()

set(stage ${OUTPUT}/release/package)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${NAME})
set(entries)
foreach(file IN LISTS FILES)
  file(COPY ${file} DESTINATION ${stage}/${NAME} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  get_filename_component(name ${file} NAME)
  execute_process(COMMAND touch -d @${epoch} ${stage}/${NAME}/${name} COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND entries ${NAME}/${name})
endforeach()

set(zip_file ${OUTPUT}/${NAME}.zip)
file(REMOVE ${zip_file})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -q -X -D -9 ${zip_file} ${entries}
                WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -DFILE=${zip_file} -DOUTPUT=${zip_file}.sha256 -P ${CHECKSUM}
                COMMAND_ERROR_IS_FATAL ANY)
# The DLL's sum beside the zip too, so that a user checks KDJ.dll with it
# before unpacking anything else.
file(COPY_FILE ${SUMS} ${OUTPUT}/KDJ.dll.sha256)
file(REMOVE_RECURSE ${stage})
message(STATUS "package: ${zip_file}, its sum and the DLL's beside it")
