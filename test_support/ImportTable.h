#pragma once

namespace test_support {

// A Windows DLL calls the functions it imports through its import address
// table, bound at load time to whichever DLL exports them. Tests reach a
// DLL's calls of the runtime (its allocations) by rewriting that table.

// The function to call instead of the import of this name, or null to leave
// the import as it is.
using ImportReplacement = void* (*)(const char* import);

// Rewrites the import address table entries of the loaded module `module`
// (an HMODULE) that `replacement` replaces; returns how many it rewrote.
int RewriteImports(void* module, ImportReplacement replacement);

}  // namespace test_support
