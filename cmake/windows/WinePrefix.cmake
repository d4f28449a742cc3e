# cmake -DPREFIX=DIR -P WinePrefix.cmake -- WINE...
# Makes the Wine prefix DIR with the command WINE (which sets WINEPREFIX to
# DIR), unless it is there already. Wine brings an existing prefix up to date
# by itself.
set(wine)
math(EXPR last "${CMAKE_ARGC} - 1")
set(after_separator FALSE)
foreach(i RANGE ${last})
  if(after_separator)
    list(APPEND wine "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(NOT PREFIX OR NOT wine)
  message(FATAL_ERROR "usage: cmake -DPREFIX=DIR -P WinePrefix.cmake -- WINE...")
endif()

if(EXISTS ${PREFIX}/system.reg)
  message(STATUS "Wine prefix ${PREFIX} is there")
  return()
endif()
message(STATUS "Making the Wine prefix ${PREFIX}")
execute_process(COMMAND ${wine} wineboot --init RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${PREFIX}/system.reg)
  message(FATAL_ERROR "wineboot failed (${status}) to make ${PREFIX}")
endif()
