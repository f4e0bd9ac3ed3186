#include "pass/Timeline.h"

#include "pass/LetterScan.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "turtle/BatchedWalk.h"
#include "turtle/Letters.h"
#include "turtle/RobotUnit.h"

#include <algorithm>
#include <optional>

namespace {
// One letter's step or turn, with the values of the drawing.
template <class Turtle> void act(Turtle& turtle, char c, const TimelineStart& start) {
    switch (letterOf(c)) {
    case Letter::step:
        return turtle.FD(start.values.step);
    case Letter::left:
        return turtle.LT(start.values.left);
    case Letter::right:
        return turtle.RT(start.values.right);
    case Letter::lowerCase:
    case Letter::other:
        break;
    }
}
} // namespace

// Pose and offset must belong to the same letter, since the robot is set down at one and reading
// starts at the other. The returned letter counts what was really read, so it falls short of the
// request when the file ends first. The returned offset is -1, so that place cannot serve as
// `from` again.
RobotPlace resume(const TimelineStart& start, const RobotPlace& from, std::uint64_t letters,
                  ReadMonitor* monitor) {
    TRobot robot(from.pose.x, from.pose.y, from.pose.heading);
    robot.PD();
    TTextFile file(monitor);
    file.Reset(start.file);
    file.Seek(from.offset);
    const ReplayCount count = replayCommands(file, robot, start.values.step, start.values.left,
                                             start.values.right, nullptr, letters);
    file.Close();
    return {from.letter + count.letters, -1, poseOf(robot), std::nullopt};
}

TimelineStart drawnBy(const std::string& file, const PassResult& r) {
    return {file, r.values(), r.drawn.letters, r.drawn.steps, r.stamp};
}

Timeline::Timeline(const TimelineStart& start, TSurface& surface, ReadMonitor* monitor)
    : m_start(start) {
    requireRobotSurface(surface);
    checkUnchanged();
    m_index = LetterIndex(start.file, monitor);
    if (m_index.letters() != start.letters) throw EInOutError(fileChangedText);
    const std::uint64_t interval =
        std::max(shortest, (start.letters + mostPictures - 2) / (mostPictures - 1));

    TCanvas& canvas = surface.Canvas();
    canvas.FillRect(surface.ClientRect());
    TRobot robot(start.values.start.x, start.values.start.y, start.values.start.heading);
    robot.PD();
    m_paper = surface.picture().pixel(0, 0);
    keep(0, 0, robot, surface.picture());

    clearUpperVectorState();
    std::optional<BatchedWalk> walk;
    if (BatchedWalk::canWalk(robot)) walk.emplace(robot);
    std::uint64_t letters = 0;
    scanLetters(
        start.file, 0, 0,
        [&](std::uint64_t n, char c, std::int64_t after) {
            if (walk)
                act(*walk, c, start);
            else
                act(robot, c, start);
            letters = n;
            if (n % interval == 0 && n < start.letters) {
                const bool walking = walk.has_value();
                // The robot and the picture up to date.
                if (walk) walk->finish();
                walk.reset();
                keep(n, after, robot, surface.picture());
                if (walking) walk.emplace(robot);
            }
            return true;
        },
        monitor);
    if (walk) walk->finish();
    walk.reset();
    if (letters != start.letters) throw EInOutError(fileChangedText);
    checkUnchanged();
}

// At a bit a pixel when the picture is the paper and the pen's black only.
void Timeline::keep(std::uint64_t letter, std::int64_t offset, const TRobot& robot,
                    const QImage& picture) {
    const QRgb ink = qRgb(0, 0, 0);
    QImage mono(picture.size(), QImage::Format_Mono);
    mono.setColorTable({m_paper, ink});
    mono.fill(0);
    // On black paper the two colours are one, so the picture is kept whole.
    bool twoColours = m_paper != ink;
    for (int y = 0; y < picture.height() && twoColours; ++y) {
        // Rows are read as 32-bit pixels, so the picture must have such a format.
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* bits = mono.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] == m_paper) continue;
            if (row[x] != ink) {
                twoColours = false;
                break;
            }
            // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
            bits[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    QImage kept = twoColours ? mono : picture.copy();
    const std::size_t bytes = std::size_t(kept.sizeInBytes());
    // The picture at letter 0 is kept whatever its size, since nearest() relies on it. A later one
    // that would pass the budget is left out, which only lengthens the replay from the picture
    // before.
    if (letter != 0 && m_bytes + bytes > budget) return;
    m_bytes += bytes;
    m_kept.push_back({{letter, offset, poseOf(robot), std::nullopt}, std::move(kept)});
}

const Timeline::Kept& Timeline::nearest(std::uint64_t letter) const {
    auto after =
        std::upper_bound(m_kept.begin(), m_kept.end(), letter,
                         [](std::uint64_t n, const Kept& k) { return n < k.place.letter; });
    // Stepping back from `after` is valid because the first picture is at letter 0, which is not
    // past any letter asked for.
    return *(after - 1);
}

RobotPlace Timeline::show(TSurface& surface, std::uint64_t upto, ReadMonitor* monitor,
                          bool fromStart) const {
    requireRobotSurface(surface);
    checkUnchanged();
    upto = std::min(upto, m_start.letters);
    const Kept& from = fromStart ? m_kept.front() : nearest(upto);
    // A picture kept at a bit a pixel is turned back into the surface's format before it is
    // restored.
    surface.Canvas().Restore(from.picture.format() == surface.picture().format()
                                 ? from.picture
                                 : from.picture.convertToFormat(surface.picture().format()));
    return resume(m_start, from.place, upto - from.place.letter, monitor);
}

std::uint64_t Timeline::stepForward(std::uint64_t letter) const {
    // The index finds its way by positions in the file, so the file must still be the one it was
    // built from.
    checkUnchanged();
    return m_index.stepForward(letter);
}

std::uint64_t Timeline::stepBack(std::uint64_t letter) const {
    checkUnchanged();
    return m_index.stepBack(letter);
}
