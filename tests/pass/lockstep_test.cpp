// The calibration replays all 31 candidates over one reading of the file, on
// every core. Its results are the serial calibration's, bit for bit: the
// reference below replays each candidate on a robot of its own that computes
// every step with the C library's sine and cosine, as the program once did.
#include "pass/Calibration.h"
#include "pass/PassFields.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/TextFile.h"
#include "replay/CalibrationPlan.h"
#include "replay/CandidateReplay.h"
#include "replay/Replay.h"
#include "replay/WorkerPool.h"
#include "turtle/RobotUnit.h"

#include "CommandText.h"
#include "RasterHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace {

class MapFields : public PassFields {
public:
    std::string text(PassField field) const override {
        const auto it = m_texts.find(field);
        return it == m_texts.end() ? std::string() : it->second;
    }
    void setText(PassField field, const std::string& text) override { m_texts[field] = text; }
    bool manual() const override { return false; }
    std::vector<std::string> all() const {
        return {text(PassField::suradnicaX), text(PassField::suradnicaY),
                text(PassField::uholDolava), text(PassField::uholDoprava), text(PassField::uhol)};
    }

private:
    std::map<PassField, std::string> m_texts;
};

// A robot of its own class: every replay takes each step through FD itself.
class SerialRobot : public TRobot {
public:
    using TRobot::TRobot;
};

struct Calibrated {
    double angle = 0, distance = 0;
    std::vector<std::string> fields;
    std::int64_t penX = 0, penY = 0;
};

// The serial calibration: 31 readings of the file, one robot per candidate.
Calibrated serialReference(TSurface& image, const std::string& file) {
    using namespace CalibrationPlan;
    double MIN = firstBest, ANGLE = 0, nearest = INFINITY, nearestAngle = angle(firstAngle);
    bool chosen = false;
    for (int I = firstAngle; I <= lastAngle; ++I) {
        SerialRobot robot(MYIMAGE->Width() / 2.0, MYIMAGE->Height() / 2.0, 0);
        TTextFile F;
        F.Reset(file);
        replayCommands(F, robot, step, angle(I), angle(I));
        const double d = robot.DIST(image.Width() / 2, image.Height() / 2);
        if (d < MIN) MIN = d, ANGLE = angle(I), chosen = true;
        if (d < nearest) nearest = d, nearestAngle = angle(I);
    }
    if (!chosen) ANGLE = nearestAngle, MIN = nearest;
    return {ANGLE,
            MIN,
            {IntToStr(image.Width() / 2), IntToStr(image.Height() / 2), FloatToStr(ANGLE),
             FloatToStr(ANGLE), "0"},
            MYIMAGE->Canvas().penX(),
            MYIMAGE->Canvas().penY()};
}

Calibrated lockstep(TSurface& image, const std::string& file, WorkerPool& pool) {
    MapFields fields;
    Calibrated c;
    double right = 0;
    NASTAV(fields, image, file, c.angle, right, &c.distance, nullptr, &pool);
    c.fields = fields.all();
    c.penX = MYIMAGE->Canvas().penX();
    c.penY = MYIMAGE->Canvas().penY();
    return c;
}

// Letters in runs of random length (some longer than a run the replay
// takes at once), with other bytes between them now and then.
std::string randomCommands(std::mt19937& random, int letters) {
    std::string out;
    const char* kinds = "FFFLR";
    while (int(out.size()) < letters) {
        const char c = kinds[random() % 5];
        const int run = random() % 50 == 0 ? int(random() % 9000) : int(random() % 6) + 1;
        out.append(std::size_t(run), c);
        if (random() % 40 == 0) out += "x \r\n"[random() % 4];
    }
    return out;
}

// The calibration's layer: a surface the robots draw on, and workers of the
// test's own, which it can see at rest.
class Lockstep : public ::testing::Test {
protected:
    Lockstep() { bindSurface(&surface); }
    ~Lockstep() override { bindSurface(nullptr); }
    const QImage& picture() const { return surface.picture(); }

