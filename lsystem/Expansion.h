#pragma once

#include "lsystem/LSystem.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lsystem {

// Thrown out of a walk whose result is no longer wanted.
struct Cancelled {};

// Letter counts saturate far above any limit instead of wrapping around.
constexpr std::uint64_t tooMany = std::uint64_t(1) << 62;
inline std::uint64_t add(std::uint64_t a, std::uint64_t b) {
    return std::min(a + b, tooMany);
}
inline std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    return a && b > tooMany / a ? tooMany : std::min(a * b, tooMany);
}
// round(x), or tooMany (with its sign) when it is beyond any file.
inline std::int64_t letterCount(double x) {
    const double r = std::round(x);
    if (r >= double(tooMany)) return std::int64_t(tooMany);
    if (r <= -double(tooMany)) return -std::int64_t(tooMany);
    return std::int64_t(r);
}
inline std::uint64_t magnitude(std::int64_t n) {
    return n < 0 ? std::uint64_t(-n) : std::uint64_t(n);
}

// The expansion, walked one rule body at a time. A branch [C] becomes C, a
// half-turn, C walked back (reversed, L and R swapped), a half-turn; walking
// back a whole expansion walks each body backwards, so nothing is stored.
// A sink takes forward(n) for n letters F and turn(letter, n) for n letters
// L or R. A part of the expansion that writes no letter is not walked at all;
// every other walk looks at *cancel every few thousand symbols, whether or
// not they write, and throws Cancelled once it is set.
class Expansion {
public:
    Expansion(const Description& d, std::int64_t segmentLetters,
              const std::atomic<bool>* cancel = nullptr)
        : m_d(d), m_segment(std::uint64_t(segmentLetters)), m_turn(letterCount(d.turn / d.unit)),
          m_half(letterCount(180 / d.unit)), m_memo(256 * std::size_t(d.depth + 1)),
          m_cancel(cancel) {
        for (const auto& [letter, body] : d.rules) {
            m_rules[static_cast<unsigned char>(letter)] = &body;
            pairBrackets(body);
        }
        pairBrackets(d.axiom);
    }

    // The letters the walk writes, and the symbols it visits to write them
    // (variables write nothing, but cost time all the same).
    struct Count {
        std::uint64_t letters = 0, visits = 0;
        void operator+=(const Count& c) {
            letters = add(letters, c.letters);
            visits = add(visits, c.visits);
        }
    };
    Count count() { return length(m_d.axiom, 0, m_d.axiom.size(), m_d.depth); }
    // What a walk back to the start adds to a walk of this count.
    Count returnCount(const Count& forward) const {
        return {add(forward.letters, times(magnitude(m_half), 2)), add(forward.visits, 2)};
    }

    template <class Sink> void walk(Sink& sink) {
        forward(sink, m_d.axiom, 0, m_d.axiom.size(), m_d.depth);
    }
    // After walk(): a half-turn, the whole path walked back, a half-turn,
    // as a branch is closed.
    template <class Sink> void walkBack(Sink& sink) {
        turn(sink, m_half, false);
        backward(sink, m_d.axiom, 0, m_d.axiom.size(), m_d.depth);
        turn(sink, m_half, false);
    }

