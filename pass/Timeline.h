#pragma once

#include "pass/DrawingPass.h"
#include "pass/LetterIndex.h"
#include "replay/Replay.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TSurface;
class TRobot;
class ReadMonitor;

// What a finished pass drew: its file, the robot's start, the values of its
// drawing replay, the letters F, L and R it read, and the stamp of the file
// as it read it, which whatever replays the drawing later holds it to.
struct TimelineStart {
    std::string file;
    DrawingValues values;
    std::uint64_t letters = 0;
    std::uint64_t steps = 0; // of them F
    FileStamp stamp;
};

// What a pass over the file drew.
TimelineStart drawnBy(const std::string& file, const PassResult& result);

// The drawing of a pass resumed from a place in its file: a robot there,
// its pen down, replays at most `letters` more letters with the drawing's
// values on the robots' surface. The place reached (its offset unknown).
RobotPlace resume(const TimelineStart& start, const RobotPlace& from, std::uint64_t letters,
                  ReadMonitor* monitor = nullptr);

// The picture of a pass after any letter of its file, exactly as a pass cut
// off there draws it. Pictures and robot states are kept at intervals by a
// replay of their own, made after the pass; a picture is then the nearest
// kept one and a replay of at most an interval from there.
class Timeline {
public:
    // At most this many pictures are kept, none closer than `shortest`
    // letters, which replay in a few milliseconds. A picture of the pen's
    // black on the area's one colour is kept at a bit a pixel (86 KB on the
    // window's area); any other whole, while all kept stay within the
    // budget.
    static constexpr std::size_t mostPictures = 200;
    static constexpr std::uint64_t shortest = std::uint64_t(1) << 18;
    static constexpr std::size_t budget = std::size_t(48) << 20;

    // Clears the surface with its canvas's brush and replays the whole
    // file on it, keeping pictures on the way: the surface ends as the
    // pass left it. Throws EInOutError when the file cannot be read again
    // as the pass read it (a pipe, a file changed since), and whatever the
    // monitor throws.
    Timeline(const TimelineStart& start, TSurface& surface, ReadMonitor* monitor = nullptr);

    std::uint64_t letters() const { return m_start.letters; }
    const TimelineStart& start() const { return m_start; }

    // Puts the picture after `upto` letters on the surface (the whole one
    // beyond the last letter); from the first letter on when asked, so that
    // whoever follows the canvas's lines sees every one.
    RobotPlace show(TSurface& surface, std::uint64_t upto, ReadMonitor* monitor = nullptr,
                    bool fromStart = false) const;

    // The letter of the next F past `letter`, or of the last F before
    // it: one step of the path forward or back (the end and 0 when there
    // is none), read from at most one interval of the file.
    std::uint64_t stepForward(std::uint64_t letter) const;
    std::uint64_t stepBack(std::uint64_t letter) const;

    std::size_t pictures() const { return m_kept.size(); }
    // The line and column of a letter of the file.
    TextPlace placeOf(std::uint64_t letter) const { return m_index.placeOf(letter); }

private:
    struct Kept {
        RobotPlace place;
        QImage picture;
    };
    const Kept& nearest(std::uint64_t letter) const;
    void keep(std::uint64_t letter, std::int64_t offset, const TRobot& robot,
              const QImage& picture);
    void checkUnchanged() const { checkStamp(m_start.file, m_start.stamp); }

    TimelineStart m_start;
    LetterIndex m_index;
    std::vector<Kept> m_kept;
    std::size_t m_bytes = 0;
    QRgb m_paper = 0;
};
