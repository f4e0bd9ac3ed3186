// The L-system engine in-process: each preset against a property of the
// curve it names, and the walk back to the start.
#include "lsystem/Figure.h"
#include "lsystem/Outline.h"

#include "GridPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using lsystem::Description;
using lsystem::Figure;
using lsystem::Figures;

// Every letter, in a string.
class Letters : public lsystem::LetterSink {
public:
    void run(char letter, std::uint64_t count) override { text.append(count, letter); }
    std::string text;
};

Description preset(const char* name, double unit = 0.06) {
    const lsystem::Preset* p = lsystem::findPreset(name);
    EXPECT_NE(p, nullptr) << name;
    Description d;
    d.axiom = p->axiom;
    for (const char* rule : p->rules)
        lsystem::addRule(d, rule);
    d.turn = p->turn;
    d.depth = p->depth;
    d.unit = unit;
    return d;
}

std::string openWalk(Description d) {
    d.returnWalk = false;
    Letters letters;
    Figure(d).walk(letters);
    return letters.text;
}

// The Hilbert curve of depth n visits each of its 4^n grid points once.
TEST(LSystemPresets, TheHilbertCurveVisitsEachGridPointOnce) {
    for (int depth : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(depth);
        Description d = preset("hilbert");
        d.depth = depth;
        const auto points = gridPath(openWalk(d), 100, 1500); // 10 px; 90 degrees at 0.06
        const std::set<std::pair<int, int>> distinct(points.begin(), points.end());
        EXPECT_EQ(points.size(), std::size_t(1) << (2 * depth));
        EXPECT_EQ(distinct.size(), points.size());
    }
}

// The dragon curve never draws the same unit edge twice.
TEST(LSystemPresets, TheDragonNeverDrawsAnEdgeTwice) {
    for (int depth : {4, 8, 10, 12}) {
        SCOPED_TRACE(depth);
        Description d = preset("dragon");
        d.depth = depth;
        const auto points = gridPath(openWalk(d), 100, 1500);
        std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> edges;
        for (std::size_t i = 1; i < points.size(); ++i)
            edges.insert(std::minmax(points[i - 1], points[i]));
        EXPECT_EQ(points.size(), (std::size_t(1) << depth) + 1);
        EXPECT_EQ(edges.size(), points.size() - 1);
    }
}

// Where the figure itself ends, in segments from its start: each curve's
// own scaling (the Koch curve 3^n, the Levy curve and the dragon sqrt(2)^n,
// the arrowhead 2^n, the Peano-Gosper curve sqrt(7)^n, the Hilbert curve
// 2^n - 1, the bush's trunk 2^n), the closed ones at their start, and the
// plant along its trunk of 2^n, 2^(n-1), ... turning by its angle.
TEST(LSystemPresets, EachEndsWhereItsCurveEnds) {
    const double plant = [] {
        // The trunk: 2 x 2^(k-1) segments, then a turn to the left, k = n .. 1.
        std::complex<double> end, along{0, -1};
        for (int k = 3; k >= 1; --k) {
            end += 2.0 * std::pow(2.0, k - 1) * along;
            along *= std::polar(1.0, -25 * M_PI / 180);
        }
        return std::abs(end);
    }();
    struct Case {
        const char* name;
        double unit; // one that divides its turn
        double segments;
    } cases[] = {
        {"koch", 0.06, std::pow(3, 4)},
        {"snowflake", 0.06, 0},
        {"island", 0.06, 0},
        {"sierpinski", 0.06, 0},
        {"arrowhead", 0.06, std::pow(2, 6)},
        {"dragon", 0.06, std::pow(2, 5)},
        {"levy", 0.06, std::pow(2, 5)},
        {"hilbert", 0.06, std::pow(2, 5) - 1},
        {"gosper", 0.06, std::pow(7, 1.5)},
        {"plant", 0.05, plant},
        {"bush", 0.06, std::pow(2, 3)},
    };
    ASSERT_EQ(std::size(cases), lsystem::presets().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Description d = preset(c.name, c.unit);
        d.segment = 1;
        d.step = 1;
        d.returnWalk = false;
        Letters letters;
        const Figures f = Figure(d).walk(letters);
        EXPECT_NEAR(f.openEnd, c.segments, 1e-6);
        EXPECT_EQ(f.returnWalk, Figures::Return::open);
    }
}