    std::int64_t turnLetters() const { return m_turn; }
    // The symbols the walks have visited so far.
    std::uint64_t visited() const { return m_visited; }
    std::int64_t halfTurnLetters() const { return m_half; }

private:
    void pairBrackets(const std::string& body) {
        std::vector<std::size_t>& match = m_match[&body];
        match.assign(body.size(), 0);
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '[') open.push_back(i);
            if (body[i] == ']') {
                match[i] = open.back();
                match[open.back()] = i;
                open.pop_back();
            }
        }
    }
    // Called for every symbol a walk visits.
    void visit() {
        if (++m_visited % 4096 == 0 && m_cancel && m_cancel->load(std::memory_order_relaxed))
            throw Cancelled{};
    }
    // A symbol a rule replaces, and whether what it becomes writes anything.
    const std::string* writingRule(char c, int depth, bool& silent) {
        const std::string* r = rule(c, depth);
        silent = r && symbolLength(c, depth).letters == 0;
        return r;
    }
    const std::string* rule(char c, int depth) const {
        return depth > 0 ? m_rules[static_cast<unsigned char>(c)] : nullptr;
    }
    std::uint64_t terminalLength(char c) const {
        switch (c) {
        case 'F':
        case 'G':
            return m_segment;
        case '+':
        case '-':
            return magnitude(m_turn);
        case '|':
            return magnitude(m_half);
        default:
            return 0;
        }
    }
    Count length(const std::string& body, std::size_t from, std::size_t to, int depth) {
        Count n;
        const auto& match = m_match.at(&body);
        for (std::size_t i = from; i < to; ++i) {
            if (body[i] == '[') {
                const Count inner = length(body, i + 1, match[i], depth);
                n += {add(times(inner.letters, 2), times(magnitude(m_half), 2)),
                      add(times(inner.visits, 2), 2)};
                i = match[i];
            } else {
                n += symbolLength(body[i], depth);
            }
        }
        return n;
    }
    Count symbolLength(char c, int depth) {
        const std::string* r = rule(c, depth);
        if (!r) return {terminalLength(c), 1};
        std::optional<Count>& known =
            m_memo[std::size_t(depth) * 256 + static_cast<unsigned char>(c)];
        if (!known) known = length(*r, 0, r->size(), depth - 1);
        return *known;
    }

    template <class Sink> void turn(Sink& sink, std::int64_t n, bool back) {
        if (back) n = -n;
        if (n > 0) sink.turn('L', std::uint64_t(n));
        if (n < 0) sink.turn('R', std::uint64_t(-n));
    }
    template <class Sink> void terminal(Sink& sink, char c, bool back) {
        switch (c) {
        case 'F':
        case 'G':
            sink.forward(m_segment);
            break;
        case '+':
            turn(sink, m_turn, back);
            break;
        case '-':
            turn(sink, -m_turn, back);
            break;
        case '|':
            turn(sink, m_half, back);
            break;
        default:
            break;
        }
    }
    template <class Sink>
    void forward(Sink& sink, const std::string& body, std::size_t from, std::size_t to, int depth) {
        const auto& match = m_match.at(&body);
        for (std::size_t i = from; i < to; ++i) {
            visit();
            const char c = body[i];
            bool silent = false;
            if (c == '[') {
                const std::size_t close = match[i];
                forward(sink, body, i + 1, close, depth);
                turn(sink, m_half, false);
                backward(sink, body, i + 1, close, depth);
                turn(sink, m_half, false);
                i = close;
            } else if (const std::string* r = writingRule(c, depth, silent)) {
                if (!silent) forward(sink, *r, 0, r->size(), depth - 1);
            } else {
                terminal(sink, c, false);
            }
        }
    }
    // Exactly the letters forward() gives, in reverse order, L and R swapped.
    template <class Sink>
    void backward(Sink& sink, const std::string& body, std::size_t from, std::size_t to,
                  int depth) {
        const auto& match = m_match.at(&body);
        for (std::size_t i = to; i-- > from;) {
            visit();
            const char c = body[i];
            bool silent = false;
            if (c == ']') {
                const std::size_t open = match[i];
                turn(sink, m_half, true);
                forward(sink, body, open + 1, i, depth);
                turn(sink, m_half, true);
                backward(sink, body, open + 1, i, depth);
                i = open;
            } else if (const std::string* r = writingRule(c, depth, silent)) {
                if (!silent) backward(sink, *r, 0, r->size(), depth - 1);
            } else {
                terminal(sink, c, true);
            }
        }
    }

    const Description& m_d;
    std::uint64_t m_segment;
    std::int64_t m_turn, m_half;
    std::array<const std::string*, 256> m_rules{};
    std::map<const std::string*, std::vector<std::size_t>> m_match;
    std::vector<std::optional<Count>> m_memo;
    const std::atomic<bool>* m_cancel;
    std::uint64_t m_visited = 0;
};

} // namespace lsystem
