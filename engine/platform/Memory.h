#pragma once
// Memory the C library keeps after it was freed.

namespace eng {

// Gives the memory freed since the last call back to the system, where the C library keeps it: glibc holds
// on to freed heap pages, and from the first call on it is also told to keep big blocks in mappings of
// their own (its own threshold would climb to the largest block freed, so every big load after the first
// would fragment the heap). Elsewhere (Android's and other C libraries give pages back by themselves)
// nothing is done. Call it once before the first big load and after each one is let go.
void ReleaseFreedMemory();

}  // namespace eng
