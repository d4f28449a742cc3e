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

#  include <windows.h>

#  include <cstring>
#  include <iterator>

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

template <typename T>
T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(module) + offset);
}

// Rewrites the module's import address table entries of the replaced
// functions, whichever DLL they were bound to.
void Route(HMODULE module) {
    const auto* dos = At<const IMAGE_DOS_HEADER>(module, 0);
    const auto* headers = At<const IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.Size == 0) {
        return;
    }
    for (const auto* library = At<const IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
         library->Name != 0; ++library) {
        const auto* names = At<const IMAGE_THUNK_DATA>(module, library->OriginalFirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA>(module, library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* name = At<const IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(names->u1.AddressOfData));
            if (void* function = ReplacementFor(reinterpret_cast<const char*>(name->Name))) {
                DWORD protection = 0;
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
                slots->u1.Function = reinterpret_cast<ULONGLONG>(function);
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            }
        }
    }
}

// The host library is imported by the program, so it is there before main.
[[maybe_unused]] const bool hostLibraryShared = (ShareAllocatorWith("SysFuncs.dll"), true);

}  // namespace

void ShareAllocatorWith(const char* module) {
    if (HMODULE handle = GetModuleHandleA(module)) {
        Route(handle);
    }
}

#else

void ShareAllocatorWith(const char*) {}

#endif
