/*
 * Counts the process's heap allocations by replacing the global operator new, array form included;
 * each operator delete frees with std::free because the blocks come from std::malloc.
 */
#include "bench/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

std::uint64_t allocations = 0;  // the benchmarks run on one thread

void* Allocate(std::size_t size) {
    ++allocations;
    // A zero-size request asks for one byte, since malloc(0) may return null, which would be
    // thrown as bad_alloc.
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

std::uint64_t AllocationsSoFar() { return allocations; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
