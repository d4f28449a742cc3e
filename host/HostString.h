#pragma once

#include <cstddef>
#include <cstring>

#include "host/HostAllocation.h"
#include "host/HostFailures.h"

namespace host_std {

// The host's string of chars, in its library's layout: 32 bytes, of which the
// first 16 hold the characters with their terminating NUL while the capacity
// is at most 15, or else the address of a block of capacity + 1 bytes; then
// the size, then the capacity. The block follows the host's allocation rule.
class HostString {
public:
    static constexpr std::size_t InPlaceCapacity = 15;

    HostString() noexcept { text_.InPlace[0] = '\0'; }
    HostString(const char* text) : HostString(text, std::strlen(text)) {}  // NOLINT: converts as the host's does
    HostString(const char* text, std::size_t size) {
        if (size > max_size()) {
            RaiseLengthError("string too long");
        }
        char* target = text_.InPlace;
        if (size > InPlaceCapacity) {
            capacity_ = size | InPlaceCapacity;  // whole blocks of 16 with the NUL
            target = text_.OnHeap = static_cast<char*>(AllocateStorage(capacity_ + 1));
        }
        std::memcpy(target, text, size);
        target[size] = '\0';
        size_ = size;
    }
    HostString(const HostString& other) : HostString(other.data(), other.size()) {}
    HostString& operator=(const HostString& other) {
        if (this != &other) {
            HostString copy(other);
            Swap(copy);
        }
        return *this;
    }
    ~HostString() {
        if (OnHeap()) {
            FreeStorage(text_.OnHeap, capacity_ + 1);
        }
    }

    const char* data() const noexcept { return OnHeap() ? text_.OnHeap : text_.InPlace; }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    static constexpr std::size_t max_size() noexcept { return static_cast<std::size_t>(PTRDIFF_MAX) - 1; }

    friend bool operator==(const HostString& a, const char* b) {
        return std::strlen(b) == a.size() && std::memcmp(a.data(), b, a.size()) == 0;
    }

private:
    bool OnHeap() const noexcept { return capacity_ > InPlaceCapacity; }
    void Swap(HostString& other) noexcept {
        Text text = text_;
        text_ = other.text_;
        other.text_ = text;
        const std::size_t size = size_;
        size_ = other.size_;
        other.size_ = size;
        const std::size_t capacity = capacity_;
        capacity_ = other.capacity_;
        other.capacity_ = capacity;
    }

    union Text {
        char InPlace[InPlaceCapacity + 1];
        char* OnHeap;
    } text_;
    std::size_t size_ = 0;
    std::size_t capacity_ = InPlaceCapacity;
};

static_assert(sizeof(HostString) == 32);

}  // namespace host_std