// A figure that does not end at its start gets the half-turn, its whole
// path walked back and a half-turn, as a closed branch; one that does, and
// one told not to, get nothing.
TEST(LSystemReturnWalk, AppendsThePathWalkedBackOnlyWhenNeeded) {
    Description d;
    d.axiom = "F+F";
    d.turn = 90;
    d.unit = 90;
    d.segment = d.step = 1;
    Letters letters;
    Figures f = Figure(d).walk(letters);
    EXPECT_EQ(letters.text, "FLF"
                            "LL"
                            "FRF"
                            "LL");
    EXPECT_EQ(f.returnWalk, Figures::Return::added);
    EXPECT_EQ(f.returnLetters, 7u);
    EXPECT_NEAR(f.openEnd, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(std::hypot(f.path.x, f.path.y), 0, 1e-12);
    EXPECT_EQ(f.path.turns % 4, 0); // heading as at the start

    d.axiom = "F+F+F+F";
    letters.text.clear();
    f = Figure(d).walk(letters);
    EXPECT_EQ(letters.text, "FLFLFLF");
    EXPECT_EQ(f.returnWalk, Figures::Return::notNeeded);
    EXPECT_EQ(f.returnLetters, 0u);

    d.axiom = "F+F";
    d.returnWalk = false;
    letters.text.clear();
    f = Figure(d).walk(letters);
    EXPECT_EQ(letters.text, "FLF");
    EXPECT_EQ(f.returnWalk, Figures::Return::open);
}

// Every preset, and systems with brackets, ends at its start after the
// walk back, its bounding box unchanged; the centred start puts the box's
// middle at the area's centre.
TEST(LSystemReturnWalk, EveryPresetEndsAtItsStart) {
    for (const lsystem::Preset& p : lsystem::presets()) {
        SCOPED_TRACE(p.name);
        Description d = preset(p.name);
        d.fit = true;
        Letters open, back;
        d.returnWalk = false;
        const Figures without = Figure(d).walk(open);
        d.returnWalk = true;
        const Figures with = Figure(d).walk(back);
        EXPECT_LT(std::hypot(with.path.x, with.path.y), 1e-6);
        EXPECT_EQ(back.text.compare(0, open.text.size(), open.text), 0);
        EXPECT_EQ(with.path.letters, without.path.letters + with.returnLetters);
        EXPECT_EQ(with.returnWalk == Figures::Return::added, without.openEnd >= 1e-6);
        for (auto box : {&lsystem::Path::minX, &lsystem::Path::maxX, &lsystem::Path::minY,
                         &lsystem::Path::maxY})
            EXPECT_NEAR(with.path.*box, without.path.*box, 1e-9);
        EXPECT_FALSE(with.leavesArea);
        EXPECT_LE(std::abs(d.width / 2.0 - with.centredX - (with.path.minX + with.path.maxX) / 2),
                  0.5);
        EXPECT_LE(std::abs(d.height / 2.0 - with.centredY - (with.path.minY + with.path.maxY) / 2),
                  0.5);
    }
}

// The limit counts the walk back: a figure that would need it beyond the
// limit is refused, one that closes by itself is not.
TEST(LSystemReturnWalk, TheLimitCountsTheWalkBack) {
    Description d = preset("koch");
    d.depth = 2;
    Letters letters;
    const std::uint64_t open = [&] {
        Description o = d;
        o.returnWalk = false;
        return Figure(o).walk(letters).path.letters;
    }();
    d.maxLetters = open + 10;
    EXPECT_THROW(Figure{d}, lsystem::BadInput);
    d.returnWalk = false;
    EXPECT_NO_THROW(Figure{d});

    Description closed = preset("snowflake");
    closed.depth = 1;
    closed.returnWalk = false;
    closed.maxLetters = Figure(closed).walk(letters).path.letters;
    closed.returnWalk = true;
    EXPECT_EQ(Figure(closed).walk(letters).returnWalk, Figures::Return::notNeeded);
}

TEST(LSystemInput, BadDescriptionsThrowWithTheirReason) {
    struct Case {
        const char* axiom;
        const char* rule;
        int depth;
        const char* message;
    } cases[] = {
        {"", nullptr, 1, "no axiom"},
        {"F]", nullptr, 1, "closes a bracket it did not open"},
        {"F", "F=[F", 1, "leaves a bracket open"},
        {"F", "FF=F", 1, "a rule is one letter"},
        {"[[[[[[[[[[F]]]]]]]]]]", nullptr, 1000, "nested 10 deep"},
        {"F", "F=FFFFFFFFFF", 9, "over --max-letters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            Description d;
            d.axiom = c.axiom;
            d.depth = c.depth;
            if (c.rule) lsystem::addRule(d, c.rule);
            Figure figure(d);
            ADD_FAILURE() << "accepted";
        } catch (const lsystem::BadInput& bad) {
            EXPECT_NE(std::string(bad.what()).find(c.message), std::string::npos) << bad.what();
        }
    }
}

} // namespace

