#include "test_support/FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

// Each thread counts, fails and records its own allocations, so that threads
// of their own allocate side by side.
thread_local std::size_t counted = 0;
thread_local std::size_t failAt = 0;  // 0: never
thread_local BlockRecord allocated{};
thread_local BlockRecord deallocated{};

void* Allocate(std::size_t size) {
    ++counted;
    if (failAt != 0 && counted == failAt) {
        failAt = 0;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        allocated = {block, size};
        return block;
    }
    throw std::bad_alloc();
}

void Free(void* block, std::size_t size) noexcept {
    deallocated = {block, size};
    std::free(block);
}

}  // namespace

void FailAllocationAt(std::size_t k) {
    counted = 0;
    failAt = k;
}

std::size_t AllocationCount() { return counted; }
BlockRecord LastAllocation() { return allocated; }
BlockRecord LastDeallocation() { return deallocated; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block, 0); }
void operator delete[](void* block) noexcept { Free(block, 0); }
void operator delete(void* block, std::size_t size) noexcept { Free(block, size); }
void operator delete[](void* block, std::size_t size) noexcept { Free(block, size); }

#if defined(_WIN32)

#  include <cstring>

#  include "test_support/ImportTable.h"
#  include "test_support/WindowsHeaders.h"

namespace {

// The runtime's exports (names mangled for a 64-bit size_t) that the
// functions above replace.
struct Replacement {
    const char* Import;
    void* Function;
};

void* ReplacementFor(const char* import) {
    static const Replacement replacements[] = {
        {"_Znwy", reinterpret_cast<void*>(static_cast<void* (*)(std::size_t)>(&::operator new))},
        {"_Znay", reinterpret_cast<void*>(static_cast<void* (*)(std::size_t)>(&::operator new[]))},
        {"_ZdlPv", reinterpret_cast<void*>(static_cast<void (*)(void*) noexcept>(&::operator delete))},
        {"_ZdaPv", reinterpret_cast<void*>(static_cast<void (*)(void*) noexcept>(&::operator delete[]))},
        {"_ZdlPvy", reinterpret_cast<void*>(static_cast<void (*)(void*, std::size_t) noexcept>(&::operator delete))},
        {"_ZdaPvy",
         reinterpret_cast<void*>(static_cast<void (*)(void*, std::size_t) noexcept>(&::operator delete[]))},
    };
    for (const Replacement& replacement : replacements) {
        if (std::strcmp(replacement.Import, import) == 0) {
            return replacement.Function;
        }
    }
    return nullptr;
}

// The host library is imported by the program, so it is there before main.
[[maybe_unused]] const bool hostLibraryShared = (ShareAllocatorWith("SysFuncs.dll"), true);

}  // namespace

void ShareAllocatorWith(const char* module) {
    if (HMODULE handle = GetModuleHandleA(module)) {
        RewriteImports(handle, ReplacementFor);
    }
}

#else

void ShareAllocatorWith(const char*) {}

#endif
