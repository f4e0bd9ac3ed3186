// The pass on its own layer: a surface and fields of the test's, no window,
// no application object; what it is handed (its control, its workers, the
// most it keeps of a pipe) comes in its context.
#include "pass/DrawingPass.h"
#include "pass/Growth.h"
#include "pass/PassFields.h"
#include "pass/Timeline.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "replay/WorkerPool.h"
#include "turtle/RobotUnit.h"

#include "RasterHelpers.h"
#include "TempDir.h"
#include "TestFields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Fields = TestFields;

// Stops the pass at the reading's first buffer, as a watcher would.
struct Stopped {};
class StopAtFirstBuffer : public PassControl {
public:
    void fileOpened(std::int64_t) override { ++opened; }
    void bufferRead(std::size_t) override { throw Stopped{}; }
    void waiting() override {}
    bool stepped(const TRobot&, double, std::uint64_t) override { return true; }
    bool paced() const override { return false; }
    int opened = 0;
};

class PassLayer : public ::testing::Test {
protected:
    PassLayer() { bindSurface(&surface); }
    ~PassLayer() override { bindSurface(nullptr); }
    std::string figure() {
        std::string s;
        for (int i = 0; i < 800; ++i)
            s += std::string(40, 'F') + std::string(100, 'L');
        return dir.write("figure.txt", s);
    }

    TSurface surface{1048, 660};
    TempDir dir;
};

// The pass clears the surface it is given and its robot draws on the bound
// one: given another, it says so rather than show what no robot drew there.
TEST_F(PassLayer, ThePassAndTheTimelineTakeOnlyTheRobotsSurface) {
    TSurface other{200, 100};
    const std::string file = dir.write("line.txt", std::string(50, 'F'));
    for (bool manual : {true, false}) {
        Fields fields(manual);
        EXPECT_THROW(drawingPass(fields, other, file), std::logic_error);
    }
    Fields fields(true);
    const PassResult drawn = drawingPass(fields, surface, file);
    EXPECT_THROW(Timeline(drawnBy(file, drawn), other), std::logic_error);
    const Timeline timeline(drawnBy(file, drawn), surface);
    EXPECT_THROW(timeline.show(other, 10), std::logic_error);
    Growth growth(drawnBy(file, drawn), 1);
    EXPECT_THROW(growth.next(other), std::logic_error);
}

TEST_F(PassLayer, AManualPassDrawsFromTheTypedStart) {
    Fields fields(true);
    fields.setText(PassField::suradnicaX, "100");
    fields.setText(PassField::suradnicaY, "200");
    fields.setText(PassField::uhol, "0");
    int before = 0;
    PassContext context;
    context.beforeDrawing = [&](const PassResult&) {
        ++before;
        EXPECT_TRUE(inkedPixels(surface.picture()).empty());
    };
    const PassResult r =
        drawingPass(fields, surface, dir.write("line.txt", std::string(500, 'F')), context);
    EXPECT_EQ(before, 1);
    EXPECT_FALSE(r.calibrated);
    EXPECT_TRUE(r.invalid.empty());
    EXPECT_NEAR(std::hypot(r.end.x - 100, r.end.y - 200), 50, 1e-9);
    EXPECT_FALSE(inkedPixels(surface.picture()).empty());
}

// A pass cut off after a letter that is the last byte of the file's read
// buffer stops there, as anywhere else, for letters on their own and in runs.
TEST_F(PassLayer, APassCutOffAtTheEndOfAReadStopsThere) {
    constexpr std::uint64_t block = 64 * 1024;
    Fields fields(true);
    fields.setText(PassField::uholDolava, "1");
    for (const char* unit : {"FL", "F"}) {
        SCOPED_TRACE(unit);
        std::string text;
        while (text.size() < 2 * block + 100)
            text += unit;
        const std::string file = dir.write("long.txt", text);
        for (const std::uint64_t upto : {block - 1, block, block + 1, 2 * block}) {
            SCOPED_TRACE(upto);
            PassContext context;
            context.upto = upto;
            const PassResult cut = drawingPass(fields, surface, file, context);
            const QImage picture = surface.picture().copy();
            EXPECT_EQ(cut.drawn.letters, upto);
            const PassResult part =
                drawingPass(fields, surface, dir.write("part.txt", text.substr(0, upto)));
            EXPECT_EQ(part.drawn.letters, upto);
            EXPECT_EQ(cut.end, part.end);
            EXPECT_TRUE(picture == surface.picture());
        }
    }
}

