// The C++ dynamic initialisers of a module: the compiler lists them in the
// section .CRT$XCU, and the linker orders the .CRT$XC* sections by name, so
// that the two markers here bracket the list for the shared runtime's
// _initterm, which skips the empty entries.
#include "module_runtime/Startup.h"

namespace {

using Initializer = void(__cdecl*)();

}  // namespace

extern "C" __declspec(dllimport) void __cdecl _initterm(Initializer* first, Initializer* last);

#pragma section(".CRT$XCA", read)
#pragma section(".CRT$XCZ", read)
extern "C" {
__declspec(allocate(".CRT$XCA")) Initializer KdjInitializersBegin = nullptr;
__declspec(allocate(".CRT$XCZ")) Initializer KdjInitializersEnd = nullptr;
}

void RunInitializers() { _initterm(&KdjInitializersBegin, &KdjInitializersEnd); }
