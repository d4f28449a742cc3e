#pragma once

#include <cstddef>

namespace test_support {

// The test program's global operator new, made to fail on request (the
// dynamic linker binds every library of the program to it). After
// FailAllocationAt(k) the k-th allocation from then on (counting from 1)
// throws std::bad_alloc, once; k = 0 fails none. Either way the count starts
// again, and AllocationCount() tells how many allocations came since. All of
// it is the calling thread's own.
void FailAllocationAt(std::size_t k);
std::size_t AllocationCount();

// The last block operator new handed out and the last one operator delete
// took back, with the size that came with it (0 from an unsized delete), so
// that a test can see the exact sizes a container asks for and returns.
struct BlockRecord {
    const void* Block;
    std::size_t Size;
};
BlockRecord LastAllocation();
BlockRecord LastDeallocation();

}  // namespace test_support
