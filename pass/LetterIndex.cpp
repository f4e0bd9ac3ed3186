#include "pass/LetterIndex.h"

#include "pass/LetterScan.h"
#include "platform/TextFile.h"
#include "turtle/Letters.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// One byte for each bit of a 64-bit mask; the mask functions read this many bytes from p, whatever
// its alignment.
constexpr std::size_t chunk = 64;

// Bit i set where byte i of the chunk at p is c.
inline std::uint64_t bytesEqual(const char* p, char c) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        // Each 16-byte compare yields 16 bits. They are widened to 64 before the shift, which
        // reaches 48.
        bits |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
                << (16 * k);
    }
    return bits;
#else
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < chunk; ++i)
        bits |= std::uint64_t(p[i] == c) << i;
    return bits;
#endif
}

// Bit i set where byte i starts a character: no UTF-8 continuation byte.
inline std::uint64_t characterStarts(const char* p) {
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi8(char(0xC0)), continuation = _mm_set1_epi8(char(0x80));
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        bits |= std::uint64_t(std::uint32_t(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, top), continuation))))
                << (16 * k);
    }
    // The compare marked the continuation bytes, those of the form 10xxxxxx, so the mask is
    // inverted. A three-byte character thus counts as one column.
    return ~bits;
#else
    for (std::size_t i = 0; i < chunk; ++i)
        bits |= std::uint64_t((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) << i;
    return bits;
#endif
}

// The place after a byte, the byte before it given: a line ends at a line
// feed, at a carriage return, and at both together (CR LF is one end).
inline void advance(TextPlace& place, char c, char before) {
    if (c == '\r' || (c == '\n' && before != '\r')) {
        ++place.line;
        place.column = 1;
    } else if (c != '\n' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
        ++place.column;
    }
}

// A file that begins with a byte order mark: the mark is no column.
inline bool startsWithMark(const char* p, std::size_t count) {
    return count >= 3 && p[0] == '\xEF' && p[1] == '\xBB' && p[2] == '\xBF';
}

// The bits of `bits` up to and with bit `at`.
inline std::uint64_t upTo(std::uint64_t bits, int at) {
    // For at = 3 the mask is (2 << 3) - 1 = 15, which keeps bits 0 to 3.
    return at == 63 ? bits : bits & ((std::uint64_t(2) << at) - 1);
}
} // namespace

LetterIndex::LetterIndex(const std::string& file, ReadMonitor* monitor) : m_file(file) {
    m_spans.push_back({});
    std::uint64_t n = 0, nextMark = interval;
    std::int64_t at = 0;
    TextPlace place; // of the next byte
    auto step = [&](std::uint64_t letter) {
        Span& span = m_spans.back();
        if (!span.firstStep) span.firstStep = letter;
        span.lastStep = letter;
    };
    // One byte at a time: where an interval ends inside a chunk, and at a
    // block's tail.
    char before = 0; // the byte before the next
    auto slow = [&](const char* p, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            advance(place, p[i], before);
            before = p[i];
            if (!isCommandLetter(p[i])) continue;
            ++n;
            if (letterOf(p[i]) == Letter::step) step(n);
            if (n == nextMark) {
                m_spans.push_back({at + std::int64_t(i) + 1, 0, 0, place, before});
                nextMark += interval;
            }
        }
    };
    TTextFile text(monitor);
    text.Reset(file);
    text.Seek(0); // only a regular file: a pipe would be read away, or waited for
    text.ReadBlocks([&](const char* p, std::size_t count) {
        // The mark's first byte brings the column to 1.
        if (at == 0 && startsWithMark(p, count)) m_spans[0].start.column = place.column = 0;
        std::size_t i = 0;
        for (; i + chunk <= count; i += chunk) {
            const std::uint64_t steps = bytesEqual(p + i, stepLetter);
            const std::uint64_t letters =
                steps | bytesEqual(p + i, leftLetter) | bytesEqual(p + i, rightLetter);
            const auto found = std::uint64_t(std::popcount(letters));
            if (n + found >= nextMark) {
                const std::int64_t start = at;
                at += std::int64_t(i);
                slow(p + i, chunk);
                at = start;
                continue;
            }
            if (steps) {
                step(n + std::uint64_t(std::popcount(upTo(letters, std::countr_zero(steps)))));
                m_spans.back().lastStep =
                    n + std::uint64_t(std::popcount(upTo(letters, 63 - std::countl_zero(steps))));
            }
            n += found;
            // The line ends, and the characters after the last of them: a
            // line feed just after a carriage return is part of its end.
            const std::uint64_t returns = bytesEqual(p + i, '\r');
            const std::uint64_t feeds = bytesEqual(p + i, '\n');
            const std::uint64_t afterReturn = returns << 1 | std::uint64_t(before == '\r');
            const std::uint64_t ends = returns | (feeds & ~afterReturn);
            const std::uint64_t starts = characterStarts(p + i) & ~feeds;
            before = p[i + chunk - 1];
            if (ends) {
                place.line += std::uint64_t(std::popcount(ends));
                const int last = 63 - std::countl_zero(ends);
                place.column =
                    1 + std::uint64_t(std::popcount(last == 63 ? 0 : starts >> (last + 1)));
            } else {
                place.column += std::uint64_t(std::popcount(starts));
            }
        }
        at += std::int64_t(i);
        slow(p + i, count - i);
        at += std::int64_t(count - i);
    });
    text.Close();
    m_letters = n;
}

