#include "turtle/VectorSine.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#if defined(ROBOT_LANES)
void sineBatch8(const double* radians, double* sines, double* cosines, std::size_t count);
void sineBatch4(const double* radians, double* sines, double* cosines, std::size_t count);
#endif

VectorSine vectorSineOf(int lanes) {
#if defined(ROBOT_LANES)
    // Asked of the processor the program runs on, not the one it was built on.
    if (lanes == 8 && __builtin_cpu_supports("avx512f")) return {8, sineBatch8};
    if (lanes == 4 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return {4, sineBatch4};
#endif
    (void)lanes;
    return {};
}

namespace {
std::vector<double> checkInputs() {
    std::vector<double> x;
    const auto around = [&](double v, int ulps) {
        for (int i = -ulps; i <= ulps; ++i)
            x.push_back(std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) + std::int64_t(i)));
    };
    // Where the ranges meet (given as high words), and where the table's
    // rows meet.
    for (const std::uint64_t high :
         {0x3e400000u, 0x3e500000u, 0x3feb6000u, 0x400368fdu, 0x419921FBu})
        around(std::bit_cast<double>(high << 32), 8);
    around(0.126, 8);
    for (int k = 0; k < 110; ++k) {
        around(k / 128.0, 2);
        around((k + 0.5) / 128.0, 2);
    }
    // Quadrants' edges, and the turns a file makes.
    for (int q = 1; q < 8; ++q)
        around(q * 1.5707963267948966, 3);
    constexpr double radians = 1.7453292519943296E-0002;
    for (int h = 0; h < 720; ++h)
        x.push_back(h * 0.5 * radians);
    // Spread over [0, 4 pi) and far beyond, by a fixed sequence.
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    for (int i = 0; i < 2048; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const double unit = double(state >> 11) * 0x1p-53;
        x.push_back(unit * 12.566370614359172);
        if (i % 8 == 0) x.push_back(unit * 1e8);
    }
    // What the lanes leave to the C library.
    for (const double v : std::initializer_list<double>{0.0, -0.0, 5e-324, 1e-310, -1.0, -1e-20,
                                                        2e8, 1e300, INFINITY, -INFINITY, NAN})
        x.push_back(v);
    return x;
}

void librarySinCos(double radians, double* sine, double* cosine) {
    ::sincos(radians, sine, cosine);
}
} // namespace

bool agreesWith(const VectorSine& sine, SineReference reference) {
    if (!sine) return false;
    const std::vector<double> x = checkInputs();
    std::vector<double> s(x.size()), c(x.size());
    sine.batch(x.data(), s.data(), c.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        double rs, rc;
        reference(x[i], &rs, &rc);
        if (std::bit_cast<std::uint64_t>(rs) != std::bit_cast<std::uint64_t>(s[i]) ||
            std::bit_cast<std::uint64_t>(rc) != std::bit_cast<std::uint64_t>(c[i]))
            return false;
    }
    return true;
}

VectorSine checkedVectorSine(int lanes, SineReference reference) {
    const VectorSine v = vectorSineOf(lanes);
    return agreesWith(v, reference) ? v : VectorSine{};
}

const VectorSine& vectorSine(int lanes) {
    static const VectorSine checked[2] = {checkedVectorSine(8, librarySinCos),
                                          checkedVectorSine(4, librarySinCos)};
    if (lanes == 8) return checked[0];
    if (lanes == 4) return checked[1];
    return checked[0] ? checked[0] : checked[1];
}
