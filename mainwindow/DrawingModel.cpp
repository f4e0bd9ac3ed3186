#include "mainwindow/DrawingModel.h"

#include "pass/Growth.h"
#include "pass/LetterIndex.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/SvgLines.h"
#include "platform/TextFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {
// A regular file, which can be read again to walk what was drawn.
bool readableAgain(const std::string& file) {
    // A pipe gives its content once, so a later replay would not find the same letters in it.
    struct stat st;
    return ::stat(pathToOpen(file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

DrawingModel::DrawingModel(TSurface& surface, QObject* parent)
    : ShownDrawing(parent), m_surface(surface), m_lines(std::make_unique<SvgLines>()) {}

DrawingModel::~DrawingModel() = default;

void DrawingModel::forget() {
    m_mode = Mode::idle;
    m_shownLines.forget();
    m_timeline.reset();
    m_lastPass.reset();
    emit timelineForgotten();
}

void DrawingModel::failed() {
    forget();
    emit timelineFailed();
}

void DrawingModel::setWriting(bool writing) {
    if (writing) {
        m_beforeWriting = m_mode;
        m_mode = Mode::writing;
    } else if (m_mode == Mode::writing) {
        m_mode = m_beforeWriting;
    }
}

std::optional<PassResult> DrawingModel::draw(PassFields& fields, const std::string& file,
                                             DrawingWatch& watch, bool paced, PassContext context) {
    forget();
    // The area is cleared: the robot is known again where this pass leaves it.
    m_robot.reset();
    emit robotMoved();
    m_lines = std::make_unique<SvgLines>();
    if (paced && readableAgain(file)) m_paced = Paced{file, {}, nullptr, RobotPlace{}};
    struct Pass {
        DrawingModel& model;
        InMode mode;
        ~Pass() {
            model.m_lines->detach();
            model.m_watch = nullptr;
            model.m_paced.reset();
        }
    } pass{*this, InMode(*this, m_paced ? Mode::paced : Mode::drawing)};
    m_watch = &watch;
    if (m_paced) emit timelineReady(false);

    context.control = &watch;
    std::optional<DrawingValues> values;
    context.beforeDrawing = [this, &values](const PassResult& drawing) {
        m_lines->attach(m_surface.Canvas());
        values = drawing.values();
        if (!m_paced) return;
        if (!(drawing.stamp == m_paced->stamp)) m_paced->index.reset();
        m_paced->stamp = drawing.stamp;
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
    if (!m_paced) return;
    m_paced->place = place;
    // Once the timeline has asked where the file's letters stand.
    if (m_paced->index && place.letter > 0) {
        try {
            m_paced->place.text = m_paced->index->placeOf(place.letter);
        } catch (const EInOutError&) {
        }
    }
    emit followedMoved(m_paced->place);
}

bool DrawingModel::timelineNeedsReplay() const {
    return !following() && !m_timeline && m_lastPass;
}

// Where the letters of the file a paced drawing draws stand, read once
// the timeline asks; throws EInOutError when it is no longer what is drawn.
const LetterIndex& DrawingModel::pacedIndex() {
    checkStamp(m_paced->file, m_paced->stamp);
    if (!m_paced->index) {
        auto index = std::make_unique<LetterIndex>(m_paced->file);
        checkStamp(m_paced->file, m_paced->stamp);
        m_paced->index = std::move(index);
    }
    return *m_paced->index;
}

std::optional<std::uint64_t> DrawingModel::openTimeline(ReadMonitor* monitor) {
    try {
        if (following()) return pacedIndex().letters();
        if (busy() || !m_lastPass) return std::nullopt;
        if (!m_timeline) {
            // Replayed as a pass is, the area ending as the pass left it.
            const InMode replaying(*this, Mode::drawing);
            try {
                m_timeline = std::make_unique<Timeline>(*m_lastPass, m_surface, monitor);
            } catch (const PassCancelled&) {
                return std::nullopt;
            }
        }
        m_mode = Mode::scrubbing;
        return m_timeline->letters();
    } catch (const EInOutError&) {
        failed();
        return std::nullopt;
    }
}

void DrawingModel::closeTimeline() {
    if (m_mode == Mode::scrubbing) m_mode = Mode::idle;
}

std::optional<std::uint64_t> DrawingModel::target(TimelineMove move, std::uint64_t at) {
    // A paced drawing's letters, or the last pass's.
    const bool paced = following();
    if (!paced && (!m_timeline || busy())) return std::nullopt;
    try {
        const std::uint64_t all = paced ? pacedIndex().letters() : m_timeline->letters();
        return movedTo(
            move, at, all,
            [&](std::uint64_t from) {
                return paced ? pacedIndex().stepBack(from) : m_timeline->stepBack(from);
            },
            [&](std::uint64_t from) {
                return paced ? pacedIndex().stepForward(from) : m_timeline->stepForward(from);
            });
    } catch (const EInOutError&) {
        failed();
        return std::nullopt;
    }
}

void DrawingModel::show(std::uint64_t letter) {
    if (following()) return m_watch->jumpTo(letter);
    if (!m_timeline || busy()) return;
    RobotPlace place;
    try {
        place = m_timeline->show(m_surface, letter);
    } catch (const EInOutError&) {
        return failed();
    }
    m_shownLetter = place.letter;
    m_robot = place.pose;
    // A file's letter is also named by its line and column.
    if (place.letter > 0) {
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
    // The lines of a picture the timeline shows are those up to its letter.
    if (!m_timeline || m_shownLetter == m_linesLetter) return m_lines.get();
    try {
        return m_shownLines.at(m_shownLetter, m_surface, [this] {
            m_timeline->show(m_surface, m_shownLetter, nullptr, true);
        });
    } catch (const EInOutError&) {
        failed();
        return nullptr;
    }
}

std::unique_ptr<Growing> DrawingModel::growth(double seconds) {
    if (!m_lastPass) return nullptr;
    try {
        return std::make_unique<Growth>(*m_lastPass,
                                        std::clamp(seconds, 0.04, Growing::longestSeconds));
    } catch (const EInOutError&) {
        failed();
        return nullptr;
    }
}