    // The reference once, then the calibration on each number of workers.
    void expectSameAsSerial(const std::string& name, const std::string& bytes) {
        SCOPED_TRACE(name);
        const std::string file = dir.write("cmd.txt", bytes);
        TSurface& image = surface;
        const Calibrated expected = serialReference(image, file);
        // Each width of vector lanes, and the one the pool chooses (from
        // eight workers up, each candidate alone with its sines in lanes);
        // with the sines in lanes and with the C library's call alone.
        struct Width {
            int threads, lanes;
            bool vectorSines;
        };
        for (const auto& [threads, lanes, vectorSines] :
             {Width{1, 0, true}, Width{2, 0, true}, Width{3, 1, true}, Width{3, 4, true},
              Width{2, 8, true}, Width{8, 0, true}, Width{31, 0, true}, Width{3, 1, false},
              Width{3, 4, false}, Width{2, 8, false}}) {
            SCOPED_TRACE(std::to_string(threads) + " workers, lanes " + std::to_string(lanes) +
                         (vectorSines ? "" : ", the C library's sines"));
            WorkerPool pool(threads, lanes, vectorSines);
            const Calibrated got = lockstep(image, file, pool);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got.angle),
                      std::bit_cast<std::uint64_t>(expected.angle));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got.distance),
                      std::bit_cast<std::uint64_t>(expected.distance))
                << got.distance << " against " << expected.distance;
            EXPECT_EQ(got.fields, expected.fields);
            EXPECT_EQ(got.penX, expected.penX);
            EXPECT_EQ(got.penY, expected.penY);
        }
    }

    TSurface surface{1048, 660};
    TempDir dir;
    WorkerPool workers{WorkerPool::calibrationThreads(0)};
};

TEST_F(Lockstep, TheExamplesCalibrateAsTheSerialPassDid) {
    for (const char* name : {"ZAda.txt", "stvorce-0.05.txt", "patuholniky-0.072.txt",
                             "vlocka-0.06.txt", "ostrov-0.05.txt", "sierpinski-0.075.txt"})
        expectSameAsSerial(name, example(name));
}

// Stretches whose heading never comes back, long enough that the walks
// leave the remembered sines for the lanes, then stretches of few headings,
// where they come back to the remembered ones (ZAda.txt above is the first
// kind only).
TEST_F(Lockstep, FilesThatTurnAtEveryLetterCalibrateAsTheSerialPassDid) {
    expectSameAsSerial("a turn at every letter, then squares",
                       repeat(repeat("FL", 40000) + repeat("FFFFRRRR", 20000), 2));
}

TEST_F(Lockstep, RandomFilesCalibrateAsTheSerialPassDid) {
    std::mt19937 random(20261216);
    for (int letters : {1, 50, 1000, 20000, 70000, 150000, 300000})
        for (int i = 0; i < 2; ++i)
            expectSameAsSerial(std::to_string(letters) + " letters, " + std::to_string(i),
                               randomCommands(random, letters));
}

TEST_F(Lockstep, TiesAndFarEndsAsTheSerialPassDid) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no letter that acts", "abc xyz\r\n"},
        {"steps only: every candidate ends on the same point", repeat("F", 7000)},
        {"turns only", repeat("LLR", 3000)},
        {"no candidate within 1000 pixels", "L" + repeat("F", 15000)},
        {"far off, turning", repeat(repeat("F", 300) + "L", 200)},
        {"letters after a Ctrl-Z are not read", "FFLFF\x1A" + repeat("F", 90000)},
        {"a circle that closes for the first candidate", repeat("FL", 7200)},
    };
    for (const Case& c : cases)
        expectSameAsSerial(c.name, c.bytes);
}

