# The plug-in: its engine and the module the host loads.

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
  kdj_link_host_abi(KDJ)
else()
  target_link_options(KDJ PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/entry/KDJ.map -Wl,--no-undefined)
  set_property(TARGET KDJ APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/entry/KDJ.map)
endif()
