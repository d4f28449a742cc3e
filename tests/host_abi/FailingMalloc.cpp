#include "tests/host_abi/FailingMalloc.h"

#include <cstdlib>
#include <cstring>

#include "test_support/ImportTable.h"
#include "test_support/WindowsHeaders.h"

namespace {

std::size_t counted = 0;
std::size_t failAt = 0;

void* __cdecl CountingMalloc(std::size_t size) {
    ++counted;
    if (failAt != 0 && counted == failAt) {
        failAt = 0;
        return nullptr;
    }
    return std::malloc(size);
}

void* MallocReplacement(const char* import) {
    return std::strcmp(import, "malloc") == 0 ? reinterpret_cast<void*>(&CountingMalloc) : nullptr;
}

}  // namespace

bool RouteMallocOf(const wchar_t* module) {
    const HMODULE handle = GetModuleHandleW(module);
    return handle != nullptr && RewriteImports(handle, MallocReplacement) > 0;
}

void FailMallocAt(std::size_t k) {
    counted = 0;
    failAt = k;
}

std::size_t MallocCount() { return counted; }
