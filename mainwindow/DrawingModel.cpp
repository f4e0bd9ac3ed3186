#include "mainwindow/DrawingModel.h"

#include "pass/Growth.h"
#include "pass/LetterIndex.h"
#include "pass/ProgramTimeline.h"
#include "platform/CanvasLog.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/SvgLines.h"
#include "platform/TextFile.h"
#include "turtle/KeptOperations.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {
// A regular file, which can be read again to walk what was drawn.
bool readableAgain(const std::string& file) {
    struct stat st;
    return ::stat(pathToOpen(file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Set for a scope, put back however it ends.
class Running {
public:
    Running(bool& flag) : m_flag(flag), m_was(std::exchange(flag, true)) {}
    ~Running() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};
} // namespace

DrawingModel::DrawingModel(TSurface& surface, QObject* parent)
    : QObject(parent), m_surface(surface), m_lines(std::make_unique<SvgLines>()) {}

DrawingModel::~DrawingModel() = default;

DrawingModel::Mode DrawingModel::mode() const {
    if (m_program && !m_programEnded) return Mode::drawing;
    if (m_running) return m_pacedPass ? Mode::paced : Mode::drawing;
    if (m_writing) return Mode::writing;
    return m_timelineOpen ? Mode::scrubbing : Mode::idle;
}

void DrawingModel::forget() {
    if (m_program) m_surface.setLog(nullptr);
    m_shownLines.reset();
    m_programTimeline.reset();
    m_program.reset();
    m_programEnded = false;
    m_timelineOpen = false;
    m_timeline.reset();
    m_lastPass.reset();
    emit timelineForgotten();
}

void DrawingModel::failed() {
    forget();
    emit timelineFailed();
}

std::optional<PassResult> DrawingModel::draw(PassFields& fields, const std::string& file,
                                             DrawingWatch& watch, bool paced, PassContext context) {
    forget();
    // The area is cleared: the robot is known again where this pass leaves it.
    m_robot.reset();
    emit robotMoved();
    m_lines = std::make_unique<SvgLines>();
    m_pacedPass = paced && readableAgain(file);
    m_pacedFile = file;
    m_pacedPlace = RobotPlace{};
    m_pacedStamp = {};
    m_pacedIndex.reset();
    struct Pass {
        DrawingModel& model;
        Running running;
        ~Pass() {
            model.m_lines->detach();
            model.m_watch = nullptr;
            model.m_pacedPass = false;
            model.m_pacedIndex.reset();
        }
    } pass{*this, Running(m_running)};
    m_watch = &watch;
    if (m_pacedPass) emit timelineReady(false);

    context.control = &watch;
    std::optional<DrawingValues> values;
    context.beforeDrawing = [this, &values](const PassResult& drawing) {
        m_lines->attach(m_surface.Canvas());
        values = drawing.values();
        if (!(drawing.stamp == m_pacedStamp)) m_pacedIndex.reset();
        m_pacedStamp = drawing.stamp;
    };
    PassResult result;
    try {
        // Moved on the timeline, the drawing is drawn again: at once up to
        // that letter, paced from there.
        for (;;) {
            result = drawingPass(fields, m_surface, file, context);
            const std::optional<std::uint64_t> jump = watch.pendingJump();
            if (!jump || !values) break;
            m_lines->detach();
            m_lines = std::make_unique<SvgLines>();
            context.again = values;
            context.pacedFrom = *jump;
            watch.jumped();
        }
    } catch (const PassCancelled&) {
        watch.cancelled();
        forget();
        // A stopped drawing leaves its robot where it was last shown.
        if (const auto shown = watch.shownRobot()) m_robot = shown;
        return std::nullopt;
    }
    m_robot = result.end;
    emit robotMoved();
    // A drawing of a file that can be read again can be walked through.
    if (result.drawn.letters > 0 && readableAgain(file)) {
        m_lastPass = std::make_unique<TimelineStart>(drawnBy(file, result));
        m_shownLetter = m_linesLetter = result.drawn.letters;
        emit timelineReady(true);
    } else {
        forget();
    }
    return result;
}

void DrawingModel::reached(const RobotPlace& place) {
    m_pacedPlace = place;
    // Once the timeline has asked where the file's letters stand.
    if (m_pacedIndex && place.letter > 0) {
        try {
            m_pacedPlace.text = m_pacedIndex->placeOf(place.letter);
        } catch (const EInOutError&) {
        }
    }
    emit pacedMoved(m_pacedPlace);
}

CanvasLog& DrawingModel::startProgram() {
    if (m_program) {
        // Drawing again after the window was shown: on the whole picture,
        // kept on in the same log.
        if (m_programTimeline) m_programTimeline->show(m_surface, m_programTimeline->letters());
        m_programTimeline.reset();
        m_shownLines.reset();
        m_timelineOpen = false;
        m_programEnded = false;
        emit timelineForgotten();
    } else {
        forget();
        m_robot.reset();
        emit robotMoved();
        m_program = std::make_unique<CanvasLog>();
        keepRobotOperations(*m_program);
        m_lines = std::make_unique<SvgLines>();
    }
    m_lines->attach(m_surface.Canvas());
    m_surface.setLog(m_program.get());
    return *m_program;
}

void DrawingModel::endProgram() {
    if (!m_program || m_programEnded) return;
    m_surface.setLog(nullptr);
    m_lines->detach();
    m_programEnded = true;
    if (m_program->operations() == 0) return;
    const CanvasLog::Step& last = m_program->lastPose();
    m_robot = RobotPose{last.x, last.y, last.heading};
    m_shownLetter = m_linesLetter = ProgramTimeline::lettersOf(*m_program);
    emit robotMoved();
    emit timelineReady(true);
}

const CanvasLog* DrawingModel::program() const {
    return m_program.get();
}

bool DrawingModel::linesAreWhole() const {
    return !m_program || m_program->onlyThinBlackLines();
}

const ProgramTimeline& DrawingModel::programTimeline() {
    if (!m_programTimeline) {
        const Running running(m_running);
        m_programTimeline = std::make_unique<ProgramTimeline>(*m_program, m_surface);
    }
    return *m_programTimeline;
}

bool DrawingModel::timelineNeedsReplay() const {
    return !following() && !m_timeline && m_lastPass;
}

// Where the letters of the file a paced drawing draws stand, read once
// the timeline asks; throws EInOutError when it is no longer what is drawn.
const LetterIndex& DrawingModel::pacedIndex() {
    checkStamp(m_pacedFile, m_pacedStamp);
    if (!m_pacedIndex) {
        auto index = std::make_unique<LetterIndex>(m_pacedFile);
        checkStamp(m_pacedFile, m_pacedStamp);
        m_pacedIndex = std::move(index);
    }
    return *m_pacedIndex;
}

std::optional<std::uint64_t> DrawingModel::openTimeline(ReadMonitor* monitor) {
    if (m_programEnded) {
        if (m_running || m_program->operations() == 0) return std::nullopt;
        m_timelineOpen = true;
        return programTimeline().letters();
    }
    try {
        if (following()) return pacedIndex().letters();
        if (m_running || !m_lastPass) return std::nullopt;
        if (!m_timeline) {
            // Replayed as a pass is, the area ending as the pass left it.
            const Running running(m_running);
            try {
                m_timeline = std::make_unique<Timeline>(*m_lastPass, m_surface, monitor);
            } catch (const PassCancelled&) {
                return std::nullopt;
            }
        }
        m_timelineOpen = true;
        return m_timeline->letters();
    } catch (const EInOutError&) {
        failed();
        return std::nullopt;
    }
}

void DrawingModel::closeTimeline() {
    m_timelineOpen = false;
}

std::optional<std::uint64_t> DrawingModel::target(TimelineMove move, std::uint64_t at) {
    // A program's operations, a paced drawing's letters, or the last pass's.
    const bool program = m_programTimeline && !m_running;
    const bool paced = !program && following();
    if (!program && !paced && (!m_timeline || m_running)) return std::nullopt;
    try {
        const std::uint64_t all = program ? m_programTimeline->letters()
                                  : paced ? pacedIndex().letters()
                                          : m_timeline->letters();
        const std::uint64_t tenth = std::max<std::uint64_t>(1, all / 10);
        switch (move) {
        case TimelineMove::stepBack:
            return program ? m_programTimeline->stepBack(at)
                   : paced ? pacedIndex().stepBack(at)
                           : m_timeline->stepBack(at);
        case TimelineMove::stepForward:
            return program ? m_programTimeline->stepForward(at)
                   : paced ? pacedIndex().stepForward(at)
                           : m_timeline->stepForward(at);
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
    } catch (const EInOutError&) {
        failed();
        return std::nullopt;
    }
}

void DrawingModel::show(std::uint64_t letter) {
    const bool program = m_programTimeline && !m_running;
    if (!program && following()) return m_watch->jumpTo(letter);
    if (!program && (!m_timeline || m_running)) return;
    RobotPlace place;
    try {
        place = program ? m_programTimeline->show(m_surface, letter)
                        : m_timeline->show(m_surface, letter);
    } catch (const EInOutError&) {
        return failed();
    }
    m_shownLetter = place.letter;
    m_robot = place.pose;
    // A file's letter is also named by its line and column.
    if (!program && place.letter > 0) {
        try {
            place.text = m_timeline->placeOf(place.letter);
        } catch (const EInOutError&) {
            // The readout goes without it; the next step says what went.
        }
    }
    emit placeShown(place);
    emit robotMoved();
}

const SvgLines* DrawingModel::linesShown() {
    // The lines of a picture the timeline shows are those up to its letter,
    // or its operation: drawn again from the clean area, the lines followed.
    // The whole drawing's lines stay as they are.
    if ((!m_programTimeline && !m_timeline) || m_shownLetter == m_linesLetter) return m_lines.get();
    if (m_shownLines && m_shownLinesLetter == m_shownLetter) return m_shownLines.get();
    m_shownLines = std::make_unique<SvgLines>();
    m_shownLines->attach(m_surface.Canvas());
    try {
        if (m_programTimeline)
            m_programTimeline->show(m_surface, m_shownLetter, true);
        else
            m_timeline->show(m_surface, m_shownLetter, nullptr, true);
    } catch (const EInOutError&) {
        m_shownLines.reset();
        failed();
        return nullptr;
    }
    m_shownLines->detach();
    m_shownLinesLetter = m_shownLetter;
    return m_shownLines.get();
}

std::optional<Growth> DrawingModel::growth(double seconds) {
    if (m_programEnded && m_program->operations() > 0)
        return Growth(programTimeline(), std::clamp(seconds, 0.04, Growth::longestSeconds));
    if (!m_lastPass) return std::nullopt;
    try {
        return Growth(*m_lastPass, std::clamp(seconds, 0.04, Growth::longestSeconds));
    } catch (const EInOutError&) {
        failed();
        return std::nullopt;
    }
}
