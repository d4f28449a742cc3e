#include "tools/kdj/commands/FreedMemory.h"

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

}  // namespace kdj_cli