TEST_F(PassLayer, ManualFieldsThatDoNotConvertDrawNothingButTheFileIsStillOpened) {
    Fields fields(true);
    fields.setText(PassField::dlzkaKroku, "krok");
    fields.setText(PassField::uholDoprava, "");
    const PassResult r = drawingPass(fields, surface, dir.write("f.txt", "FFFF"));
    EXPECT_EQ(r.invalid, (std::vector<PassField>{PassField::dlzkaKroku, PassField::uholDoprava}));
    EXPECT_TRUE(inkedPixels(surface.picture()).empty());
    EXPECT_THROW(drawingPass(fields, surface, dir.path("missing.txt")), EInOutError);
}

// The candidates run on the workers handed in, and however many there are
// the angle, the distance and the fields are the same to the bit.
TEST_F(PassLayer, TheCalibrationRunsOnTheWorkersItIsHanded) {
    const std::string file = figure();
    std::vector<PassResult> results;
    std::vector<std::string> angles;
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        WorkerPool workers(threads);
        PassContext context;
        context.workers = &workers;
        Fields fields(false);
        results.push_back(drawingPass(fields, surface, file, context));
        angles.push_back(fields.text(PassField::uholDolava));
        EXPECT_TRUE(results.back().calibrated);
        EXPECT_EQ(fields.text(PassField::suradnicaX), "524");
        EXPECT_EQ(fields.text(PassField::suradnicaY), "330");
        EXPECT_EQ(fields.text(PassField::uholDoprava), angles.back());
        EXPECT_EQ(fields.text(PassField::uhol), "0");
        EXPECT_FALSE(workers.busy());
    }
    EXPECT_EQ(angles[0], angles[1]);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(results[0].distance),
              std::bit_cast<std::uint64_t>(results[1].distance));
}

// What the control throws comes out of the pass; a stopped calibration
// rewrote no field and drew nothing.
TEST_F(PassLayer, AStopAskedByTheControlComesOutOfThePass) {
    StopAtFirstBuffer stop;
    PassContext context;
    context.control = &stop;
    bool drew = false;
    context.beforeDrawing = [&](const PassResult&) { drew = true; };
    Fields fields(false);
    EXPECT_THROW(drawingPass(fields, surface, figure(), context), Stopped);
    EXPECT_EQ(stop.opened, 1);
    EXPECT_FALSE(drew);
    EXPECT_EQ(fields.text(PassField::suradnicaX), "x");
}

// A pipe is kept whole before the candidates read it, up to the limit the
// context gives.
TEST_F(PassLayer, APipeIsKeptUpToTheLimitItIsHanded) {
    // The writer of a refused pipe finds its reader gone.
    const auto oldPipeAction = std::signal(SIGPIPE, SIG_IGN);
    for (const auto& [limit, fits] : {std::pair{std::int64_t(64 * 1024), false},
                                      std::pair{PassContext::defaultSpoolLimit, true}}) {
        SCOPED_TRACE(limit);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread writer([w = ends[1]] {
            const std::string letters(70 * 1024, 'F');
            for (std::size_t done = 0; done < letters.size();) {
                const ssize_t n = ::write(w, letters.data() + done, letters.size() - done);
                if (n <= 0) break;
                done += std::size_t(n);
            }
            ::close(w);
        });
        PassContext context;
        context.spoolLimit = limit;
        Fields fields(false);
        const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
        if (fits) {
            EXPECT_TRUE(drawingPass(fields, surface, path, context).calibrated);
            EXPECT_FALSE(inkedPixels(surface.picture()).empty());
        } else {
            try {
                drawingPass(fields, surface, path, context);
                ADD_FAILURE() << "a pipe over the limit was drawn";
            } catch (const EInOutError& e) {
                EXPECT_STREQ(e.what(), "The command file is longer than 64 KiB, the most that "
                                       "is kept of a pipe or a device");
            }
        }
        ::close(ends[0]);
        writer.join();
    }
    std::signal(SIGPIPE, oldPipeAction);
}

} // namespace
