// The window's drawing without a window: a pass, the timeline over it, a
// paced drawing moved to another letter, a stop and a file changed since,
// each with the mode the model is in.
#include "mainwindow/DrawingModel.h"
#include "pass/Growth.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/SvgLines.h"
#include "turtle/RobotUnit.h"

#include "CommandText.h"
#include "TempDir.h"
#include "TestFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Mode = DrawingModel::Mode;

// Watches a pass as the window's watch does, with a script of what happens
// at a step instead of a person.
class ScriptedWatch : public DrawingWatch {
public:
    // A paced watch only reports itself as paced: nothing here sleeps, so a paced drawing runs as
    // fast as any other.
    explicit ScriptedWatch(bool paced) : m_paced(paced) {}
    std::function<void(std::uint64_t step, std::uint64_t letter)> atStep;
    // Never cleared, not even by a jump, so its size numbers the steps from 1 across the whole
    // draw call.
    std::vector<std::uint64_t> letters; // of every step it was told of
    // Null unless a test sets it; then each step is passed on to the model as the place the robot
    // has reached.
    DrawingModel* model = nullptr;
    int jumps = 0, cancels = 0;

    bool paced() const override { return m_paced; }
    // The pose is stored and the model told before the script runs, so a script sees the current
    // step. The jump is tested after it, so a jump the script asks for makes this very step return
    // false.
    bool stepped(const TRobot& robot, double, std::uint64_t letter) override {
        letters.push_back(letter);
        m_shown = poseOf(robot);
        if (model) model->reached(RobotPlace{letter, -1, poseOf(robot), std::nullopt});
        if (atStep) atStep(letters.size(), letter);
        return !m_jump;
    }
    void fileOpened(std::int64_t) override {}
    void bufferRead(std::size_t) override {}
    void waiting() override {}
    void jumpTo(std::uint64_t letter) override { m_jump = letter; }
    std::optional<std::uint64_t> pendingJump() const override { return m_jump; }
    // The pending jump has to be cleared here, or every later step would return false again.
    void jumped() override {
        m_jump.reset();
        ++jumps;
    }
    void cancelled() override { ++cancels; }
    std::optional<RobotPose> shownRobot() const override { return m_shown; }

private:
    bool m_paced;
    // Optional rather than a plain number, so that a jump to letter 0 still counts as a jump.
    std::optional<std::uint64_t> m_jump;
    std::optional<RobotPose> m_shown;
};

class DrawingModelTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the surface exists when it is bound and the
    // model when its signals are connected.
    DrawingModelTest() {
        bindSurface(&surface);
        QObject::connect(&model, &DrawingModel::timelineForgotten, [this] { ++forgotten; });
        QObject::connect(&model, &DrawingModel::timelineReady,
                         [this](bool whole) { ready.push_back(whole); });
        QObject::connect(&model, &DrawingModel::timelineFailed, [this] { ++failed; });
    }
    // The destructor's body runs before the members are destroyed, so the surface is unbound while
    // it still exists.
    ~DrawingModelTest() override { bindSurface(nullptr); }

    // What a pass on its own draws, cut off after `upto` letters.
    PassResult passUpTo(const std::string& file, std::uint64_t upto = allLetters) {
        PassContext context;
        context.upto = upto;
        // This draws on the same surface the model uses, so a caller that wants to compare with
        // the model's picture must copy that picture first.
        return drawingPass(fields, surface, file, context);
    }

    // Declared before the model, which takes it by reference: it is built first and destroyed
    // last.
    TSurface surface{1048, 660};
    DrawingModel model{surface};
    TestFields fields{true, "3", "7", "11"};
    TempDir dir;
    int forgotten = 0, failed = 0;
    std::vector<bool> ready;
};

// Letters 1..7: L L F F L R F, in rounds.
const std::string steps = "LLFF\nLRF";

