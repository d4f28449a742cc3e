/*
 * Counts the allocations of a module whose imports are redirected here and makes a chosen one
 * fail; the replacements and the setters share the counter, the failing position and the handler
 * as globals.
 */
#include "tests/host_abi/FailingMalloc.h"

#include <cstdlib>
#include <cstring>

#include "test_support/ImportTable.h"
#include "test_support/WindowsHeaders.h"

namespace {

std::size_t counted = 0;
std::size_t failAt = 0;
NewHandler newHandler = nullptr;

void* __cdecl CountingMalloc(std::size_t size) {
    ++counted;
    if (failAt != 0 && counted == failAt) {
        // Cleared so that a retry after the new-handler reaches the real malloc: with failAt 1,
        // call 1 fails and call 2 is passed on.
        failAt = 0;
        return nullptr;
    }
    return std::malloc(size);
}

// As the runtime's: 0 without a handler, else whether the handler made room.
int __cdecl CallNewHandler(std::size_t size) { return newHandler != nullptr && newHandler(size) != 0 ? 1 : 0; }

void* HeapReplacement(const char* import) {
    if (std::strcmp(import, "malloc") == 0) {
        return reinterpret_cast<void*>(&CountingMalloc);
    }
    return std::strcmp(import, "_callnewh") == 0 ? reinterpret_cast<void*>(&CallNewHandler) : nullptr;
}

}  // namespace

bool RouteHeapOf(const wchar_t* module) {
    const HMODULE handle = GetModuleHandleW(module);
    // Two matches the names HeapReplacement answers, malloc and _callnewh.
    return handle != nullptr && test_support::RewriteImports(handle, HeapReplacement) == 2;
}

void FailMallocAt(std::size_t k) {
    counted = 0;
    failAt = k;
}

std::size_t MallocCount() { return counted; }

void SetNewHandler(NewHandler handler) { newHandler = handler; }