// Any start and any angles, huge ones too: each end is the one a robot of
// its own reaches replaying the file with that angle for both turns.
TEST_F(Lockstep, AnyStartAndAnglesEndWhereARobotOfItsOwnEnds) {
    std::mt19937 random(7);
    const std::string file = dir.write("cmd.txt", randomCommands(random, 40000));
    const std::vector<double> angles = {0.05, -0.07, 359.99, 500, -1e6, 1e300, 0};
    // Turns that fit vector lanes, and runs long enough to walk in one step.
    const std::vector<double> small = {0.05, -0.07, 359.99, -359.99, 1e-300, 0, 180, 90.5, -0.0};
    const std::string runs = dir.write(
        "runs.txt", repeat(repeat("F", 700) + repeat("L", 3000) + "F\nFF" + repeat("R", 50), 20));
    struct Case {
        std::string file;
        const std::vector<double>& angles;
        int lanes;
    };
    // Letters at random: short runs, which vector lanes walk.
    std::string letters;
    for (int i = 0; i < 40000; ++i)
        letters += "FLR"[random() % 3];
    const std::string shortRuns = dir.write("short.txt", letters);
    for (const Case& c :
         {Case{file, angles, 0}, Case{shortRuns, small, 1}, Case{shortRuns, small, 4},
          Case{shortRuns, small, 8}, Case{shortRuns, angles, 8}, Case{runs, small, 8},
          Case{runs, angles, 4}, Case{runs, angles, 1}, Case{file, angles, 1}})
        for (const double heading : {0.0, 359.9, -30.0, 720.5}) {
            SCOPED_TRACE(std::to_string(heading) + " lanes " + std::to_string(c.lanes));
            const std::vector<double>& angles = c.angles;
            WorkerPool pool(3, c.lanes);
            TTextFile together;
            together.Reset(c.file);
            const CandidateReplays got =
                replayCandidates(together, 100.25, -3, heading, 0.7, angles, &pool);
            together.Close();
            ASSERT_EQ(got.ends.size(), angles.size());
            EXPECT_TRUE(got.stepped);
            for (std::size_t i = 0; i < angles.size(); ++i) {
                SCOPED_TRACE(angles[i]);
                SerialRobot robot(100.25, -3, heading);
                TTextFile alone;
                alone.Reset(c.file);
                replayCommands(alone, robot, 0.7, angles[i], angles[i]);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got.ends[i].x),
                          std::bit_cast<std::uint64_t>(robot.X()));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got.ends[i].y),
                          std::bit_cast<std::uint64_t>(robot.Y()));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got.ends[i].heading),
                          std::bit_cast<std::uint64_t>(robot.H()));
            }
        }
}

// The trial robots draw nothing now; what their steps left on the canvas
// besides lines stays: the brush turns solid once the file has an F.
TEST_F(Lockstep, TheBrushTurnsSolidOnlyForAFileWithAStep) {
    TSurface& image = surface;
    for (const auto& [bytes, solid] : {std::pair<std::string, bool>{"LLRR xyz", false},
                                       std::pair<std::string, bool>{"LLRR F", true}}) {
        SCOPED_TRACE(bytes);
        const std::string file = dir.write("cmd.txt", bytes);
        image.Canvas().Brush.Style = TBrushStyle::bsClear;
        lockstep(image, file, workers);
        EXPECT_EQ(image.Canvas().Brush.Style == TBrushStyle::bsSolid, solid);
        // Nothing was drawn on the area.
        EXPECT_TRUE(inkedPixels(picture()).empty());
    }
}

// A read that fails part-way (here the monitor's second buffer fails as a
// disk would) ends the calibration with that error, no field rewritten.
class FailingDisk : public ReadMonitor {
public:
    void fileOpened(std::int64_t) override {}
    void bufferRead(std::size_t) override {
        if (++buffers == 2) throw EInOutError("Disk read error");
    }
    void waiting() override {}
    int buffers = 0;
};

TEST_F(Lockstep, AReadErrorPartWayComesOutAndNoFieldIsWritten) {
    const std::string file = dir.write("cmd.txt", repeat("FFL", 100000));
    FailingDisk disk;
    MapFields fields;
    double left = 0, right = 0;
    EXPECT_THROW(NASTAV(fields, surface, file, left, right, nullptr, &disk, &workers), EInOutError);
    EXPECT_EQ(disk.buffers, 2);
    EXPECT_EQ(fields.all(), (std::vector<std::string>(5)));
    EXPECT_FALSE(workers.busy());
}

} // namespace
