# kdj_build_options: what every target of the project is compiled with, by the
# compiler at hand. Results must match to the last bit: floating point is
# never reassociated or fused. Warnings are on, and errors unless
# KDJ_WARNINGS_AS_ERRORS is off.
add_library(kdj_build_options INTERFACE)
set(KDJ_SANITIZE "" CACHE STRING "Sanitizers every target is built with, a list of -fsanitize= names (address;undefined, thread)")
set(warnings -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Wcast-align
             -Wdouble-promotion -Wnull-dereference)
if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
  # clang-cl: the host compiler's options, clang's own behind /clang:. /EHs
  # without c, since an extern "C" function may throw (Execute lets the
  # containers' failures through); sized deallocation, as the host's library
  # frees.
  target_compile_options(kdj_build_options INTERFACE /clang:-ffp-contract=off /fp:precise /EHs /EHc- /Zc:sizedDealloc
                                                     /W4 -Wpedantic ${warnings} $<$<BOOL:${KDJ_WARNINGS_AS_ERRORS}>:/WX>)
  # Reproducible modules: no time stamps (the image's is a hash of its
  # contents), and no path of the build machine, neither from a file name in
  # the code nor from a debug build's PDB.
  target_compile_options(kdj_build_options INTERFACE /Brepro
                                                     /clang:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                                                     /clang:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
  target_link_options(kdj_build_options INTERFACE /Brepro /pdbaltpath:%_PDB%)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  target_compile_options(kdj_build_options INTERFACE -ffp-contract=off -fno-fast-math -Wall -Wextra -Wpedantic
                                                     ${warnings} $<$<BOOL:${KDJ_WARNINGS_AS_ERRORS}>:-Werror>)
  # The host library's containers free their blocks with the sized operator
  # delete, which clang 14 declares only when asked.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(kdj_build_options INTERFACE -fsized-deallocation)
  endif()
  # The sanitizer presets' builds: every target compiled and linked with the
  # sanitizers of KDJ_SANITIZE, a report stopping the program; the fuzzers'
  # code instrumented for coverage too, their programs linking libFuzzer
  # themselves.
  if(KDJ_SANITIZE)
    list(JOIN KDJ_SANITIZE "," sanitizers)
    target_compile_options(kdj_build_options INTERFACE -fsanitize=${sanitizers} -fno-omit-frame-pointer)
    target_link_options(kdj_build_options INTERFACE -fsanitize=${sanitizers})
    if(NOT KDJ_SANITIZE STREQUAL "thread")
      target_compile_options(kdj_build_options INTERFACE -fno-sanitize-recover=all)
    endif()
  endif()
  if(KDJ_BUILD_FUZZERS)
    target_compile_options(kdj_build_options INTERFACE -fsanitize=fuzzer-no-link)
  endif()
else()
  message(FATAL_ERROR "no build options for ${CMAKE_CXX_COMPILER_ID}: the floating-point rules must be set")
endif()
