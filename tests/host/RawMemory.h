#pragma once

// Reads and writes of a container's raw memory, for tests that plant faults
// in a real container and for the exact addresses of its blocks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

template <class T>
T Peek(const void* base, std::ptrdiff_t offset) {
    T value{};
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
    return value;
}

template <class T>
void Poke(void* base, std::ptrdiff_t offset, T value) {
    if (base == nullptr) {
        std::abort();  // a fault planted through a broken link: the test's own error
    }
    std::memcpy(static_cast<unsigned char*>(base) + offset, &value, sizeof value);
}

// The block operator new is asked for to hold `bytes` of a container's storage.
inline std::size_t BlockSize(std::size_t bytes) { return bytes < 4096 ? bytes : bytes + 39; }

inline std::uintptr_t AddressOf(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// A copy of some bytes, put back when it goes: a planted fault is undone
// before the container is destroyed, even when an assertion ends the test.
class SavedBytes {
public:
    SavedBytes(void* at, std::size_t size)
        : at_(static_cast<unsigned char*>(at)), copy_(at_, at_ + size) {}
    SavedBytes(const SavedBytes&) = delete;
    SavedBytes& operator=(const SavedBytes&) = delete;
    ~SavedBytes() { std::memcpy(at_, copy_.data(), copy_.size()); }

private:
    unsigned char* at_;
    std::vector<unsigned char> copy_;
};
