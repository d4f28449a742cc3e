# The build in the host's own ABI (clang-cl, see
# cmake/toolchains/clang-cl-x86_64-windows-msvc.cmake): import libraries of
# the shared runtime DLLs, the start-up pieces the compiler's static runtime
# would give, and Wine to run the programs.

# Import libraries from the project's lists of what it uses of each DLL.
foreach(dll vcruntime140 ucrtbase msvcp140 kernel32 version)
  set(def ${PROJECT_SOURCE_DIR}/cmake/host_abi/module_runtime/imports/${dll}.def)
  set(lib ${CMAKE_BINARY_DIR}/imports/${dll}.lib)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/imports
    COMMAND ${KDJ_LLVM_DLLTOOL} -m i386:x86-64 -d ${def} -l ${lib}
    DEPENDS ${def} COMMENT "Import library of ${dll}.dll" VERBATIM)
  add_custom_target(import_${dll} DEPENDS ${lib})
  add_library(import::${dll} STATIC IMPORTED GLOBAL)
  set_target_properties(import::${dll} PROPERTIES IMPORTED_LOCATION ${lib})
  add_dependencies(import::${dll} import_${dll})
endforeach()

# lld-link 14 numbers exports from 0; the host's linker from 1.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# What every module of the project takes from the compiler's static runtime,
# rebuilt here; the entry points apart, since a DLL and a program differ.
add_library(host_abi_module_runtime OBJECT
  cmake/host_abi/module_runtime/OperatorNew.cpp
  cmake/host_abi/module_runtime/SecurityCookie.cpp
  cmake/host_abi/module_runtime/Initializers.cpp
  cmake/host_abi/module_runtime/FloatingPoint.cpp
  cmake/host_abi/module_runtime/TypeInfoVtable.cpp)
add_library(host_abi_dll_entry OBJECT cmake/host_abi/module_runtime/DllEntry.cpp)
add_library(host_abi_program_entry OBJECT cmake/host_abi/module_runtime/ProgramEntry.cpp)
foreach(target host_abi_module_runtime host_abi_dll_entry host_abi_program_entry)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE kdj_build_options)
  # They set and check the stack cookie, so they cannot be checked by it.
  target_compile_options(${target} PRIVATE /GS-)
endforeach()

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