std::uint64_t LetterIndex::stepForward(std::uint64_t letter) const {
    // Also answers for a default-made index, which has no spans to look into.
    if (letter >= m_letters) return m_letters;
    const std::size_t k = std::size_t(letter / interval); // holds letter + 1
    const Span& span = m_spans[k];
    if (span.firstStep > letter) return span.firstStep;
    // The recorded first F is not after letter but the last one is, so the nearest lies between
    // them and has to be read from the file.
    if (span.lastStep > letter) return scan(k, letter, false);
    for (std::size_t j = k + 1; j < m_spans.size(); ++j)
        if (m_spans[j].firstStep) return m_spans[j].firstStep;
    return m_letters;
}

std::uint64_t LetterIndex::stepBack(std::uint64_t letter) const {
    letter = std::min(letter, m_letters);
    if (letter <= 1) return 0;
    // Letter 65538 gives 65536 / 65536 = 1, the interval that holds 65537.
    const std::size_t k = std::size_t((letter - 2) / interval); // holds letter - 1
    const Span& span = m_spans[k];
    // A lastStep of 0 is below every letter, so it must be ruled out before the comparison counts.
    if (span.lastStep && span.lastStep < letter) return span.lastStep;
    if (span.firstStep && span.firstStep < letter) return scan(k, letter, true);
    for (std::size_t j = k; j-- > 0;)
        if (m_spans[j].lastStep) return m_spans[j].lastStep;
    return 0;
}

// Within one interval: the first F after `bound`, or the last F before it.
std::uint64_t LetterIndex::scan(std::size_t span, std::uint64_t bound, bool last) const {
    std::uint64_t found = 0;
    // Starting the count at span * interval gives n as a number in the whole file, comparable with
    // bound. The forward search has no check for the interval's end; stepForward() calls it when
    // an F after bound is known to be there.
    scanLetters(m_file, m_spans[span].offset, span * interval,
                [&](std::uint64_t n, char c, std::int64_t) {
                    if (last) {
                        if (n >= bound) return false;
                        if (letterOf(c) == Letter::step) found = n;
                        return true;
                    }
                    if (n > bound && letterOf(c) == Letter::step) {
                        found = n;
                        return false;
                    }
                    return true;
                });
    return found;
}

TextPlace LetterIndex::placeOf(std::uint64_t letter) const {
    if (letter == 0 || letter > m_letters) return {};
    const std::size_t k = std::size_t((letter - 1) / interval); // holds letter
    TextPlace place = m_spans[k].start;
    char before = m_spans[k].before;
    std::uint64_t n = k * interval;
    TTextFile file;
    file.Reset(m_file);
    file.Seek(m_spans[k].offset);
    file.ReadBlocksWhile([&](const char* p, std::size_t count) -> std::size_t {
        if (n == letter) return 0; // it was the block before's last
        for (std::size_t i = 0; i < count; ++i) {
            if (isCommandLetter(p[i]) && ++n == letter) return i + 1;
            advance(place, p[i], before);
            before = p[i];
        }
        return count;
    });
    file.Close();
    return place;
}