namespace {

// Work no longer wanted stops at the next run of letters: the fitting walk
// of the constructor as well as the walk itself.
TEST(LSystemCancel, EveryWalkStopsOnceCancelled) {
    Description d = preset("dragon");
    d.fit = true;
    const std::atomic<bool> cancelled{true};
    EXPECT_THROW(Figure(d, &cancelled), lsystem::Cancelled);
    Figure figure(preset("dragon"));
    Letters letters;
    EXPECT_THROW(lsystem::outline(figure, &cancelled, &letters), lsystem::Cancelled);
    EXPECT_TRUE(letters.text.empty());
}

} // namespace

namespace {

// A sink that only counts.
struct CountingSink {
    std::uint64_t letters = 0;
    void forward(std::uint64_t n) { letters += n; }
    void turn(char, std::uint64_t n) { letters += n; }
};

// Symbols that write nothing are not walked through: 34^6 of them are
// passed over at once, while the letters of the rest are all written.
TEST(LSystemWalk, WhatWritesNothingIsNotWalked) {
    Description d;
    d.axiom = "X";
    lsystem::addRule(d, "X=" + std::string(34, 'X'));
    d.depth = 6;
    Figure empty(d);
    EXPECT_EQ(empty.forwardLetters(), 0u);
    Letters none;
    EXPECT_EQ(empty.walk(none).path.letters, 0u);
    EXPECT_TRUE(none.text.empty());

    d.axiom = "XF+F";
    lsystem::Expansion expansion(d, 3);
    CountingSink sink;
    expansion.walk(sink);
    EXPECT_EQ(sink.letters, expansion.count().letters);
    EXPECT_LT(expansion.visited(), 100u);
}

// A stop is seen among symbols that write nothing, before the first letter.
TEST(LSystemCancel, AWalkLooksAtItsStopBetweenLetters) {
    Description d;
    d.axiom = std::string(20000, 'Y') + "F";
    const std::atomic<bool> cancelled{true};
    lsystem::Expansion expansion(d, 1, &cancelled);
    CountingSink sink;
    EXPECT_THROW(expansion.walk(sink), lsystem::Cancelled);
    EXPECT_EQ(sink.letters, 0u);
    EXPECT_LE(expansion.visited(), 4096u);
}

// A value that alone is over the limit is blamed, not the depth.
TEST(LSystemInput, ATurnAUnitOrASegmentOverTheLimitIsBlamedForIt) {
    using Reason = lsystem::BadInput::Reason;
    using Field = lsystem::BadInput::Field;
    struct Case {
        const char* name;
        double turn, unit, segment;
        const char* axiom;
        Reason reason;
        Field field;
        const char* message;
    } cases[] = {
        {"turn 1e308", 1e308, 0.06, 10, "F+F", Reason::turnLetters, Field::turn,
         "one turn of 1e+308"},
        {"turn 1e7 at 0.06", 1e7, 0.06, 10, "F-F", Reason::turnLetters, Field::turn, "one turn"},
        {"unit 1e-300", 60, 1e-300, 10, "F+F", Reason::unitTooSmall, Field::unit,
         "the unit 1e-300"},
        {"a half-turn at unit 1e-9", 0, 1e-9, 10, "F[F]", Reason::unitTooSmall, Field::unit,
         "a half-turn"},
        {"segment 1e15", 60, 0.06, 1e15, "F+F", Reason::segmentLetters, Field::segment,
         "one segment of 1e+15 px"},
        {"depth, not a value", 60, 0.06, 10, "F", Reason::letters, Field::depth,
         "over --max-letters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Description d;
        d.axiom = c.axiom;
        d.turn = c.turn;
        d.unit = c.unit;
        d.segment = c.segment;
        if (c.reason == Reason::letters) {
            lsystem::addRule(d, "F=FFFFFFFFFF");
            d.depth = 9;
        }
        try {
            Figure figure(d);
            ADD_FAILURE() << "accepted";
        } catch (const lsystem::BadInput& bad) {
            EXPECT_EQ(bad.reason, c.reason) << bad.what();
            EXPECT_EQ(bad.field, c.field) << bad.what();
            EXPECT_NE(std::string(bad.what()).find(c.message), std::string::npos) << bad.what();
        }
    }
    // A turn the figure never takes is no fault.
    Description unused;
    unused.axiom = "FF";
    unused.turn = 1e308;
    EXPECT_NO_THROW(Figure{unused});
}

} // namespace

namespace {

// Every corner of the path, as the outline's arithmetic finds it.
class AllCorners : public lsystem::LetterSink {
public:
    explicit AllCorners(const Description& d) : m_path{d.unit, d.step} {}
    void run(char letter, std::uint64_t count) override {
        if (letter != 'F') return m_path.turn(letter, count);
        m_path.forward(count);
        corners.push_back({m_path.x, m_path.y});
    }
    std::vector<lsystem::Outline::Point> corners{{0, 0}};

private:
    lsystem::Path m_path;
};

// The outline keeps every corner but those that fall in the square of the
// one it keeps next: walked in order, each corner of the path lies in the
// square of the kept point it has reached, the kept points step from square
// to square, and the last is the path's end. The grid grows only for a path
// too long to keep at the finest.
TEST(LSystemOutline, MergesOnlyCornersThatShareASquare) {
    struct Case {
        const char* name;
        Description d;
        bool coarsened;
    };
    Description fine = preset("hilbert");
    fine.segment = 0.1; // a letter a segment: many corners in one square
    fine.depth = 7;
    Description huge = preset("dragon"); // half a million corners, two pixels apart
    huge.depth = 19;
    huge.segment = 2;
    huge.unit = 1;
    huge.step = 1;
    huge.returnWalk = false;
    const Case cases[] = {{"koch", preset("koch"), false},
                          {"bush", preset("bush"), false},
                          {"hilbert, a letter a segment", fine, false},
                          {"dragon, long", huge, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figure figure(c.d);
        const lsystem::Outline outline = lsystem::outline(figure);
        AllCorners all(c.d);
        Figure(c.d).walk(all);
        const auto& kept = outline.points;
        ASSERT_GE(kept.size(), 2u);
        EXPECT_LE(kept.size(), lsystem::mostPoints);
        EXPECT_EQ(outline.cell > lsystem::firstCell, c.coarsened) << outline.cell;
        const auto square = [&](const lsystem::Outline::Point& p) {
            return std::pair(std::floor(p.x / outline.cell), std::floor(p.y / outline.cell));
        };
        EXPECT_EQ(kept.front().x, 0);
        EXPECT_EQ(kept.front().y, 0);
        EXPECT_EQ(kept.back().x, all.corners.back().x);
        EXPECT_EQ(kept.back().y, all.corners.back().y);
        for (std::size_t i = 2; i < kept.size(); ++i)
            ASSERT_NE(square(kept[i]), square(kept[i - 1])) << i;
        std::size_t k = 1;
        for (std::size_t i = 1; i < all.corners.size(); ++i) {
            while (k < kept.size() && square(kept[k]) != square(all.corners[i]))
                ++k;
            ASSERT_LT(k, kept.size()) << "corner " << i << " is in no later kept square";
        }
        // Segments longer than a square keep every corner.
        if (c.d.segment >= 1 && !c.coarsened)
            EXPECT_EQ(kept.size(), all.corners.size());
        else
            EXPECT_LT(kept.size(), all.corners.size() / 2);
    }
}

} // namespace
