#pragma once

#include <cstddef>

// The test program's global operator new, made to fail on request. After
// FailAllocationAt(k) the k-th allocation from then on (counting from 1)
// throws std::bad_alloc, once; k = 0 fails none. Either way the count starts
// again, and AllocationCount() tells how many allocations came since.
// On Windows the replacement reaches only the program's own code: a DLL, the
// loaded plug-in among them, keeps the C++ runtime's operator new.
void FailAllocationAt(std::size_t k);
std::size_t AllocationCount();
