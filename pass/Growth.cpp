#include "pass/Growth.h"

#include "pass/LetterScan.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/TextFile.h"
#include "replay/Replay.h"
#include "turtle/Letters.h"
#include "turtle/RobotUnit.h"

#include <cmath>

namespace {
// The letters from `offset` up to and with the `steps`-th F from there, and
// the byte after it.
struct Reach {
    std::uint64_t letters = 0;
    std::int64_t offset = 0;
    // False when the file ends before that many F; letters and offset then keep their starting
    // values.
    bool found = false;
};
Reach reachSteps(const std::string& path, std::int64_t offset, std::uint64_t steps,
                 ReadMonitor* monitor) {
    // A frame may add no F: with 10 F over 200 frames, frames 1 and 2 both stand at 1.
    Reach reach{0, offset, steps == 0};
    if (reach.found) return reach;
    std::uint64_t seen = 0;
    scanLetters(
        path, offset, 0,
        [&](std::uint64_t n, char c, std::int64_t after) {
            if (letterOf(c) != Letter::step || ++seen < steps) return true;
            reach = {n, after, true};
            return false;
        },
        monitor);
    return reach;
}

} // namespace

Growth::Growth(const TimelineStart& start, double seconds)
    : Growing(start.steps, seconds), m_start(start), m_at{0, 0, start.values.start, std::nullopt} {
    checkStamp(m_start.file, m_start.stamp);
}

void Growth::clean(TSurface& surface) {
    checkStamp(m_start.file, m_start.stamp);
    surface.Canvas().FillRect(surface.ClientRect());
}

// A file's replay on to the picture of this frame.
std::uint64_t Growth::advance(TSurface&, int frame) {
    checkStamp(m_start.file, m_start.stamp);
    // The last picture has every letter, the turns after the last F too.
    std::uint64_t letters = m_start.letters - m_at.letter;
    std::int64_t offset = -1;
    const std::uint64_t steps = stepsAt(frame);
    if (frame < growing()) {
        const Reach reach = reachSteps(m_start.file, m_at.offset, steps - m_steps, nullptr);
        if (!reach.found) throw EInOutError(fileChangedText);
        letters = reach.letters, offset = reach.offset;
    }
    if (letters > 0) {
        const RobotPlace reached = resume(m_start, m_at, letters, nullptr);
        if (reached.letter != m_at.letter + letters) throw EInOutError(fileChangedText);
        m_at = {reached.letter, offset >= 0 ? offset : m_at.offset, reached.pose, std::nullopt};
    }
    m_steps = steps;
    return m_at.letter;
}
