#pragma once
// Memory the C library keeps after it was freed.

namespace eng {

// Gives the memory freed since the last call back to the system, where the C library keeps it, and on
// the first call sets how it keeps freed memory meanwhile. With glibc: big blocks (128 KB and up) get
// mappings of their own, since glibc's own threshold would climb to the largest block freed and every
// big load after the first would fragment the heap; the top of the heap is kept up to 32 MB between
// these calls, since frames allocate and free the same few megabytes over and over and would otherwise
// fault them in again every frame; and every thread shares the one heap, since a heap of its own for each
// thread that allocates (the scene loader, the picture writer, the driver's and the audio's threads) keeps
// what the others freed out of reach (a run through every level peaked 30 MB higher); then malloc_trim.
// Elsewhere (Android's and other C libraries give pages back by themselves) nothing is done. Call it
// before the first thread starts, before the first big load and after each is let go.
void ReleaseFreedMemory();

}  // namespace eng
