# The build in the host's own ABI (clang-cl, see
# cmake/toolchains/clang-cl-x86_64-windows-msvc.cmake): how a module links
# the start-up pieces and the runtime DLLs' import libraries that
# module_runtime/ builds, and Wine to run the programs.

# lld-link 14 numbers exports from 0; the host's linker from 1.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# kdj_link_host_abi(TARGET): the runtime pieces and the shared runtime DLLs,
# vcruntime140 before ucrtbase.
function(kdj_link_host_abi target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:host_abi_program_entry>)
  else()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:host_abi_dll_entry>)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/host_abi/export_ordinal_base.py $<TARGET_FILE:${target}>
      COMMENT "Export ordinals of $<TARGET_FILE_NAME:${target}> from 1" VERBATIM)
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:host_abi_module_runtime>)
  target_link_libraries(${target} PRIVATE import::msvcp140 import::vcruntime140 import::ucrtbase)
  target_link_options(${target} PRIVATE /NODEFAULTLIB /MANIFEST:NO)
endfunction()

# The programs run under Wine, with the runtime DLLs that Wine brings.
include(${PROJECT_SOURCE_DIR}/cmake/windows/Wine.cmake)
