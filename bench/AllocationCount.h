#pragma once

#include <cstdint>

// Heap allocations made in this process so far, the plug-ins' included: the
// benchmark program replaces the global operator new, which the loaded
// libraries share with it.
std::uint64_t AllocationsSoFar();
