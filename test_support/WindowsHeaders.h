#pragma once

// Wine's <windows.h> under clang-cl, with WCHAR as the compiler's 16-bit
// wchar_t and the header's inline 128-bit compare-exchange (written for
// compilers other than the host's) under a name of its own, since clang
// reserves the header's name for its built-in.
#define WINE_UNICODE_NATIVE
#define _InterlockedCompareExchange128 WineInterlockedCompareExchange128
#include <windows.h>
#undef _InterlockedCompareExchange128