TEST_F(DrawingModelTest, AfterAPassTheTimelineShowsWhatAPassCutOffThereDraws) {
    const std::string file = dir.write("figure.txt", repeat(steps, 40));
    ScriptedWatch watch(false);
    // The mode during a pass can only be seen from inside it, as draw returns after the pass has
    // ended.
    watch.atStep = [&](std::uint64_t, std::uint64_t) { EXPECT_EQ(model.mode(), Mode::drawing); };
    const auto result = model.draw(fields, file, watch, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(model.mode(), Mode::idle);
    EXPECT_EQ(ready, std::vector<bool>{true});
    ASSERT_TRUE(model.robot());
    EXPECT_EQ(*model.robot(), result->end);
    ASSERT_TRUE(model.lastPass());
    EXPECT_GT(model.lines().pointCount(), 0u);
    // A deep copy, because opening the timeline below replays the pass on this same surface.
    const QImage whole = surface.picture().copy();

    ASSERT_TRUE(model.timelineNeedsReplay());
    EXPECT_EQ(model.openTimeline(), std::optional<std::uint64_t>(280));
    EXPECT_EQ(model.mode(), Mode::scrubbing);
    EXPECT_TRUE(surface.picture() == whole) << "the timeline's replay leaves the area as it was";
    // With seven letters a round, 0 is the empty start, 3 the first F, 5 a turn after two steps,
    // 139 the R of the twentieth round (19 * 7 + 6) and 280 the end (40 * 7).
    for (const std::uint64_t letter : {0, 3, 5, 139, 280}) {
        SCOPED_TRACE(letter);
        model.show(letter);
        // The picture and the robot are both saved before passUpTo, which draws over the surface;
        // the comparison after it is between the timeline's picture and the fresh pass's.
        const QImage shown = surface.picture().copy();
        const RobotPose robot = *model.robot();
        const PassResult cut = passUpTo(file, letter);
        EXPECT_TRUE(shown == surface.picture());
        EXPECT_EQ(model.shownLetter(), letter);
        EXPECT_EQ(robot, cut.end);
    }
    model.closeTimeline();
    EXPECT_EQ(model.mode(), Mode::idle);
}

TEST_F(DrawingModelTest, AMoveReachesItsLetter) {
    const std::string file = dir.write("steps.txt", steps);
    ScriptedWatch watch(false);
    ASSERT_TRUE(model.draw(fields, file, watch, false));
    EXPECT_EQ(model.target(TimelineMove::end, 0), std::nullopt) << "no timeline until opened";
    // Seven, not eight: the line break in the text is not counted as a letter.
    ASSERT_EQ(model.openTimeline(), std::optional<std::uint64_t>(7));
    struct Case {
        TimelineMove move;
        std::uint64_t at, to;
    };
    // A step move goes to an F and passes over turns: from 0 over L L to 3, from 4 over L R to 7,
    // and back from 7 to 4. Back from 3 there is no earlier F, so it ends at 0. A tenth of 7
    // letters is less than one, yet 5 goes back to 4, so a tenth moves at least one letter. No
    // move leaves the range 0 to 7.
    for (const Case& c :
         {Case{TimelineMove::stepForward, 0, 3}, Case{TimelineMove::stepForward, 4, 7},
          Case{TimelineMove::stepForward, 7, 7}, Case{TimelineMove::stepBack, 7, 4},
          Case{TimelineMove::stepBack, 3, 0}, Case{TimelineMove::tenthForward, 6, 7},
          Case{TimelineMove::tenthBack, 0, 0}, Case{TimelineMove::tenthBack, 5, 4},
          Case{TimelineMove::start, 5, 0}, Case{TimelineMove::end, 2, 7}}) {
        SCOPED_TRACE(std::to_string(int(c.move)) + " from " + std::to_string(c.at));
        EXPECT_EQ(model.target(c.move, c.at), std::optional<std::uint64_t>(c.to));
    }
}

// Moved on the timeline during a paced drawing, the drawing is drawn again
// at once up to that letter and goes on paced from there; the picture and
// the SVG's lines are the whole pass's.
TEST_F(DrawingModelTest, APacedJumpDrawsAgainUpToItsLetter) {
    const std::string file = dir.write("figure.txt", repeat(steps, 40));
    const PassResult plain = passUpTo(file);
    // Copied now, since both draws below go over the same surface.
    const QImage whole = surface.picture().copy();
    ScriptedWatch unpaced(false);
    ASSERT_TRUE(model.draw(fields, file, unpaced, false));
    // Read before the paced draw, whose own count is compared with it at the end.
    const std::size_t wholeLines = model.lines().pointCount();

    ScriptedWatch watch(true);
    watch.model = &model;
    std::optional<std::uint64_t> followed;
    watch.atStep = [&](std::uint64_t step, std::uint64_t) {
        EXPECT_EQ(model.mode(), Mode::paced);
        // Steps keep counting through the jump, so the third comes once and the script cannot ask
        // for a second jump.
        if (step != 3) return;
        followed = model.openTimeline();
        // The timeline already spans the whole file, though only three steps have been reported.
        EXPECT_EQ(model.target(TimelineMove::end, 0), std::optional<std::uint64_t>(280));
        // Shown during a paced drawing, a letter becomes a jump request to the watch, which ends
        // the current run when this step returns.
        model.show(200);
    };
    const auto result = model.draw(fields, file, watch, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(followed, std::optional<std::uint64_t>(280));
    EXPECT_EQ(watch.jumps, 1);
    // The first true is the unpaced draw's; the paced one adds false and then true.
    EXPECT_EQ(ready, (std::vector<bool>{true, false, true}));
    ASSERT_GT(watch.letters.size(), 3u);
    // Index 3 is the first step reported after the jump. Had the redrawing reported its steps too,
    // this would be a letter from near the start.
    EXPECT_GT(watch.letters[3], 200u) << "the steps up to the jump are drawn at once";
    EXPECT_EQ(model.pacedPlace().letter, watch.letters.back());
    EXPECT_EQ(model.mode(), Mode::idle);
    EXPECT_TRUE(surface.picture() == whole);
    EXPECT_EQ(result->end, plain.end);
    EXPECT_EQ(model.lines().pointCount(), wholeLines);
}

TEST_F(DrawingModelTest, AStopForgetsThePassAndKeepsTheRobotWhereItWasShown) {
    const std::string file = dir.write("figure.txt", repeat(steps, 40));
    ScriptedWatch first(false);
    ASSERT_TRUE(model.draw(fields, file, first, false));
    ASSERT_TRUE(model.openTimeline());
    ScriptedWatch watch(true);
    std::optional<RobotPose> shown;
    watch.atStep = [&](std::uint64_t step, std::uint64_t) {
        if (step < 5) return;
        // Taken before the throw, this is the pose of the fifth step, which the watch stored
        // before calling the script.
        shown = watch.shownRobot();
        throw PassCancelled();
    };
    // The earlier draw may have raised the count already, so only the growth from here on is
    // checked.
    const int forgottenBefore = forgotten;
    // A cancelled pass does not throw out of draw: it comes back as an empty result.
    EXPECT_EQ(model.draw(fields, file, watch, true), std::nullopt);
    EXPECT_EQ(watch.cancels, 1);
    EXPECT_GT(forgotten, forgottenBefore);
    EXPECT_EQ(model.lastPass(), nullptr);
    EXPECT_EQ(model.openTimeline(), std::nullopt);
    EXPECT_EQ(model.robot(), shown);
    EXPECT_EQ(model.mode(), Mode::idle);
}

// A file written after the pass: the timeline, the SVG's lines and the
// animation say so (and forget the pass) rather than show another file.
TEST_F(DrawingModelTest, AFileChangedSinceThePassIsSaidNotShown) {
    const std::string file = dir.write("figure.txt", repeat(steps, 40));
    enum class Use { timeline, lines, growth };
    for (const Use use : {Use::timeline, Use::lines, Use::growth}) {
        SCOPED_TRACE(int(use));
        // Each round needs the shorter file and a new pass, as the round before left a changed
        // file and a forgotten pass.
        dir.write("figure.txt", repeat(steps, 40));
        ScriptedWatch watch(false);
        ASSERT_TRUE(model.draw(fields, file, watch, false));
        if (use == Use::lines) {
            // Opened while the file is still unchanged, so that the change is first met by
            // linesShown, with the timeline standing at letter 100.
            ASSERT_TRUE(model.openTimeline());
            model.show(100);
        }
        // One more round makes 287 letters instead of 280.
        dir.write("figure.txt", repeat(steps, 41));
        // The counter lives through all three rounds; reset here, it counts only the failure of
        // the use below.
        failed = 0;
        switch (use) {
        case Use::timeline:
            EXPECT_EQ(model.openTimeline(), std::nullopt);
            break;
        case Use::lines:
            EXPECT_EQ(model.linesShown(), nullptr);
            break;
        case Use::growth:
            EXPECT_FALSE(model.growth(2));
            break;
        }
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(model.lastPass(), nullptr);
        // This holds for the lines too, where the timeline was open when the change was found.
        EXPECT_EQ(model.mode(), Mode::idle);
    }
}

TEST_F(DrawingModelTest, AFileThatCannotBeReadLeavesNothingToWalk) {
    ScriptedWatch watch(false);
    // Unlike a cancelled pass, a read error leaves draw as an exception, and the model must still
    // be back in idle afterwards.
    EXPECT_THROW(model.draw(fields, dir.path("missing.txt"), watch, false), EInOutError);
    EXPECT_EQ(model.mode(), Mode::idle);
    EXPECT_EQ(model.lastPass(), nullptr);
    // No pass has run in this fixture, so there is no earlier pose to keep, as there is after a
    // stop.
    EXPECT_FALSE(model.robot());
    // Writing needs no pass before it: the mode goes from idle to writing and back even after the
    // failed draw.
    model.setWriting(true);
    EXPECT_EQ(model.mode(), Mode::writing);
    model.setWriting(false);
    EXPECT_EQ(model.mode(), Mode::idle);
}

} // namespace
