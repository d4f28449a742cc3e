#include "kdj/commands/FreedMemory.h"

#include <cstdlib>  // says whether the C library is glibc

#if defined(__GLIBC__)
#  include <malloc.h>
#endif

namespace kdj_cli {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void MapLargeBlocksAfresh() {
#if defined(__GLIBC__)
    // A fixed threshold: glibc otherwise raises it to the size of each
    // mapped block freed, and keeps the next ones.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace kdj_cli
