/*
 * Redirects functions that a loaded Windows module imports by name. It goes from the module's
 * headers to its import directory, walks the functions of each library listed there, and writes
 * the callback's replacements into the slots the module calls through. The result is the number of
 * slots changed.
 */
#include "test_support/ImportTable.h"

#include "test_support/WindowsHeaders.h"

namespace test_support {

namespace {

template <typename T>
T* At(HMODULE module, DWORD offset) {
    // Offsets in the headers and tables count from the address where the module is loaded.
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(module) + offset);
}

}  // namespace

int RewriteImports(void* module, ImportReplacement replacement) {
    const auto handle = static_cast<HMODULE>(module);
    const auto* dos = At<const IMAGE_DOS_HEADER>(handle, 0);
    const auto* headers = At<const IMAGE_NT_HEADERS>(handle, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.Size == 0) {
        return 0;
    }
    int rewritten = 0;
    for (const auto* library = At<const IMAGE_IMPORT_DESCRIPTOR>(handle, imports.VirtualAddress);
         library->Name != 0; ++library) {
        // Two arrays run in step: the names stay readable after loading, while the loader has
        // filled the slots with addresses.
        const auto* names = At<const IMAGE_THUNK_DATA>(handle, library->OriginalFirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA>(handle, library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal has no name to give the callback.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* name = At<const IMAGE_IMPORT_BY_NAME>(handle, static_cast<DWORD>(names->u1.AddressOfData));
            if (void* function = replacement(reinterpret_cast<const char*>(name->Name))) {
                DWORD protection = 0;
                // The slot's page may be read-only, so it is opened for the write and then given
                // its old protection back. The second call needs somewhere to put the previous
                // value too, hence the same variable twice.
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
                slots->u1.Function = reinterpret_cast<ULONGLONG>(function);
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
                ++rewritten;
            }
        }
    }
    return rewritten;
}

}  // namespace test_support
