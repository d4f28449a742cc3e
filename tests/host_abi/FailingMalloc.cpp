#include "tests/host_abi/FailingMalloc.h"

#include "tests/host_abi/Windows.h"

#include <cstdlib>
#include <cstring>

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

template <typename T>
T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(module) + offset);
}

}  // namespace

bool RouteMallocOf(const wchar_t* module) {
    const HMODULE handle = GetModuleHandleW(module);
    if (handle == nullptr) {
        return false;
    }
    const auto* dos = At<const IMAGE_DOS_HEADER>(handle, 0);
    const auto* headers = At<const IMAGE_NT_HEADERS>(handle, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    bool routed = false;
    for (const auto* library = At<const IMAGE_IMPORT_DESCRIPTOR>(handle, imports.VirtualAddress);
         imports.Size != 0 && library->Name != 0; ++library) {
        const auto* names = At<const IMAGE_THUNK_DATA>(handle, library->OriginalFirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA>(handle, library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* name = At<const IMAGE_IMPORT_BY_NAME>(handle, static_cast<DWORD>(names->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char*>(name->Name), "malloc") != 0) {
                continue;
            }
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            slots->u1.Function = reinterpret_cast<ULONGLONG>(&CountingMalloc);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            routed = true;
        }
    }
    return routed;
}

void FailMallocAt(std::size_t k) {
    counted = 0;
    failAt = k;
}

std::size_t MallocCount() { return counted; }
