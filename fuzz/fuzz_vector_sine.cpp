// Arbitrary doubles, as they are and folded into [0, 2 pi) where headings
// lie, through the sines in vector lanes at every width the processor
// runs: each sine and cosine is the C library's, bit for bit.
#include "turtle/VectorSine.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<double> x(size / sizeof(double));
    if (x.empty()) return 0;
    std::memcpy(x.data(), data, x.size() * sizeof(double));
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &x[i], sizeof bits);
        x.push_back(double(bits >> 11) * 0x1p-53 * 6.283185307179586);
    }
    for (const int lanes : {8, 4}) {
        const VectorSine sine = vectorSineOf(lanes);
        if (!sine) continue;
        std::vector<double> s(x.size()), c(x.size());
        sine.batch(x.data(), s.data(), c.data(), x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            double rs, rc;
            ::sincos(x[i], &rs, &rc);
            if (std::memcmp(&rs, &s[i], sizeof rs) != 0 ||
                std::memcmp(&rc, &c[i], sizeof rc) != 0) {
                std::fprintf(stderr, "%d lanes: sincos(%a) is %a, %a, the lanes give %a, %a\n",
                             lanes, x[i], rs, rc, s[i], c[i]);
                std::abort();
            }
        }
    }
    return 0;
}
