#pragma once

// Some library code (the raster fills of Qt among it) uses the wide vector
// registers and leaves their upper halves dirty. On many x86 processors every
// later plain SSE instruction then pays for that state, which slows the
// floating-point loops of a pass many times over. A loop that follows code
// we do not control calls this first; it is a no-op where the processor has
// no AVX.
void clearUpperVectorState();

// True while the upper halves of the vector registers hold anything, where
// the processor can tell (XGETBV with ECX = 1); false elsewhere. For tests.
bool upperVectorStateDirty();
