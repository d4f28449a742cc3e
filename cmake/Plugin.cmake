# The stand-in host library and the plug-in built against it.

# The host library, in the role the platform's own plays: a shared library of
# its own that the plug-in imports from.
add_library(SysFuncs SHARED stand_in_host/library/CSystemFuncs.cpp)
target_include_directories(SysFuncs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(SysFuncs PRIVATE kdj_build_options)
target_compile_definitions(SysFuncs PRIVATE SYSFUNCS_BUILDING)
set_target_properties(SysFuncs PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(WIN32)
  # Named as the platform names it: SysFuncs.dll.
  set_target_properties(SysFuncs PROPERTIES PREFIX "")
endif()

# The host application around the host library, for tests, tools and
# benchmarks: an indicator instance with its record, prices and plot sink
# (HostSession), its plots handed on as published (PlotStream), and the
# loading of a plug-in. It needs the full C++ library; the host ABI's test
# program is a host application of its own.
if(NOT KDJ_HOST_ABI)
  add_library(host_application STATIC stand_in_host/application/HostSession.cpp
    stand_in_host/application/LibrarySearchPath.cpp stand_in_host/application/PlotStream.cpp
    stand_in_host/application/PluginLibrary.cpp)
  target_link_libraries(host_application PUBLIC SysFuncs PRIVATE kdj_build_options ${CMAKE_DL_LIBS})
endif()

# The plug-in's code, also linked into the unit tests. It is compiled as one
# unit, so that the optimiser inlines the series functions, each in a source
# file of its own, into the formula that calls them every bar; helpers of a
# file's own therefore bear names no other file of the engine uses.
add_library(kdj_engine STATIC
  series/BindSeries.cpp
  functions/AddRepeatedly.cpp
  functions/SummationFC.cpp
  functions/AverageFC.cpp
  functions/ExtremesFC.cpp
  functions/HighestFC.cpp
  functions/LowestFC.cpp
  indicator/KDJ.cpp
  entry/Parameters.cpp)
target_include_directories(kdj_engine PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kdj_engine PUBLIC SysFuncs PRIVATE kdj_build_options)
set_target_properties(kdj_engine PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(kdj_engine PRIVATE -fno-if-conversion)
endif()

# The plug-in: loaded by file name, so no "lib" prefix; Execute is its only
# export.
add_library(KDJ MODULE entry/Execute.cpp)
target_link_libraries(KDJ PRIVATE kdj_engine SysFuncs kdj_build_options)
set_target_properties(KDJ PROPERTIES PREFIX "" OUTPUT_NAME KDJ
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(KDJ_HOST_ABI)
  # lld-link exports only what is declared for export: Execute.
  kdj_link_host_abi(SysFuncs)
  kdj_link_host_abi(KDJ)
else()
  target_link_options(KDJ PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/entry/KDJ.map -Wl,--no-undefined)
  set_property(TARGET KDJ APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/entry/KDJ.map)
endif()
