#pragma once

#include "picture/Growing.h"
#include "turtle/Place.h"

#include <QObject>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

class SvgLines;

// A move along the timeline.
enum class TimelineMove { stepBack, stepForward, tenthBack, tenthForward, start, end };

// Where a move from `at` lands on a timeline of `all` places: a step is the
// timeline's own (back and forward say where the one before and after
// `at` stand), a tenth is a tenth of all (at least one place).
template <typename Back, typename Forward>
std::uint64_t movedTo(TimelineMove move, std::uint64_t at, std::uint64_t all, Back&& back,
                      Forward&& forward) {
    const std::uint64_t tenth = std::max<std::uint64_t>(1, all / 10);
    switch (move) {
    case TimelineMove::stepBack:
        return back(at);
    case TimelineMove::stepForward:
        return forward(at);
    case TimelineMove::tenthBack:
        return at > tenth ? at - tenth : 0;
    case TimelineMove::tenthForward:
        return std::min(all, at + tenth);
    case TimelineMove::start:
        return 0;
    case TimelineMove::end:
        break;
    }
    return all;
}

// What a window shows and keeps of a drawing on its area, as its menu asks
// for it: where the robot stands, the lines an SVG holds, the drawing
// growing as an animation, and the timeline that shows the picture after
// any of its steps. The drawing of a command file and of a program each
// keep it their own way; a window tells them apart by nothing else.
class ShownDrawing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Where the robot stands on the area, when that is known.
    const std::optional<RobotPose>& robot() const { return m_robot; }
    // Every line drawn since the area was last cleared.
    virtual const SvgLines& lines() const = 0;
    // The lines of the picture shown, for an SVG; null when they cannot be
    // had any more (said).
    virtual const SvgLines* linesShown() = 0;
    // Whether the lines hold the whole picture: a program may also have
    // drawn dots, texts, fills, colours and widths.
    virtual bool linesAreWhole() const = 0;

    // There is a drawing to grow as an animation, over `seconds`; none when
    // it cannot be had any more (said).
    virtual bool canGrow() const = 0;
    virtual std::unique_ptr<Growing> growth(double seconds) = 0;

    // The timeline: the steps it walks once open; none when there is none
    // to walk now or it failed (said).
    virtual std::optional<std::uint64_t> openTimeline() = 0;
    virtual void closeTimeline() = 0;
    // The step a move from `at` reaches; none when it failed (said).
    virtual std::optional<std::uint64_t> target(TimelineMove move, std::uint64_t at) = 0;
    // The area holds the picture after that step.
    virtual void show(std::uint64_t step) = 0;
    virtual std::uint64_t shownLetter() const = 0;
    // A drawing going on that the timeline follows, and where it has got.
    virtual bool following() const { return false; }
    virtual RobotPlace followed() const { return {}; }

    // While a picture or an animation of it is written.
    virtual void setWriting(bool writing) = 0;

signals:
    // The robot's place changed, or it is no longer known.
    void robotMoved();
    // The drawing and its timeline are gone: nothing to walk or animate.
    void timelineForgotten();
    // There is something to walk: a drawing to follow, or (whole) a
    // finished one that can also grow as an animation.
    void timelineReady(bool whole);
    // What the timeline kept cannot be shown any more, and is forgotten.
    void timelineFailed();
    // The timeline's picture at a place is on the area, or a followed
    // drawing reached one.
    void placeShown(const RobotPlace& place);
    void followedMoved(const RobotPlace& place);

protected:
    std::optional<RobotPose> m_robot;
};
