// The global operator new and delete that the host compiler's static runtime
// would give each module: the shared C runtime's malloc and free underneath,
// so that every module of the process allocates on one heap, and a failure
// raised as the host's C++ runtime raises it.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "host/HostFailures.h"

void* operator new(std::size_t size) {
    for (;;) {
        if (void* const block = std::malloc(size == 0 ? 1 : size)) {
            return block;
        }
        host_std::RaiseBadAlloc();
    }
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
