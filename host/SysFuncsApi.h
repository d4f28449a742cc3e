#pragma once

// Import/export decoration of the host library's symbols. The host library is
// built with SYSFUNCS_BUILDING; everything else, the plug-in included, imports.
#if defined(_WIN32)
#  if defined(SYSFUNCS_BUILDING)
#    define SYSFUNCS_API __declspec(dllexport)
#  else
#    define SYSFUNCS_API __declspec(dllimport)
#  endif
#else
#  define SYSFUNCS_API __attribute__((visibility("default")))
#endif
