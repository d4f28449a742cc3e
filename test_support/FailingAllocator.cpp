/*
 * Replaces the program's global operator new and delete with versions over malloc and free that
 * count allocations, fail a chosen one and remember the last block each way. Single and array
 * forms share the same count.
 */
#include "test_support/FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

// Each thread counts, fails and records its own allocations, so that threads
// of their own allocate side by side.
thread_local std::size_t counted = 0;
thread_local std::size_t failAt = 0;  // 0: never
thread_local test_support::BlockRecord allocated{};
thread_local test_support::BlockRecord deallocated{};

void* Allocate(std::size_t size) {
    ++counted;
    // After FailAllocationAt(3) the third call throws and is counted; clearing failAt first lets
    // the fourth succeed.
    if (failAt != 0 && counted == failAt) {
        failAt = 0;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like a failure, so one byte is asked for while
    // the recorded size stays 0.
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

namespace test_support {

void FailAllocationAt(std::size_t k) {
    counted = 0;
    failAt = k;
}

std::size_t AllocationCount() { return counted; }
BlockRecord LastAllocation() { return allocated; }
BlockRecord LastDeallocation() { return deallocated; }

}  // namespace test_support

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block, 0); }
void operator delete[](void* block) noexcept { Free(block, 0); }
void operator delete(void* block, std::size_t size) noexcept { Free(block, size); }
void operator delete[](void* block, std::size_t size) noexcept { Free(block, size); }
