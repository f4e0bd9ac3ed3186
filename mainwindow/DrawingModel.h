#pragma once

#include "pass/DrawingPass.h"
#include "pass/Timeline.h"
#include "turtle/Geometry.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CanvasLog;
class Growth;
class LetterIndex;
class ProgramTimeline;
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

// A move along the timeline.
enum class TimelineMove { stepBack, stepForward, tenthBack, tenthForward, start, end };

// What the window draws and keeps, apart from its widgets: the last pass,
// the paced drawing, the timeline over either, the animation's source, the
// lines an SVG holds and where the robot stands. It draws on the area's
// surface and tells the form what to show through its signals.
class DrawingModel : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        idle,      // a picture, or none, and nothing on
        drawing,   // a pass, or the replay that makes the timeline
        paced,     // a paced drawing of a file, which the timeline follows
        scrubbing, // the timeline is open over the last pass
        writing,   // a picture or an animation is being written
    };

    explicit DrawingModel(TSurface& surface, QObject* parent = nullptr);
    ~DrawingModel() override;

    Mode mode() const;

    // One pass of `file` with the fields, watched: what the last pass kept
    // goes, and the area's lines are recorded from its clearing on. Paced,
    // a jump the watch asks for draws it again up to there. The pass's
    // result; none when it was stopped. What the pass throws otherwise
    // (EInOutError) comes out, the model left idle.
    std::optional<PassResult> draw(PassFields& fields, const std::string& file, DrawingWatch& watch,
                                   bool paced, PassContext context = {});
    // Told at every picture of a paced drawing where the robot has got.
    void reached(const RobotPlace& place);

    // A program's drawing: from now on the area keeps every mark and
    // every robot operation, and the lines an SVG holds, in the log; after
    // endProgram(), on in the same log.
    CanvasLog& startProgram();
    // The program's log, once a program draws.
    const CanvasLog* program() const;
    // The program has drawn: its operations can be walked and grown.
    void endProgram();
    // Whether the lines hold the whole picture: a program may also have
    // drawn dots, texts, fills, colours and widths.
    bool linesAreWhole() const;

    // Where the robot stands on the area, when that is known.
    const std::optional<RobotPose>& robot() const { return m_robot; }
    // Every line drawn since the area was last cleared.
    const SvgLines& lines() const { return *m_lines; }
    // What the last whole pass drew; null when there is none to replay.
    const TimelineStart* lastPass() const { return m_lastPass.get(); }
    // There is a drawing to grow as an animation: a pass's or a program's.
    bool canGrow() const { return m_lastPass || m_programEnded; }

    // The timeline: over a paced drawing while it draws, else over the
    // last pass, replayed first (watched by `monitor`) when it has not been.
    // The letters it walks; none when it was stopped or failed (said).
    bool timelineNeedsReplay() const;
    std::optional<std::uint64_t> openTimeline(ReadMonitor* monitor = nullptr);
    void closeTimeline();
    // The letter a move from `at` reaches; none when it failed (said).
    std::optional<std::uint64_t> target(TimelineMove move, std::uint64_t at);
    // The area holds the picture after that letter; during a paced drawing
    // the drawing goes on from there instead.
    void show(std::uint64_t letter);
    std::uint64_t shownLetter() const { return m_shownLetter; }
    const RobotPlace& pacedPlace() const { return m_pacedPlace; }

    // The lines of the picture shown, for an SVG; null when the file is no
    // longer what was drawn (said).
    const SvgLines* linesShown();
    // The last pass growing over `seconds`; none when its file is no longer
    // what was drawn (said).
    std::optional<Growth> growth(double seconds);

    // While a picture or an animation is written.
    void setWriting(bool writing) { m_writing = writing; }

signals:
    // The robot's place changed, or it is no longer known.
    void robotMoved();
    // The last pass and its timeline are gone: nothing to walk or animate.
    void timelineForgotten();
    // There is something to walk: a paced drawing to follow, or (whole) a
    // finished pass that can also grow as an animation.
    void timelineReady(bool whole);
    // The file is no longer what was drawn, or cannot be read again; what
    // the timeline kept is forgotten.
    void timelineFailed();
    // The timeline's picture at a place is on the area, or a paced
    // drawing reached one.
    void placeShown(const RobotPlace& place);
    void pacedMoved(const RobotPlace& place);

private:
    void forget();
    void failed();
    const LetterIndex& pacedIndex();
    bool following() const { return m_running && m_pacedPass; }

    TSurface& m_surface;
    bool m_running = false; // a pass or a timeline's replay
    bool m_timelineOpen = false;
    bool m_writing = false;
    DrawingWatch* m_watch = nullptr; // during a pass
    std::optional<RobotPose> m_robot;
    std::unique_ptr<SvgLines> m_lines;
    std::unique_ptr<TimelineStart> m_lastPass;
    std::unique_ptr<Timeline> m_timeline;
    std::uint64_t m_shownLetter = 0;
    std::uint64_t m_linesLetter = 0; // the letter the lines reach
    // The lines up to the letter the timeline shows, when that is another.
    std::unique_ptr<SvgLines> m_shownLines;
    std::uint64_t m_shownLinesLetter = 0;
    // A paced drawing of a file: the file as it reads it, where its letters
    // stand (once the timeline has asked) and where it has got.
    bool m_pacedPass = false;
    std::string m_pacedFile;
    FileStamp m_pacedStamp;
    std::unique_ptr<LetterIndex> m_pacedIndex;
    RobotPlace m_pacedPlace;
    // A program's drawing, and its timeline once asked for.
    std::unique_ptr<CanvasLog> m_program;
    bool m_programEnded = false;
    std::unique_ptr<ProgramTimeline> m_programTimeline;
    const ProgramTimeline& programTimeline();
};
