#include "engine/platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    static const bool fixed = [] { return mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1; }();
    (void)fixed;
    malloc_trim(0);
#endif
}

}  // namespace eng
