// The vector sine over an array, compiled once for each width with that
// width's instructions (LANES and SINE_BATCH are set by the build).
#include "turtle/SineLanes.h"

#include <stddef.h>

void SINE_BATCH(const double* radians, double* sines, double* cosines, size_t count) {
    size_t i = 0;
    for (; i + LANES <= count; i += LANES)
        sinelanes::sinCos(radians + i, sines + i, cosines + i);
    if (i == count) return;
    // The last few in a full group, padded with the first of them.
    double x[LANES], s[LANES], c[LANES];
    for (size_t j = 0; j < LANES; ++j)
        x[j] = radians[i + (i + j < count ? j : 0)];
    sinelanes::sinCos(x, s, c);
    for (size_t j = 0; i + j < count; ++j) {
        sines[i + j] = s[j];
        cosines[i + j] = c[j];
    }
}
