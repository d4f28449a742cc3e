#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "host/HostAllocation.h"
#include "host/HostFailures.h"

namespace host_std {

// The host's growable array, in its library's layout: three pointers, to the
// first element, one past the last, and the end of the storage. Its storage
// follows the host's allocation rule, so either side may grow or free an array
// the other made. It grows by half its capacity, or to the size asked for when
// that is more.
template <class T>
class GrowableArray {
    static_assert(std::is_nothrow_move_constructible_v<T>, "elements move without failing");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    GrowableArray() noexcept = default;
    // Each filling constructor starts from the empty array, so that a failure
    // part way destroys what was made and frees the storage.
    GrowableArray(size_type count, const T& value) : GrowableArray() { assign(count, value); }
    GrowableArray(std::initializer_list<T> values) : GrowableArray() {
        reserve(values.size());
        for (const T& value : values) {
            push_back(value);
        }
    }
    GrowableArray(const GrowableArray& other) : GrowableArray() {
        reserve(other.size());
        for (const T& value : other) {
            push_back(value);
        }
    }
    GrowableArray(GrowableArray&& other) noexcept
        : first_(std::exchange(other.first_, nullptr)),
          last_(std::exchange(other.last_, nullptr)),
          end_(std::exchange(other.end_, nullptr)) {}
    GrowableArray& operator=(GrowableArray other) noexcept {
        swap(other);
        return *this;
    }
    ~GrowableArray() { Release(); }

    void swap(GrowableArray& other) noexcept {
        std::swap(first_, other.first_);
        std::swap(last_, other.last_);
        std::swap(end_, other.end_);
    }

    size_type size() const noexcept { return static_cast<size_type>(last_ - first_); }
    size_type capacity() const noexcept { return static_cast<size_type>(end_ - first_); }
    bool empty() const noexcept { return first_ == last_; }
    // Whether one more element fits without new storage.
    bool has_room() const noexcept { return last_ != end_; }
    static constexpr size_type max_size() noexcept {
        constexpr size_type byCount = SIZE_MAX / sizeof(T);
        constexpr auto byDistance = static_cast<size_type>(PTRDIFF_MAX);
        return byCount < byDistance ? byCount : byDistance;
    }

    T* data() noexcept { return first_; }
    const T* data() const noexcept { return first_; }
    iterator begin() noexcept { return first_; }
    iterator end() noexcept { return last_; }
    const_iterator begin() const noexcept { return first_; }
    const_iterator end() const noexcept { return last_; }

    // Preconditions are checked where assertions are on (not in release
    // builds).
    // Requires: i < size().
    T& operator[](size_type i) noexcept {
        assert(i < size() && "an element past the end");
        return first_[i];
    }
    const T& operator[](size_type i) const noexcept {
        assert(i < size() && "an element past the end");
        return first_[i];
    }
    T& at(size_type i) { return i < size() ? first_[i] : RaiseSubscript(); }
    const T& at(size_type i) const { return i < size() ? first_[i] : RaiseSubscript(); }
    // Requires: !empty().
    T& back() noexcept {
        assert(!empty() && "the last element of an empty array");
        return last_[-1];
    }
    const T& back() const noexcept {
        assert(!empty() && "the last element of an empty array");
        return last_[-1];
    }

    void reserve(size_type count) {
        if (count > capacity()) {
            Reallocate(count);
        }
    }

    void shrink_to_fit() {
        if (last_ == end_) {
            return;
        }
        if (empty()) {
            Release();
            first_ = last_ = end_ = nullptr;
        } else {
            Reallocate(size());
        }
    }

