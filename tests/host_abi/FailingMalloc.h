#pragma once

#include <cstddef>

// The plug-in's heap, made to fail on request. KDJ.dll allocates through the
// shared C runtime's malloc; RouteHeapOf points the DLL's import of it at a
// counting malloc, after which FailMallocAt(k) makes the k-th call from then
// on (counting from 1) return null, once; k = 0 fails none. Either way the
// count starts again, and MallocCount() tells how many calls came since.
//
// A failed allocation then asks the runtime's new-handler through the DLL's
// import of _callnewh, which RouteHeapOf points here too: Wine's ucrtbase
// keeps no handler (its _set_new_handler clears it), so the handler a host
// would install with it is installed with SetNewHandler; none at first.
using NewHandler = int(__cdecl*)(std::size_t size);

bool RouteHeapOf(const wchar_t* module);
void FailMallocAt(std::size_t k);
std::size_t MallocCount();
void SetNewHandler(NewHandler handler);
