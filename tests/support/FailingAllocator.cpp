/*
 * Replaces the global operator new and delete so that a chosen allocation can be made to throw:
 * the forms of new defined here pass through Allocate, which counts them and compares the count
 * with failAt.
 */
#include "tests/support/FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t counted = 0;
std::size_t failAt = 0;  // 0: never

void* Allocate(std::size_t size) {
    ++counted;
    if (failAt != 0 && counted == failAt) {
        // Cleared before the throw, so later allocations, such as those made while handling the
        // error, can succeed.
        failAt = 0;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like a lack of memory.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

void FailAllocationAt(std::size_t k) {
    counted = 0;
    failAt = k;
}

std::size_t AllocationCount() { return counted; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
