# Cross build for 64-bit Windows in the host's own ABI: the host is a program
# of the platform's compiler, linked against that compiler's shared runtime
# (/MD). Here clang plays that compiler (clang-cl, its driver for that ABI) with
# lld-link and llvm-lib, all from Debian; the C headers are Wine's
# (libwine-dev), and at run time Wine's ucrtbase.dll, vcruntime140.dll and
# msvcp140.dll stand for the runtime a /MD host loads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

foreach(tool clang-cl lld-link llvm-lib llvm-rc llvm-mt llvm-dlltool llvm-readobj)
  string(TOUPPER ${tool} variable)
  string(REPLACE "-" "_" variable KDJ_${variable})
  find_program(${variable} NAMES ${tool} ${tool}-14 REQUIRED)
endforeach()
set(CMAKE_C_COMPILER ${KDJ_CLANG_CL})
set(CMAKE_CXX_COMPILER ${KDJ_CLANG_CL})
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER ${KDJ_LLD_LINK})
set(CMAKE_AR ${KDJ_LLVM_LIB})
set(CMAKE_RC_COMPILER ${KDJ_LLVM_RC})
set(CMAKE_MT ${KDJ_LLVM_MT})

# The C headers: Wine's, of the universal C runtime. There is no C++ library
# for this ABI here, and another one's types are not the host's: the C++
# headers are the project's own (host/std/), and the compiler is given no
# other C++ include directory, not even one from the environment (/X), so an
# include of any other C++ header fails to compile.
set(KDJ_WINE_INCLUDE /usr/include/wine/wine CACHE PATH "Wine's headers")
foreach(folder ${KDJ_WINE_INCLUDE}/msvcrt ${KDJ_WINE_INCLUDE}/windows)
  if(NOT EXISTS ${folder})
    message(FATAL_ERROR "${folder} is missing: install Debian's libwine-dev")
  endif()
endforeach()
get_filename_component(KDJ_HOST_STD_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../../host/std ABSOLUTE)
set(KDJ_HOST_ABI_INCLUDES
  "/X /clang:-nostdinc++ -imsvc ${KDJ_HOST_STD_INCLUDE} -imsvc ${KDJ_WINE_INCLUDE}/msvcrt -imsvc ${KDJ_WINE_INCLUDE}/windows")
set(CMAKE_C_FLAGS_INIT "${KDJ_HOST_ABI_INCLUDES} /D_UCRT")
# No thread-safe statics: the runtime pieces they need are not wanted where
# nothing needs them.
set(CMAKE_CXX_FLAGS_INIT "${KDJ_HOST_ABI_INCLUDES} /D_UCRT /Zc:threadSafeInit-")

# No default libraries: the runtime is linked through the project's own
# import libraries, and what the compiler's static runtime would add comes
# from module_runtime/.
set(CMAKE_MSVC_RUNTIME_LIBRARY MultiThreadedDLL)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
