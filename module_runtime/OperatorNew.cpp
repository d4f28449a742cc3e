// The global operator new and delete that the host compiler's static runtime
// would give each module: the shared C runtime's malloc and free underneath,
// so that every module of the process allocates on one heap. A failed
// allocation asks the new-handler the process installed (_set_new_handler)
// to make room and tries again while it says it did, as the host runtime's
// operator new does; then the failure is raised as that runtime raises it.
#include <cstddef>
#include <cstdlib>

#include "host/HostFailures.h"

// Exported by the shared C runtime (ucrtbase.dll): calls the installed
// new-handler with the size asked for; 0 when there is none or it gave up.
extern "C" __declspec(dllimport) int __cdecl _callnewh(std::size_t size);

void* operator new(std::size_t size) {
    for (;;) {
        if (void* const block = std::malloc(size == 0 ? 1 : size)) {
            return block;
        }
        if (_callnewh(size) == 0) {
            host_std::RaiseBadAlloc();
        }
    }
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
