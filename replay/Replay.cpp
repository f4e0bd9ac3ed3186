#include "replay/Replay.h"

#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "turtle/BatchedWalk.h"
#include "turtle/Letters.h"
#include "turtle/RobotUnit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace {
// A letter of text around which a command letter stands in a word: an ASCII
// letter that is no command, or a byte of a letter beyond ASCII.
inline bool textLetter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (letterOf(c) == Letter::other && ((u | 0x20) >= 'a' && (u | 0x20) <= 'z'));
}

template <class Turtle>
std::size_t take(const char* p, std::size_t n, Turtle& turtle, double step, double left,
                 double right, std::uint64_t upto, ReplayCount& count, std::uint64_t base) {
    // Done with the block before's last letter: none of this one.
    if (count.letters == upto || count.halted) return 0;
    for (std::size_t i = 0; i < n; ++i) {
        if constexpr (requires { turtle.FDRun(step, count.letters); }) {
            // A run of one letter, up to the limit, in one call.
            const char letter = p[i];
            if (i + 1 < n && p[i + 1] == letter &&
                (letter == stepLetter || letter == leftLetter || letter == rightLetter)) {
                std::size_t end = i + 2;
                while (end < n && p[end] == letter)
                    ++end;
                const std::uint64_t run = std::min<std::uint64_t>(end - i, upto - count.letters);
                count.letters += run;
                if (letter == stepLetter) {
                    count.steps += run;
                    turtle.FDRun(step, run);
                } else if (letter == leftLetter) {
                    turtle.LTRun(left, run);
                } else {
                    turtle.RTRun(right, run);
                }
                i += std::size_t(run) - 1;
                if (count.letters == upto) return i + 1;
                continue;
            }
        }
        switch (p[i]) {
        case stepLetter:
            ++count.letters;
            ++count.steps;
            turtle.FD(step);
            break;
        case leftLetter:
            ++count.letters;
            turtle.LT(left);
            break;
        case rightLetter:
            ++count.letters;
            turtle.RT(right);
            break;
        case lowerStep:
        case lowerLeft:
        case lowerRight:
            count.lowerCase = true;
            if (count.lowerLetters++ == 0) count.firstLower = std::int64_t(base + i);
            continue;
        default:
            // Only where text is: a file of commands seldom comes here.
            if (count.firstInWord < 0 && textLetter(p[i])) {
                if (i > 0 && isCommandLetter(p[i - 1]))
                    count.firstInWord = std::int64_t(base + i - 1);
                else if (i + 1 < n && isCommandLetter(p[i + 1]))
                    count.firstInWord = std::int64_t(base + i + 1);
            }
            continue;
        }
        if (count.letters == upto || count.halted) return i + 1;
    }
    return n;
}

template <class Turtle>
ReplayCount replay(TTextFile& file, Turtle& turtle, double step, double left, double right,
                   std::uint64_t upto, ReplayCount& count) {
    if (upto == 0) return count;
    // Counted before the turtle acts, which may ask which letter it is; at
    // the letter limit, or where the pace halts it, the rest is not read.
    std::uint64_t base = 0; // the bytes of the blocks before
    file.ReadBlocksWhile([&](const char* p, std::size_t n) {
        std::size_t taken;
        if constexpr (std::is_same_v<Turtle, BatchedWalk>) {
            // Which way the walk takes its steps, asked once a block.
            if (turtle.inLanes()) {
                BatchedWalk::InLanes lanes{turtle};
                taken = take(p, n, lanes, step, left, right, upto, count, base);
            } else {
                BatchedWalk::Now now = turtle.now();
                taken = take(p, n, now, step, left, right, upto, count, base);
            }
        } else {
            taken = take(p, n, turtle, step, left, right, upto, count, base);
        }
        base += taken;
        return taken;
    });
    return count;
}

// The first letters at once (batched when the robot can be), then the
// robot itself, each step told to the pace; turns take no time.
struct PacedTurtle {
    TRobot& robot;
    StepPace& pace;
    double length;
    std::uint64_t pacedFrom;
    ReplayCount& count;
    std::optional<BatchedWalk> walk;
    bool paced() {
        if (count.letters <= pacedFrom) return false;
        // The robot and the picture up to date.
        if (walk) walk->finish();
        walk.reset();
        return true;
    }
    void FD(double step) {
        if (!paced()) return walk ? walk->FD(step) : robot.FD(step);
        robot.FD(step);
        if (!pace.stepped(robot, length, count.letters)) count.halted = true;
    }
    void LT(double angle) { paced() || !walk ? robot.LT(angle) : walk->LT(angle); }
    void RT(double angle) { paced() || !walk ? robot.RT(angle) : walk->RT(angle); }
};
} // namespace

ReplayCount replayCommands(TTextFile& file, TRobot& robot, double step, double left, double right,
                           StepPace* pace, std::uint64_t upto, std::uint64_t pacedFrom) {
    // The area was just filled by the raster library.
    clearUpperVectorState();
    ReplayCount count;
    if (pace) {
        PacedTurtle paced{robot, *pace, std::abs(step), pacedFrom, count, std::nullopt};
        if (pacedFrom > 0 && BatchedWalk::canWalk(robot)) paced.walk.emplace(robot);
        replay(file, paced, step, left, right, upto, count);
        if (paced.walk) paced.walk->finish();
        return count;
    }
    if (BatchedWalk::canWalk(robot)) {
        BatchedWalk walk(robot);
        replay(file, walk, step, left, right, upto, count);
        walk.finish();
        return count;
    }
    return replay(file, robot, step, left, right, upto, count);
}
