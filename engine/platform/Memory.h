#pragma once
// How the C library keeps memory that was freed.

namespace eng {

// Sets, once, how the C library keeps freed memory; call it first thing, before any thread starts. With
// glibc: every thread shares the one heap, since a heap of its own for each thread that allocates (the
// scene loader, the picture writer, the driver's and the audio's threads) keeps what the others freed out
// of their reach (a run through every level peaked 30 MB higher); big blocks (128 KB and up) get mappings
// of their own, since glibc's own threshold would climb to the largest block freed and every big load
// after the first would fragment the heap; and the top of the heap is kept up to 32 MB, since frames
// allocate and free the same few megabytes over and over and would otherwise fault them in again every
// frame. What a scene frees stays in the heap for the next one: giving it back after each scene change
// (malloc_trim) saved 5 MB of a run's peak and cost a tenth of its time, in faults. Elsewhere (Android's
// and other C libraries) nothing is done.
void SetUpHeap();

}  // namespace eng
