#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "host/HostFailures.h"

// How the host's standard library takes and returns the storage of its
// containers. Host and plug-in free each other's blocks, so both follow this
// rule to the byte. Every block comes from the global operator new and goes
// back through the sized operator delete. Storage of 4096 bytes or more is
// aligned to 32 bytes by hand: its block is 39 bytes longer, and the block's
// address is kept in the 8 bytes just before the storage.
namespace host_std {

inline constexpr std::size_t BigStorageBytes = 4096;
inline constexpr std::size_t BigStorageAlignment = 32;
inline constexpr std::size_t BigStorageExtra = sizeof(void*) + BigStorageAlignment - 1;

// No storage for no bytes, as the host's library has it.
inline void* AllocateStorage(std::size_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    if (bytes < BigStorageBytes) {
        return ::operator new(bytes);
    }
    if (bytes > SIZE_MAX - BigStorageExtra) {
        RaiseBadAlloc();
    }
    void* const block = ::operator new(bytes + BigStorageExtra);
    const std::uintptr_t address =
        (reinterpret_cast<std::uintptr_t>(block) + BigStorageExtra) & ~std::uintptr_t{BigStorageAlignment - 1};
    void** const storage = reinterpret_cast<void**>(address);
    storage[-1] = block;
    return storage;
}

// `bytes` is what the storage was allocated with. A big storage whose kept
// address lies outside the 8 to 39 bytes before it was not made by this rule:
// the host's library ends the process there, and so does this, reporting it
// as that library does.
inline void FreeStorage(void* storage, std::size_t bytes) noexcept {
    if (storage == nullptr) {
        return;
    }
    if (bytes < BigStorageBytes) {
        ::operator delete(storage, bytes);
        return;
    }
    void* const block = static_cast<void**>(storage)[-1];
    const std::uintptr_t distance = reinterpret_cast<std::uintptr_t>(storage) - reinterpret_cast<std::uintptr_t>(block);
    if (distance < sizeof(void*) || distance > BigStorageExtra) {
        ReportInvalidStorage();
    }
    ::operator delete(block, bytes + BigStorageExtra);
}

}  // namespace host_std
