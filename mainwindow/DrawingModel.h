#pragma once

#include "pass/DrawingPass.h"
#include "pass/Timeline.h"
#include "picture/ShownDrawing.h"
#include "picture/ShownLines.h"
#include "turtle/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class LetterIndex;
class SvgLines;
class TSurface;
class PassFields;

// Whoever watches a pass the model runs: besides the pass's own control, it
// moves a paced drawing to another letter and says where it last showed
// the robot.
class DrawingWatch : public PassControl {
public:
    // A letter the paced drawing is to go on from: its next step halts the
    // replay. The model asks for it after the pass, draws again up to
    // there, and then tells jumped().
    virtual void jumpTo(std::uint64_t letter) = 0;
    virtual std::optional<std::uint64_t> pendingJump() const = 0;
    virtual void jumped() = 0;
    // After a PassCancelled, before the model forgets the pass.
    virtual void cancelled() = 0;
    virtual std::optional<RobotPose> shownRobot() const = 0;
};

// What the file window draws and keeps, apart from its widgets: the last
// pass, the paced drawing, the timeline over either, the animation's
// source, the lines an SVG holds and where the robot stands. It draws on
// the area's surface and tells the form what to show through its signals.
class DrawingModel : public ShownDrawing {
    Q_OBJECT
public:
    // What the model is doing, the one question every action asks.
    enum class Mode {
        idle,      // a picture, or none, and nothing on
        drawing,   // a pass, or the replay that makes the timeline
        paced,     // a paced drawing of a file, which the timeline follows
        scrubbing, // the timeline is open over the last pass
        writing,   // a picture or an animation is being written
    };

    explicit DrawingModel(TSurface& surface, QObject* parent = nullptr);
    ~DrawingModel() override;

    Mode mode() const { return m_mode; }

    // One pass of `file` with the fields, watched: what the last pass kept
    // goes, and the area's lines are recorded from its clearing on. Paced,
    // a jump the watch asks for draws it again up to there. The pass's
    // result; none when it was stopped. What the pass throws otherwise
    // (EInOutError) comes out, the model left idle.
    std::optional<PassResult> draw(PassFields& fields, const std::string& file, DrawingWatch& watch,
                                   bool paced, PassContext context = {});
    // Told at every picture of a paced drawing where the robot has got.
    void reached(const RobotPlace& place);

    const SvgLines& lines() const override { return *m_lines; }
    const SvgLines* linesShown() override;
    bool linesAreWhole() const override { return true; }
    // What the last whole pass drew; null when there is none to replay.
    const TimelineStart* lastPass() const { return m_lastPass.get(); }
    bool canGrow() const override { return m_lastPass != nullptr; }
    std::unique_ptr<Growing> growth(double seconds) override;

    // The timeline: over a paced drawing while it draws, else over the
    // last pass, replayed first (watched by `monitor`) when it has not been.
    // The letters it walks; none when it was stopped or failed (said).
    bool timelineNeedsReplay() const;
    std::optional<std::uint64_t> openTimeline() override { return openTimeline(nullptr); }
    std::optional<std::uint64_t> openTimeline(ReadMonitor* monitor);
    void closeTimeline() override;
    std::optional<std::uint64_t> target(TimelineMove move, std::uint64_t at) override;
    // The area holds the picture after that letter; during a paced drawing
    // the drawing goes on from there instead.
    void show(std::uint64_t letter) override;
    std::uint64_t shownLetter() const override { return m_shownLetter; }
    bool following() const override { return m_mode == Mode::paced; }
    RobotPlace followed() const override { return m_paced ? m_paced->place : RobotPlace{}; }
    const RobotPlace& pacedPlace() const { return m_paced->place; }

    void setWriting(bool writing) override;

private:
    // A paced drawing of a file: the file as it reads it, where its letters
    // stand (once the timeline has asked) and where it has got.
    struct Paced {
        std::string file;
        FileStamp stamp;
        std::unique_ptr<LetterIndex> index;
        RobotPlace place;
    };
    // The model is in `mode` for a scope, and back in the one before after.
    class InMode {
    public:
        InMode(DrawingModel& model, Mode mode)
            : m_model(model), m_was(std::exchange(model.m_mode, mode)) {}
        ~InMode() { m_model.m_mode = m_was; }
        InMode(const InMode&) = delete;
        InMode& operator=(const InMode&) = delete;

    private:
        DrawingModel& m_model;
        Mode m_was;
    };
    void forget();
    void failed();
    const LetterIndex& pacedIndex();
    bool busy() const { return m_mode == Mode::drawing || m_mode == Mode::paced; }

    TSurface& m_surface;
    Mode m_mode = Mode::idle;
    Mode m_beforeWriting = Mode::idle;
    DrawingWatch* m_watch = nullptr; // during a pass
    std::optional<Paced> m_paced;    // during a paced pass
    std::unique_ptr<SvgLines> m_lines;
    std::unique_ptr<TimelineStart> m_lastPass;
    std::unique_ptr<Timeline> m_timeline;
    std::uint64_t m_shownLetter = 0;
    std::uint64_t m_linesLetter = 0; // the letter the lines reach
    // The lines up to the letter the timeline shows, when that is another.
    ShownLines m_shownLines;
};
