# cmake -DLIBRARY=KDJ.dll -DREADOBJ=llvm-readobj -P CheckImports.cmake
# Fails unless the DLL imports from the host library exactly the members the
# plug-in calls by name, decorated as the host's compiler decorates them (the
# destructor and BarCheckout are reached through the virtual table), and
# otherwise only the host's shared C++ and C runtime.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${READOBJ} --coff-imports ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READOBJ} --coff-imports failed on ${LIBRARY}")
endif()

# The listing names each DLL, then its symbols.
set(dlls)
set(host_members)
set(dll)
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *Name: (.+)$")
    set(dll "${CMAKE_MATCH_1}")
    list(APPEND dlls "${dll}")
  elseif(line MATCHES "^ *Symbol: ([^ ]+)" AND dll STREQUAL "SysFuncs.dll")
    list(APPEND host_members "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(expected
  "??0CSystemFuncs@@QEAA@PEAVCQZBaseData@@@Z"
  "?Close@CSystemFuncs@@QEAANXZ"
  "?High@CSystemFuncs@@QEAANXZ"
  "?Low@CSystemFuncs@@QEAANXZ"
  "?PlotNumeric@CSystemFuncs@@QEAANAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@NNJJ@Z")
list(SORT host_members)
list(SORT expected)
if(NOT host_members STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} imports from SysFuncs.dll:\n  ${host_members}\nexpected:\n  ${expected}")
endif()

set(allowed SysFuncs.dll msvcp140.dll vcruntime140.dll ucrtbase.dll)
foreach(imported IN LISTS dlls)
  if(NOT imported IN_LIST allowed)
    message(FATAL_ERROR "${LIBRARY} imports ${imported}; only ${allowed} are the host's")
  endif()
endforeach()
message(STATUS "${LIBRARY} imports ${dlls}; from SysFuncs.dll: ${host_members}")
