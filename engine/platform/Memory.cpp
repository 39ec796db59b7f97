#include "engine/platform/Memory.h"

#include <cstdlib>  // defines __GLIBC__ with glibc, before it is tested

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void SetUpHeap() {
#if defined(__GLIBC__)
    static const bool set = [] {
        return mallopt(M_ARENA_MAX, 1) == 1 && mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1 &&
               mallopt(M_TRIM_THRESHOLD, 32 << 20) == 1;
    }();
    (void)set;
#endif
}

}  // namespace eng
