#include "lsystem/Figure.h"

#include "turtle/Geometry.h"

#include <charconv>
#include <cstring>

namespace lsystem {

// Runs are cut at line ends: 100 letters from column 0 become 80, a newline and 20, and the next
// run goes on from column 20.
void LetterWriter::run(char letter, std::uint64_t n) {
    while (n) {
        // Making room for a whole line and its newline before each piece keeps both writes inside
        // the buffer, and leaves finish() a byte for its own newline.
        if (m_used + lineLength + 1 > m_buffer.size()) flush();
        const std::uint64_t take = std::min<std::uint64_t>(n, lineLength - m_column);
        std::memset(m_buffer.data() + m_used, letter, take);
        m_used += take;
        m_column += take;
        n -= take;
        if (m_column == lineLength) {
            m_buffer[m_used++] = '\n';
            m_column = 0;
        }
    }
}

// A full line already has its newline, so only a started one gets it here; a figure without
// letters never calls the flush.
void LetterWriter::finish() {
    if (m_column) m_buffer[m_used++] = '\n';
    m_column = 0;
    flush();
}

void LetterWriter::flush() {
    if (m_used) m_flush(m_buffer.data(), m_used);
    m_used = 0;
}

void Path::forward(std::uint64_t n) {
    if (!n) return;
    // Heading 0 points up and R turns clockwise: 1500 R at unit 0.06 make 90 degrees, and 100 F at
    // step 0.1 then move x by 10. Whole turns come off in degrees, where 360 is exact.
    const double h = std::fmod(double(turns) * unit, 360.0) * RAD;
    const double d = double(n) * step;
    x += d * std::sin(h);
    y -= d * std::cos(h);
    // The box starts as the single point (0, 0), so the start is always inside it and minX and
    // minY are never above 0.
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    ++segments;
    letters += n;
}

void Path::turn(char letter, std::uint64_t n) {
    turns += letter == 'R' ? std::int64_t(n) : -std::int64_t(n);
    letters += n;
}

namespace {
// Follows the path, and hands the letters on when given a sink.
struct Follow {
    Path& path;
    LetterSink* sink;
    // Figure::walk() leaves this null and relies on the Expansion to look at the flag.
    const std::atomic<bool>* cancel = nullptr;
    void forward(std::uint64_t n) {
        if (!n) return;
        if (cancel && cancel->load(std::memory_order_relaxed)) throw Cancelled{};
        path.forward(n);
        if (sink) sink->run('F', n);
    }
    void turn(char letter, std::uint64_t n) {
        if (cancel && cancel->load(std::memory_order_relaxed)) throw Cancelled{};
        path.turn(letter, n);
        if (sink) sink->run(letter, n);
    }
};

// At tooMany the sums have saturated, so the value is a ceiling and must not be printed as a
// count.
std::string countText(std::uint64_t n) {
    return n >= tooMany ? std::string("over 4e18") : std::to_string(n);
}

// A number as the user would write it (0.06, 1e+15), with a point in every
// locale.
std::string shortNumber(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// n letters, or that they cannot be counted.
std::string lettersText(std::uint64_t n) {
    return n >= tooMany ? std::string("too large to count (over 4e18 letters)")
                        : std::to_string(n) + " letters";
}

std::string halfTurnText(const Description& d) {
    return "the unit " + shortNumber(d.unit) + " is so small that a half-turn would be " +
           lettersText(magnitude(letterCount(180 / d.unit))) + ", over --max-letters " +
           std::to_string(d.maxLetters);
}

// Sines and cosines leave rounding errors in a closed path, so its end is compared with a
// tolerance, not with zero.
bool returned(const Path& path) {
    return std::hypot(path.x, path.y) < Figure::closeEnough;
}
} // namespace

Figure::Figure(Description d, const std::atomic<bool>* cancel)
    : m_d(std::move(d)), m_cancel(cancel) {
    // This comes first because later steps divide by the unit and the step, and Expansion pairs
    // brackets without looking for unmatched ones.
    check(m_d);
    checkLetterCosts();
    const double centreX = m_d.width / 2.0, centreY = m_d.height / 2.0;
    // A segment of 10 px at a step of 0.1 is 100 letters; a fitted figure replaces this value
    // below.
    m_segmentLetters = letterCount(m_d.segment / m_d.step);
    if (m_d.fit) {
        // The path grows in proportion to the segment: measure it with one
        // letter a segment, then take the most letters that still fit.
        Expansion probe(m_d, 1, cancel);
        checkSize(probe.count(), " even with segments of one step");
        Path unitPath{m_d.unit, m_d.step};
        Follow follow{unitPath, nullptr, cancel};
        probe.walk(follow);
        double most = 1e18;
        // With one letter a segment, the extent is pixels per letter, so space / extent is the
        // longest segment that side allows. A side the path does not reach sets no limit.
        auto room = [&](double space, double extent) {
            if (extent > 1e-12) most = std::min(most, space / extent);
        };
        // The start lies at the centre and the last pixel is width - 1: in a width of 601, 300.5
        // px are free to the left and 299.5 to the right. A reach of 10 px to the right then
        // allows 29 letters.
        room(centreX, -unitPath.minX);
        room(m_d.width - 1 - centreX, unitPath.maxX);
        room(centreY, -unitPath.minY);
        room(m_d.height - 1 - centreY, unitPath.maxY);
        // The tiny reduction keeps rounding from pushing the path over the edge, and the cap
        // bounds a path with no extent, for which most is still 1e18.
        m_segmentLetters = std::int64_t(std::min(most * (1 - 1e-9), 1e15));
        if (m_segmentLetters < 1)
            throw BadInput("the path does not fit in " + std::to_string(m_d.width) + " x " +
                               std::to_string(m_d.height) + " even with segments of one step",
                           BadInput::Reason::doesNotFit);
    }
    if (m_segmentLetters < 1)
        throw BadInput("the segment is shorter than half a step: it would draw nothing",
                       BadInput::Reason::segmentTooShort);
    // Checked before the count so that the message blames the segment, not the depth. A fitted
    // segment was not chosen by the user and is left to checkSize().
    if (!m_d.fit && usesAny("FG") && magnitude(m_segmentLetters) > m_d.maxLetters)
        throw BadInput("one segment of " + shortNumber(m_d.segment) + " px would be " +
                           lettersText(magnitude(m_segmentLetters)) + ", over --max-letters " +
                           std::to_string(m_d.maxLetters),
                       BadInput::Reason::segmentLetters);

    // The segment length is fixed when an Expansion is built, so the probe cannot be reused here.
    Expansion expansion(m_d, m_segmentLetters, cancel);
    m_count = expansion.count();
    checkSize(m_count, "");
    if (!m_d.returnWalk) return;
    const Expansion::Count whole = expansion.returnCount(m_count);
    // The figure and its way back together: 40,000,000 letters at unit 0.06 give 80,006,000, the
    // 6,000 being two half-turns of 3,000.
    const Expansion::Count both{add(m_count.letters, whole.letters),
                                add(m_count.visits, whole.visits)};
    m_mayReturn = both.letters <= m_d.maxLetters && both.letters < tooMany &&
                  both.visits < tooMany && both.visits / 16 <= m_d.maxLetters;
    if (m_mayReturn) return;
    // Only a figure that returns by itself may come this close to the limit.
    Path path{m_d.unit, m_d.step};
    // Without a sink the walk only finds where the path ends. If that is the start, no return walk
    // is needed and the figure is accepted after all.
    Follow follow{path, nullptr, cancel};
    expansion.walk(follow);
    // When the two half-turns alone break the limit, a smaller depth would not help, so the unit
    // is named first.
    if (!returned(path) && times(magnitude(expansion.halfTurnLetters()), 2) > m_d.maxLetters)
        throw BadInput(halfTurnText(m_d), BadInput::Reason::unitTooSmall);
    if (!returned(path))
        throw BadInput("the output would be " + countText(both.letters) +
                           " letters with the walk back to the start, over --max-letters " +
                           std::to_string(m_d.maxLetters) + " (--open leaves the walk back out)",
                       BadInput::Reason::letters);
}

// Looks at the texts, not at the expansion: a symbol counts even in a rule that is never applied.
bool Figure::usesAny(const char* symbols) const {
    if (m_d.axiom.find_first_of(symbols) != std::string::npos) return true;
    for (const auto& [letter, body] : m_d.rules)
        if (body.find_first_of(symbols) != std::string::npos) return true;
    return false;
}

// A single turn or half-turn that alone is over the limit is the turn's or
// the unit's fault, not the depth's.
void Figure::checkLetterCosts() const {
    const std::uint64_t turn = magnitude(letterCount(m_d.turn / m_d.unit));
    const std::uint64_t half = magnitude(letterCount(180 / m_d.unit));
    if (usesAny("+-") && turn > m_d.maxLetters) {
        // A unit so small that one degree is over the limit is to blame
        // whatever the turn.
        if (magnitude(letterCount(1 / m_d.unit)) > m_d.maxLetters)
            throw BadInput("the unit " + shortNumber(m_d.unit) + " is so small that one turn of " +
                               shortNumber(m_d.turn) + " degrees would be " + lettersText(turn) +
                               ", over --max-letters " + std::to_string(m_d.maxLetters),
                           BadInput::Reason::unitTooSmall);
        // Here one degree fits the limit but the turn does not: 25 degrees at unit 1e-7 are
        // 250,000,000 letters against a limit of 100,000,000, while one degree is 10,000,000.
        throw BadInput("one turn of " + shortNumber(m_d.turn) + " degrees at the unit " +
                           shortNumber(m_d.unit) + " would be " + lettersText(turn) +
                           ", over --max-letters " + std::to_string(m_d.maxLetters),
                       BadInput::Reason::turnLetters);
    }
    // A bracket costs half-turns even where no | is written, because a branch is closed by turning
    // round and walking back.
    if (usesAny("|[") && half > m_d.maxLetters)
        throw BadInput(halfTurnText(m_d), BadInput::Reason::unitTooSmall);
}

// Refused before a byte is written: too many letters, or so many symbols
// that drew nothing that the walk would take far longer than writing.
void Figure::checkSize(const Expansion::Count& count, const std::string& how) const {
    // A count that reached the ceiling is no count: refused, never let through.
    if (count.letters >= tooMany || count.visits >= tooMany)
        throw BadInput("the expansion" + how +
                           " is too large to count (over 4e18 letters or symbols), "
                           "over --max-letters " +
                           std::to_string(m_d.maxLetters),
                       BadInput::Reason::letters);
    if (count.letters > m_d.maxLetters)
        throw BadInput("the output would be " + countText(count.letters) + " letters" + how +
                           ", over --max-letters " + std::to_string(m_d.maxLetters),
                       BadInput::Reason::letters);
    // Dividing the visits avoids the overflow that multiplying a large limit by 16 could cause.
    if (count.visits / 16 > m_d.maxLetters)
        throw BadInput("the expansion would visit " + countText(count.visits) +
                           " symbols, over 16 times --max-letters " +
                           std::to_string(m_d.maxLetters),
                       BadInput::Reason::symbols);
}

Figures Figure::walk(LetterSink& sink) {
    Expansion expansion(m_d, m_segmentLetters, m_cancel);
    Path path{m_d.unit, m_d.step};
    Follow follow{path, &sink};
    expansion.walk(follow);
    Figures f;
    // Taken before walkBack(), which moves the same path back towards its start.
    f.openEnd = std::hypot(path.x, path.y);
    if (!m_d.returnWalk) {
        f.returnWalk = Figures::Return::open;
    } else if (returned(path)) {
        f.returnWalk = Figures::Return::notNeeded;
    } else {
        // The path counts letters over both walks, so the return walk's share is the difference.
        const std::uint64_t before = path.letters;
        expansion.walkBack(follow);
        f.returnWalk = Figures::Return::added;
        f.returnLetters = path.letters - before;
    }
    f.path = path;
    f.segmentLetters = m_segmentLetters;
    const std::string all = [&] {
        std::string bodies = m_d.axiom;
        for (const auto& [letter, body] : m_d.rules)
            bodies += body;
        return bodies;
    }();
    // Turns are whole letters: 25 degrees at unit 0.06 round to 417 letters, which turn 25.02, an
    // error of 0.02.
    if (all.find_first_of("+-") != std::string::npos)
        f.worstTurnError = std::abs(double(expansion.turnLetters()) * m_d.unit - m_d.turn);
    if (all.find_first_of("|[") != std::string::npos || f.returnWalk == Figures::Return::added)
        f.worstTurnError = std::max(f.worstTurnError,
                                    std::abs(double(expansion.halfTurnLetters()) * m_d.unit - 180));
    const double centreX = m_d.width / 2.0, centreY = m_d.height / 2.0;
    // The middle of the box goes to the middle of the area: with a width of 800 and a path from 0
    // to 300, the start belongs at 400 - 150 = 250.
    f.centredX = std::llround(centreX - (path.minX + path.maxX) / 2);
    f.centredY = std::llround(centreY - (path.minY + path.maxY) / 2);
    const double tolerance = 1e-6;
    f.leavesArea =
        centreX + path.minX < -tolerance || centreX + path.maxX > m_d.width - 1 + tolerance ||
        centreY + path.minY < -tolerance || centreY + path.maxY > m_d.height - 1 + tolerance;
    return f;
}

Figures Figure::write(const LetterWriter::Flush& flush) {
    LetterWriter writer(flush);
    Figures f = walk(writer);
    // Reached only when the walk completes; after an exception the letters still in the buffer are
    // not passed on.
    writer.finish();
    return f;
}

} // namespace lsystem
