#pragma once

#include "picture/ShownDrawing.h"
#include "picture/ShownLines.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CanvasLog;
class ProgramTimeline;
class SvgLines;
class TSurface;

// A program's drawing on its area: while it draws, every mark and every
// robot operation is kept in a log, and the lines an SVG holds; once it has
// drawn, its operations can be walked on the timeline and grown as an
// animation, and it may draw on after (kept in the same log).
class ProgramModel : public ShownDrawing {
    Q_OBJECT
public:
    explicit ProgramModel(TSurface& surface, QObject* parent = nullptr);
    ~ProgramModel() override;

    // From now on the area keeps what the program draws.
    CanvasLog& start();
    // The program has drawn: its operations can be walked and grown.
    void end();
    bool drawing() const { return m_log && !m_ended; }
    // The operations from now on were drawn by the handler of this event
    // (none: by the program's own code).
    void markEvent(const QString& label);
    // The event whose handler drew this operation (from 1); empty for none.
    QString eventOf(std::uint64_t operation) const;
    // The program's log, once it draws.
    const CanvasLog* log() const { return m_log.get(); }

    const SvgLines& lines() const override { return *m_lines; }
    const SvgLines* linesShown() override;
    bool linesAreWhole() const override;
    bool canGrow() const override;
    std::unique_ptr<Growing> growth(double seconds) override;
    std::optional<std::uint64_t> openTimeline() override;
    void closeTimeline() override;
    std::optional<std::uint64_t> target(TimelineMove move, std::uint64_t at) override;
    void show(std::uint64_t step) override;
    std::uint64_t shownLetter() const override { return m_shownLetter; }
    void setWriting(bool writing) override;
    // Whether a person walks the timeline or a file is being written from
    // the drawing: a listening program's handlers wait meanwhile, as they
    // would draw on the area being walked or written.
    bool held() const { return m_timelineOpen || m_writing; }

signals:
    void heldChanged(bool held);

private:
    const ProgramTimeline& timeline();
    void hold(bool& what, bool now);

    TSurface& m_surface;
    std::unique_ptr<CanvasLog> m_log;
    bool m_ended = false;
    std::unique_ptr<ProgramTimeline> m_timeline; // once asked for
    std::unique_ptr<SvgLines> m_lines;
    bool m_timelineOpen = false, m_writing = false;
    std::uint64_t m_shownLetter = 0, m_linesLetter = 0;
    // From which operation on each event's handler drew, in order.
    std::vector<std::pair<std::uint64_t, QString>> m_events;
    // The lines up to the operation the timeline shows, when that is another.
    ShownLines m_shownLines;
};
