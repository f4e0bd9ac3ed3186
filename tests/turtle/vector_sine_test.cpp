// The sines in vector lanes are the C library's, bit for bit, at every
// width this processor runs; a machine whose library gives anything else
// does not use them.
#include "turtle/VectorSine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

void library(double x, double* s, double* c) {
    ::sincos(x, s, c);
}

std::uint64_t bitsOf(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The widths this processor has; a test of none passes on a machine
// without them.
std::vector<VectorSine> widths() {
    std::vector<VectorSine> out;
    for (const int lanes : {8, 4})
        if (const VectorSine v = vectorSineOf(lanes)) out.push_back(v);
    return out;
}

// Every input through the lanes, in one array and in arrays of every length
// up to 17 (so each tail), against the library.
void expectLibrarysBits(const VectorSine& sine, const std::vector<double>& x) {
    SCOPED_TRACE(std::to_string(sine.lanes) + " lanes");
    std::vector<double> s(x.size()), c(x.size());
    sine.batch(x.data(), s.data(), c.data(), x.size());
    int shown = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        double rs, rc;
        library(x[i], &rs, &rc);
        if ((bitsOf(rs) != bitsOf(s[i]) || bitsOf(rc) != bitsOf(c[i])) && shown++ < 10)
            ADD_FAILURE() << std::hexfloat << "x " << x[i] << ": sin " << s[i] << " for " << rs
                          << ", cos " << c[i] << " for " << rc;
    }
    for (std::size_t n = 1; n <= 17 && n <= x.size(); ++n) {
        std::vector<double> ss(n + 1, 7.0), cc(n + 1, 7.0);
        sine.batch(x.data(), ss.data(), cc.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(bitsOf(ss[i]), bitsOf(s[i])) << n;
            EXPECT_EQ(bitsOf(cc[i]), bitsOf(c[i])) << n;
        }
        // Nothing written past the count.
        EXPECT_EQ(ss[n], 7.0);
        EXPECT_EQ(cc[n], 7.0);
    }
}

double fromBits(std::uint64_t b) {
    return std::bit_cast<double>(b);
}

} // namespace

TEST(VectorSine, TheEdgesOfEveryRangeAreTheLibrarysToTheBit) {
    std::vector<double> x;
    const auto around = [&](double v, int ulps) {
        for (int i = -ulps; i <= ulps; ++i)
            x.push_back(fromBits(bitsOf(v) + std::uint64_t(std::int64_t(i))));
    };
    // Where the algorithm's ranges meet (2^-27, 2^-26, 0.855469, 2.426265,
    // 105414350), where its polynomial gives way to the table (0.126), where
    // the table's rows meet, the quadrants' edges.
    for (const std::uint64_t high :
         {0x3e400000u, 0x3e500000u, 0x3feb6000u, 0x400368fdu, 0x419921FBu})
        around(fromBits(std::uint64_t(high) << 32), 300);
    around(0.126, 300);
    for (int k = 1; k < 110; ++k) {
        around(k / 128.0, 20);
        around((k + 0.5) / 128.0, 20);
    }
    for (int q = 1; q <= 64; ++q)
        around(q * 1.5707963267948966, 40);
    // Zero, subnormals, tiny ones; and what the lanes leave to the library:
    // a sign, huge values, infinities, NaN.
    for (const double v : {0.0,
                           -0.0,
                           5e-324,
                           1e-310,
                           std::numeric_limits<double>::min(),
                           1e-20,
                           7.45e-9,
                           1.5e-8,
                           -5e-324,
                           -1e-9,
                           -0.5,
                           -3.0,
                           -1e6,
                           105414350.0,
                           2e8,
                           1e22,
                           1e300,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::nan(""),
                           -std::nan("")})
        x.push_back(v);
    for (const VectorSine& sine : widths())
        expectLibrarysBits(sine, x);
}

TEST(VectorSine, TheHeadingsFilesTurnToAreTheLibrarysToTheBit) {
    constexpr double RAD = 1.7453292519943296E-0002;
    std::vector<double> x;
    // Headings a calibration's candidates reach: many turns of its angles.
    for (const double angle : {0.05, 0.0621, 0.079, 0.08})
        for (double h = 0; h < 360; h += angle * 37)
            x.push_back(h * RAD);
    // Spread over [0, 2 pi), and far out to a hundred million.
    std::mt19937_64 random(50);
    std::uniform_real_distribution<double> turn(0, 6.283185307179586), far(0, 1.2e8);
    for (int i = 0; i < 600000; ++i)
        x.push_back(turn(random));
    for (int i = 0; i < 50000; ++i)
        x.push_back(far(random));
    for (const VectorSine& sine : widths())
        expectLibrarysBits(sine, x);
}

TEST(VectorSine, TheCheckPassesHereAndTheWidestWidthIsUsed) {
    for (const int lanes : {8, 4}) {
        const VectorSine v = vectorSineOf(lanes);
        if (!v) {
            EXPECT_FALSE(vectorSine(lanes));
            continue;
        }
        EXPECT_EQ(v.lanes, lanes);
        EXPECT_TRUE(agreesWith(v, library));
        EXPECT_EQ(vectorSine(lanes).batch, v.batch);
    }
    const VectorSine widest = vectorSineOf(8) ? vectorSineOf(8) : vectorSineOf(4);
    EXPECT_EQ(vectorSine().batch, widest.batch);
    EXPECT_FALSE(vectorSineOf(2));
    EXPECT_FALSE(vectorSineOf(1));
}

// A library that gives another bit anywhere the check looks turns the lanes
// off: those who ask get none, and call sincos themselves.
TEST(VectorSine, ACheckThatFindsAnotherBitTurnsTheLanesOff) {
    struct Broken {
        const char* name;
        SineReference reference;
    } cases[] = {
        {"the last bit of a sine past 2.5",
         [](double x, double* s, double* c) {
             ::sincos(x, s, c);
             if (x > 2.5 && x < 2.6) *s = fromBits(bitsOf(*s) ^ 1);
         }},
        {"a cosine at 2^-27",
         [](double x, double* s, double* c) {
             ::sincos(x, s, c);
             if (x == fromBits(std::uint64_t(0x3e400000) << 32)) *c = std::nextafter(*c, 0.0);
         }},
        {"a sine at one grid point",
         [](double x, double* s, double* c) {
             ::sincos(x, s, c);
             if (x == 64 / 128.0) *s = fromBits(bitsOf(*s) ^ 1);
         }},
        {"NaN for NaN of another sign",
         [](double x, double* s, double* c) {
             ::sincos(x, s, c);
             if (std::isnan(x)) *s = -*s;
         }},
    };
    for (const VectorSine& sine : widths()) {
        for (const Broken& b : cases) {
            SCOPED_TRACE(b.name);
            EXPECT_FALSE(agreesWith(sine, b.reference));
            EXPECT_FALSE(checkedVectorSine(sine.lanes, b.reference));
        }
        EXPECT_TRUE(checkedVectorSine(sine.lanes, library));
    }
    EXPECT_FALSE(agreesWith(VectorSine{}, library));
}