    // The new element is made in the new storage before the old ones move, so
    // an element of the array itself may be appended.
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (last_ != end_) {
            // Counted only once made: a failed construction adds nothing.
            ::new (static_cast<void*>(last_)) T(std::forward<Args>(args)...);
            return *last_++;
        }
        const size_type count = size();
        GrowableArray grown;
        grown.Allocate(Growth(count + 1));
        ::new (static_cast<void*>(grown.first_ + count)) T(std::forward<Args>(args)...);
        grown.last_ = grown.first_ + count + 1;
        MoveInto(grown.first_);
        last_ = first_;  // moved-from elements need no destruction
        swap(grown);
        return back();
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    // Requires: !empty().
    void pop_back() noexcept {
        assert(!empty() && "a removal from an empty array");
        (--last_)->~T();
    }

    void clear() noexcept {
        Destroy(first_, last_);
        last_ = first_;
    }

    void resize(size_type count, const T& value) {
        if (count <= size()) {
            Destroy(first_ + count, last_);
            last_ = first_ + count;
            return;
        }
        if (count > capacity()) {
            // The new elements are made in the new storage before the old ones
            // move, so that value may be an element of the array and a failure
            // leaves the array as it was.
            const size_type oldSize = size();
            GrowableArray grown;
            grown.Allocate(Growth(count));
            FillRange(grown.first_ + oldSize, grown.first_ + count, value);
            MoveInto(grown.first_);
            grown.last_ = grown.first_ + count;
            last_ = first_;
            swap(grown);
        } else {
            Fill(count, value);
        }
    }
    void resize(size_type count) { resize(count, T()); }

    void assign(size_type count, const T& value) {
        const T copy = value;
        if (count > capacity()) {
            // Grown from the old capacity, and refused before anything goes.
            const size_type grown = Growth(count);
            Release();
            first_ = last_ = end_ = nullptr;
            Allocate(grown);
        } else {
            clear();
        }
        Fill(count, copy);
    }

    friend bool operator==(const GrowableArray& a, const GrowableArray& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_type i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) {
                return false;
            }
        }
        return true;
    }

private:
    [[noreturn]] static T& RaiseSubscript() { RaiseOutOfRange("invalid vector subscript"); }

    size_type Growth(size_type needed) const {
        if (needed > max_size()) {
            RaiseLengthError("vector too long");
        }
        const size_type old = capacity();
        if (old > max_size() - old / 2) {
            return max_size();
        }
        const size_type geometric = old + old / 2;
        return geometric < needed ? needed : geometric;
    }

    // Storage for `count` elements in an array that has none.
    void Allocate(size_type count) {
        if (count > max_size()) {
            RaiseLengthError("vector too long");
        }
        first_ = last_ = static_cast<T*>(AllocateStorage(count * sizeof(T)));
        end_ = first_ + count;
    }

    void Reallocate(size_type count) {
        GrowableArray grown;
        grown.Allocate(count);
        MoveInto(grown.first_);
        grown.last_ = grown.first_ + size();
        last_ = first_;
        swap(grown);
    }

    // Moves the elements into `to` and ends their lives here.
    void MoveInto(T* to) noexcept {
        for (T* from = first_; from != last_; ++from, ++to) {
            ::new (static_cast<void*>(to)) T(std::move(*from));
            from->~T();
        }
    }

    // Grows the size to `count` within the capacity, the new elements copies
    // of value; a failed copy leaves the size as it was.
    void Fill(size_type count, const T& value) {
        FillRange(last_, first_ + count, value);
        last_ = first_ + count;
    }

    // Copies of value into [from, to), or, when one fails, none.
    static void FillRange(T* from, T* to, const T& value) {
        T* made = from;
        try {
            for (; made != to; ++made) {
                ::new (static_cast<void*>(made)) T(value);
            }
        } catch (...) {
            Destroy(from, made);
            throw;
        }
    }

    static void Destroy(T* from, T* to) noexcept {
        for (; from != to; ++from) {
            from->~T();
        }
    }

    void Release() noexcept {
        Destroy(first_, last_);
        FreeStorage(first_, capacity() * sizeof(T));
    }

    T* first_ = nullptr;
    T* last_ = nullptr;
    T* end_ = nullptr;
};

}  // namespace host_std
