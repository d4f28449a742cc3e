#pragma once

// <windows.h>: MinGW-w64's, or, under clang-cl, Wine's, with WCHAR as the
// compiler's 16-bit wchar_t and the header's inline 128-bit compare-exchange
// (written for compilers other than the host's) under a name of its own,
// since clang reserves the header's name for its built-in.
#if defined(_MSC_VER)
#  define WINE_UNICODE_NATIVE
#  define _InterlockedCompareExchange128 WineInterlockedCompareExchange128
#  include <windows.h>
#  undef _InterlockedCompareExchange128
#else
#  include <windows.h>
#endif
