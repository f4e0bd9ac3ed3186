// robot-lsystem: expands an L-system and writes it as a command file of F, L
// and R letters, streaming, so that no expanded string is ever held whole.
#include "mainwindow/Calibration.h"
#include "platform/Arguments.h"
#include "platform/Conversions.h"
#include "platform/OutputFile.h"
#include "platform/StandardStreams.h"
#include "robot/RobotUnit.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

const char* usage = R"(Usage: robot-lsystem [OPTIONS] [-o OUT]

Expands an L-system and writes it as a command file for robot and
robot-render: F steps forward, L turns left, R turns right.

  F and G   draw a segment of --segment pixels: round(SEGMENT / STEP) letters F
  + and -   turn left and right by --turn degrees: round(TURN / UNIT) letters
            L or R
  |         turns 180 degrees
  [ and ]   push and pop the turtle. A command file cannot lift the pen, so a
            branch is closed by walking back along it exactly: branches are
            drawn twice. Brackets must pair up within each rule.
  any other letter is a variable that draws nothing.

Options:
  --preset NAME       a classic system (see --list-presets); the options
                      below change it
  --list-presets      list the presets
  --axiom TEXT        the start
  --rule X=TEXT       a rule for the letter X (one option per rule)
  --depth N           how many times the rules are applied (0 to 1000)
  --turn DEGREES      the angle of + and -
  --segment PIXELS    the length of F and G (default 10)
  --unit DEGREES      the turn of one letter L or R (default 0.06)
  --step PIXELS       the step of one letter F (default 0.1, as the automatic
                      mode draws)
  --fit               choose the segment so that the whole path stays inside
                      the drawing area, starting at its centre with heading 0
  --size WxH          the drawing area (default 1048x660)
  --max-letters N     refuse to write more letters than this (default 100000000)
  --no-calibration    do not report the angle the automatic mode would choose
  -q, --quiet         no report (and no calibration): errors only
  -o OUT              the command file (default: standard output)
  --help, --version

With a UNIT of one of the automatic mode's angles (0.050 ... 0.080) and a
figure that closes, the automatic mode finds the UNIT. The report on standard
error gives the letters and segments, the largest rounding error of a turn,
where the path ends and its bounding box (pixels from the centre, y down), and
the angle the automatic mode chooses for the file, from the very bytes written
(a copy is kept when OUT is standard output, a pipe or a device). The first
failed write ends the run. Brackets may nest only so deep that
(depth + 1) x (nesting + 1) stays within 10000.

Exit status: 0 when the file was written, 1 when it could not be, 2 for bad
input (nothing is written then).
)";

[[noreturn]] void badInput(const std::string& message) {
    std::fprintf(stderr, "robot-lsystem: %s\nTry 'robot-lsystem --help'.\n", message.c_str());
    std::exit(2);
}

struct Preset {
    const char* name;
    const char* title;
    const char* axiom;
    std::vector<const char*> rules;
    double turn;
    int depth;
};

const std::vector<Preset>& presets() {
    static const std::vector<Preset> all = {
        {"koch", "Koch curve", "F", {"F=F+F--F+F"}, 60, 4},
        {"snowflake", "Koch snowflake (closes)", "F--F--F", {"F=F+F--F+F"}, 60, 3},
        {"island", "quadratic Koch island (closes)", "F-F-F-F", {"F=F-F+F+FF-F-F+F"}, 90, 2},
        {"sierpinski", "Sierpinski triangle (closes)", "F-G-G", {"F=F-G+F+G-F", "G=GG"}, 120, 4},
        {"arrowhead", "Sierpinski arrowhead curve", "F", {"F=G-F-G", "G=F+G+F"}, 60, 6},
        {"dragon", "Heighway dragon", "FX", {"X=X+YF+", "Y=-FX-Y"}, 90, 10},
        {"levy", "Levy C curve", "F", {"F=+F--F+"}, 45, 10},
        {"hilbert", "Hilbert curve", "X", {"X=+YF-XFX-FY+", "Y=-XF+YFY+FX-"}, 90, 5},
        {"gosper", "Peano-Gosper curve", "F", {"F=F-G--G+F++FF+G-", "G=+F-GG--G-F++F+G"}, 60, 3},
        {"plant", "fractal plant (bracketed)", "X", {"X=F+[[X]-X]-F[-FX]+X", "F=FF"}, 25, 3},
        {"bush", "bush (bracketed)", "F", {"F=FF-[-F+F+F]+[+F-F-F]"}, 22.5, 3},
    };
    return all;
}

struct Options {
    std::optional<std::string> axiom;
    std::map<char, std::string> rules;
    std::optional<int> depth;
    std::optional<double> turn;
    double segment = 10, unit = 0.06, step = 0.1;
    bool fit = false, calibrate = true, quiet = false;
    int width = 1048, height = 660;
    std::uint64_t maxLetters = 100'000'000;
    std::optional<std::string> out;
};

double number(const std::string& name, const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || errno == ERANGE || !std::isfinite(value) ||
        std::isspace(static_cast<unsigned char>(text[0])))
        badInput(name + " is not a number: '" + text + "'");
    return value;
}

double positive(const std::string& name, const std::string& text) {
    const double value = number(name, text);
    if (!(value > 0)) badInput(name + " must be a positive number: '" + text + "'");
    return value;
}

bool isCommand(char c) {
    return c == '+' || c == '-' || c == '|' || c == '[' || c == ']';
}

// Brackets pair up within one text, so that a branch can be walked back
// from its own rule without holding what it expanded to.
void checkBrackets(const std::string& what, const std::string& text) {
    int open = 0;
    for (char c : text) {
        if (c == '[') ++open;
        if (c == ']' && --open < 0)
            badInput(what + " closes a bracket it did not open: '" + text + "'");
    }
    if (open) badInput(what + " leaves a bracket open: '" + text + "'");
}

// How deep brackets nest in a text.
int nesting(const std::string& text) {
    int open = 0, deepest = 0;
    for (char c : text) {
        if (c == '[') deepest = std::max(deepest, ++open);
        if (c == ']') --open;
    }
    return deepest;
}

// The walk and the count go one level deeper for each bracket and each
// application of a rule, on the call stack: a bound keeps every input that
// passes far from its end, under the sanitizers too.
constexpr long long deepestWalk = 10000;

void checkNesting(const Options& o) {
    int deepest = nesting(*o.axiom);
    for (const auto& [letter, body] : o.rules)
        deepest = std::max(deepest, nesting(body));
    const long long levels = (long long)(*o.depth + 1) * (deepest + 1);
    if (levels > deepestWalk)
        badInput("brackets nested " + std::to_string(deepest) + " deep at depth " +
                 std::to_string(*o.depth) + " would take the walk " + std::to_string(levels) +
                 " levels deep; at most " + std::to_string(deepestWalk) +
                 " are allowed ((depth + 1) x (nesting + 1))");
}

void addRule(Options& o, const std::string& rule) {
    if (rule.size() < 2 || rule[1] != '=' || rule[0] == '=' || isCommand(rule[0]) ||
        std::isspace(static_cast<unsigned char>(rule[0])))
        badInput("a rule is one letter, '=' and what it becomes (such as F=F+F--F+F): '" + rule +
                 "'");
    checkBrackets("the rule", rule);
    o.rules[rule[0]] = rule.substr(2);
}

Options parse(int argc, char** argv) {
    Options o;
    const Preset* preset = nullptr;
    std::vector<std::string> rules;
    auto value = [&](int& i, const std::string& option) -> std::string {
        if (i + 1 >= argc) badInput(option + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("robot-lsystem %s\n", ROBOT_VERSION);
            std::exit(0);
        } else if (a == "--list-presets") {
            for (const Preset& p : presets()) {
                std::printf("%-11s %s: axiom %s", p.name, p.title, p.axiom);
                for (const char* r : p.rules)
                    std::printf(", %s", r);
                std::printf(", turn %g, depth %d\n", p.turn, p.depth);
            }
            std::exit(0);
        } else if (a == "--preset") {
            const std::string name = value(i, a);
            preset = nullptr;
            for (const Preset& p : presets())
                if (name == p.name) preset = &p;
            if (!preset) badInput("no preset '" + name + "' (see --list-presets)");
        } else if (a == "--axiom") {
            o.axiom = value(i, a);
        } else if (a == "--rule") {
            rules.push_back(value(i, a));
        } else if (a == "--depth") {
            const std::string text = value(i, a);
            if (!text.empty() && text[0] == '-') badInput("the depth may not be negative: " + text);
            const auto d = wholeArgument(text, 1000);
            if (!d) badInput("--depth takes a whole number from 0 to 1000: '" + text + "'");
            o.depth = int(*d);
        } else if (a == "--turn") {
            o.turn = number("the turn", value(i, a));
        } else if (a == "--segment") {
            o.segment = positive("the segment", value(i, a));
        } else if (a == "--unit") {
            o.unit = positive("the unit", value(i, a));
        } else if (a == "--step") {
            o.step = positive("the step", value(i, a));
        } else if (a == "--fit") {
            o.fit = true;
        } else if (a == "--no-calibration") {
            o.calibrate = false;
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
            o.calibrate = false;
        } else if (a == "--size") {
            const std::string s = value(i, a);
            const auto size = areaSizeArgument(s);
            if (!size) badInput("--size takes WIDTHxHEIGHT, each 1 to 20000: '" + s + "'");
            std::tie(o.width, o.height) = *size;
        } else if (a == "--max-letters") {
            const std::string text = value(i, a);
            const auto n = wholeArgument(text, 1'000'000'000'000'000'000LL);
            if (!n || *n < 1)
                badInput("--max-letters takes a positive whole number: '" + text + "'");
            o.maxLetters = std::uint64_t(*n);
        } else if (a == "-o") {
            o.out = value(i, a);
        } else {
            badInput("unknown option '" + a + "'");
        }
    }
    if (preset) {
        if (!o.axiom) o.axiom = preset->axiom;
        if (!o.turn) o.turn = preset->turn;
        if (!o.depth) o.depth = preset->depth;
        for (const char* r : preset->rules)
            addRule(o, r);
    }
    for (const std::string& r : rules)
        addRule(o, r);
    if (!o.axiom || o.axiom->empty()) badInput("no axiom given (--axiom or --preset)");
    checkBrackets("the axiom", *o.axiom);
    if (!o.depth) badInput("no depth given (--depth)");
    checkNesting(o);
    if (!o.turn) o.turn = 0;
    return o;
}

// Letter counts saturate far above any limit instead of wrapping around.
constexpr std::uint64_t tooMany = std::uint64_t(1) << 62;
std::uint64_t add(std::uint64_t a, std::uint64_t b) {
    return std::min(a + b, tooMany);
}
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    return a && b > tooMany / a ? tooMany : std::min(a * b, tooMany);
}

// round(x), or tooMany (with its sign) when it is beyond any file.
std::int64_t letterCount(double x) {
    const double r = std::round(x);
    if (r >= double(tooMany)) return std::int64_t(tooMany);
    if (r <= -double(tooMany)) return -std::int64_t(tooMany);
    return std::int64_t(r);
}

std::uint64_t magnitude(std::int64_t n) {
    return n < 0 ? std::uint64_t(-n) : std::uint64_t(n);
}

// The path so far, followed run by run as the robot would walk it: the
// heading is counted in letters, so it never drifts.
struct Path {
    double unit = 0.06, step = 0.1;
    std::int64_t turns = 0; // R letters minus L letters
    double x = 0, y = 0;    // from the start, y down
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::uint64_t letters = 0, segments = 0;

    void forward(std::uint64_t n) {
        const double h = std::fmod(double(turns) * unit, 360.0) * RAD;
        const double d = double(n) * step;
        x += d * std::sin(h);
        y -= d * std::cos(h);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
};

// Writes the letters 80 to a line, through a buffer.
class LetterWriter {
public:
    using Flush = std::function<void(const char*, std::size_t)>;
    explicit LetterWriter(Flush flush) : m_flush(std::move(flush)) {}

    void run(char letter, std::uint64_t n) {
        while (n) {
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
    void finish() {
        if (m_column) m_buffer[m_used++] = '\n';
        m_column = 0;
        flush();
    }

private:
    static constexpr std::size_t lineLength = 80;
    void flush() {
        if (m_used) m_flush(m_buffer.data(), m_used);
        m_used = 0;
    }
    Flush m_flush;
    std::vector<char> m_buffer = std::vector<char>(1 << 20);
    std::size_t m_used = 0, m_column = 0;
};

// The expansion, walked one rule body at a time. A branch [C] becomes C, a
// half-turn, C walked back (reversed, L and R swapped), a half-turn; walking
// back a whole expansion walks each body backwards, so nothing is stored.
class Expansion {
public:
    Expansion(const Options& o, std::int64_t segmentLetters)
        : m_o(o), m_segment(std::uint64_t(segmentLetters)), m_turn(letterCount(*o.turn / o.unit)),
          m_half(letterCount(180 / o.unit)), m_memo(256 * std::size_t(*o.depth + 1)) {
        for (const auto& [letter, body] : o.rules) {
            m_rules[static_cast<unsigned char>(letter)] = &body;
            pairBrackets(body);
        }
        pairBrackets(*o.axiom);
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
    Count count() { return length(*m_o.axiom, 0, m_o.axiom->size(), *m_o.depth); }
    template <class Sink> void walk(Sink& sink) {
        forward(sink, *m_o.axiom, 0, m_o.axiom->size(), *m_o.depth);
    }

    std::int64_t turnLetters() const { return m_turn; }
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
            const char c = body[i];
            if (c == '[') {
                const std::size_t close = match[i];
                forward(sink, body, i + 1, close, depth);
                turn(sink, m_half, false);
                backward(sink, body, i + 1, close, depth);
                turn(sink, m_half, false);
                i = close;
            } else if (const std::string* r = rule(c, depth)) {
                forward(sink, *r, 0, r->size(), depth - 1);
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
            const char c = body[i];
            if (c == ']') {
                const std::size_t open = match[i];
                turn(sink, m_half, true);
                forward(sink, body, open + 1, i, depth);
                turn(sink, m_half, true);
                backward(sink, body, open + 1, i, depth);
                i = open;
            } else if (const std::string* r = rule(c, depth)) {
                backward(sink, *r, 0, r->size(), depth - 1);
            } else {
                terminal(sink, c, true);
            }
        }
    }

    const Options& m_o;
    std::uint64_t m_segment;
    std::int64_t m_turn, m_half;
    std::array<const std::string*, 256> m_rules{};
    std::map<const std::string*, std::vector<std::size_t>> m_match;
    std::vector<std::optional<Count>> m_memo;
};

// Follows the path, and writes it when given a writer.
struct Sink {
    Path& path;
    LetterWriter* writer;
    void forward(std::uint64_t n) {
        if (!n) return;
        path.forward(n);
        ++path.segments;
        path.letters += n;
        if (writer) writer->run('F', n);
    }
    void turn(char letter, std::uint64_t n) {
        path.turns += letter == 'R' ? std::int64_t(n) : -std::int64_t(n);
        path.letters += n;
        if (writer) writer->run(letter, n);
    }
};

// The report on standard error: what was written, and where its path goes.
void report(const Options& o, const Expansion& expansion, const Path& path,
            std::int64_t segmentLetters) {
    const double centreX = o.width / 2.0, centreY = o.height / 2.0;
    double worst = 0;
    const std::string all = *o.axiom + [&] {
        std::string bodies;
        for (const auto& [letter, body] : o.rules)
            bodies += body;
        return bodies;
    }();
    if (all.find_first_of("+-") != std::string::npos)
        worst = std::abs(double(expansion.turnLetters()) * o.unit - *o.turn);
    if (all.find_first_of("|[") != std::string::npos)
        worst = std::max(worst, std::abs(double(expansion.halfTurnLetters()) * o.unit - 180));
    std::fprintf(stderr, "letters: %llu in %llu segments of %lld letters (%g px)\n",
                 static_cast<unsigned long long>(path.letters),
                 static_cast<unsigned long long>(path.segments),
                 static_cast<long long>(segmentLetters), double(segmentLetters) * o.step);
    std::fprintf(stderr, "largest turn rounding error: %.6f degrees (unit %g)\n", worst, o.unit);
    std::fprintf(stderr, "ends at: %.3f, %.3f px from the centre (%.3f px away)\n", path.x, path.y,
                 std::hypot(path.x, path.y));
    std::fprintf(stderr, "bounding box: x %.3f to %.3f, y %.3f to %.3f px from the centre\n",
                 path.minX, path.maxX, path.minY, path.maxY);
    const double tolerance = 1e-6;
    if (centreX + path.minX < -tolerance || centreX + path.maxX > o.width - 1 + tolerance ||
        centreY + path.minY < -tolerance || centreY + path.maxY > o.height - 1 + tolerance)
        std::fprintf(stderr,
                     "robot-lsystem: warning: the path leaves the %d x %d area; --fit makes it "
                     "fit\n",
                     o.width, o.height);
}

// The angle the automatic mode's own calibration chooses for the file, from
// the centre of an area of this size; no window is needed for it.
void reportCalibration(const Options& o, const std::string& source) {
    DefaultFormatSettings.DecimalSeparator = ".";
    try {
        const AngleChoice choice =
            chooseAngle(source, o.width / 2.0, o.height / 2.0, 0, o.width / 2, o.height / 2);
        std::fprintf(stderr, "automatic mode: angle %s, ending %.6f px from the centre%s\n",
                     FloatToStr(choice.angle).c_str(), choice.distance,
                     std::abs(choice.angle - o.unit) < 1e-12 ? " (the unit)" : "");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "robot-lsystem: the calibration failed: %s\n", error.what());
    }
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

std::string countText(std::uint64_t n) {
    return n >= tooMany ? std::string("over 4e18") : std::to_string(n);
}

// Refused before a byte is written: too many letters, or so many symbols
// that drew nothing that the walk would take far longer than writing.
void checkSize(const Options& o, const Expansion::Count& count, const std::string& how) {
    // A count that reached the ceiling is no count: refused, never let through.
    if (count.letters >= tooMany || count.visits >= tooMany)
        badInput("the expansion" + how +
                 " is too large to count (over 4e18 letters or symbols), "
                 "over --max-letters " +
                 std::to_string(o.maxLetters));
    if (count.letters > o.maxLetters)
        badInput("the output would be " + countText(count.letters) + " letters" + how +
                 ", over --max-letters " + std::to_string(o.maxLetters));
    if (count.visits / 16 > o.maxLetters)
        badInput("the expansion would visit " + countText(count.visits) +
                 " symbols, over 16 times --max-letters " + std::to_string(o.maxLetters));
}

} // namespace

int main(int argc, char** argv) {
    reserveStandardStreams();
    const Options o = parse(argc, argv);
    const double centreX = o.width / 2.0, centreY = o.height / 2.0;

    std::int64_t segmentLetters = letterCount(o.segment / o.step);
    if (o.fit) {
        // The path grows in proportion to the segment: measure it with one
        // letter a segment, then take the most letters that still fit.
        Path unitPath{o.unit, o.step};
        Expansion probe(o, 1);
        checkSize(o, probe.count(), " even with segments of one step");
        Sink sink{unitPath, nullptr};
        probe.walk(sink);
        double most = 1e18;
        auto room = [&](double space, double extent) {
            if (extent > 1e-12) most = std::min(most, space / extent);
        };
        room(centreX, -unitPath.minX);
        room(o.width - 1 - centreX, unitPath.maxX);
        room(centreY, -unitPath.minY);
        room(o.height - 1 - centreY, unitPath.maxY);
        segmentLetters = std::int64_t(std::min(most * (1 - 1e-9), 1e15));
        if (segmentLetters < 1)
            badInput("the path does not fit in " + std::to_string(o.width) + " x " +
                     std::to_string(o.height) + " even with segments of one step");
    }
    if (segmentLetters < 1)
        badInput("the segment is shorter than half a step: it would draw nothing");

    Expansion expansion(o, segmentLetters);
    checkSize(o, expansion.count(), "");

    // The output appears whole or not at all. Where it cannot be read back
    // (standard output, a pipe, a device), the calibration reads a copy kept
    // as it is written, so the report describes exactly the bytes written.
    std::unique_ptr<OutputFile> file;
    if (o.out) {
        file = std::make_unique<OutputFile>(*o.out);
        if (!file->create()) {
            std::fprintf(stderr, "robot-lsystem: Cannot write %s: %s\n", o.out->c_str(),
                         file->errorText().c_str());
            return 1;
        }
    }
    const bool calibrating = o.calibrate && !o.quiet;
    std::FILE* spool = nullptr;
    if (calibrating && (!file || file->inPlace())) {
        errno = 0;
        spool = std::tmpfile();
        if (!spool) {
            std::fprintf(stderr, "robot-lsystem: cannot keep a copy for the calibration: %s\n",
                         std::strerror(errno ? errno : EIO));
            return 1;
        }
    }
    // The first failed write ends the walk.
    struct WriteStopped {};
    int stdoutError = 0, spoolError = 0;
    LetterWriter writer([&](const char* data, std::size_t size) {
        if (file) {
            file->write(data, qint64(size));
            if (file->failed()) throw WriteStopped{};
        } else if (!writeAll(STDOUT_FILENO, data, size)) {
            stdoutError = errno ? errno : EIO;
            throw WriteStopped{};
        }
        if (spool && !writeAll(fileno(spool), data, size)) {
            spoolError = errno ? errno : EIO;
            throw WriteStopped{};
        }
    });
    Path path{o.unit, o.step};
    Sink sink{path, &writer};
    try {
        expansion.walk(sink);
        writer.finish();
    } catch (const WriteStopped&) {
    }
    if (spool && spoolError) {
        std::fprintf(stderr, "robot-lsystem: cannot keep a copy for the calibration: %s\n",
                     std::strerror(spoolError));
        std::fclose(spool);
        return 1;
    }
    if (file && !file->commit()) {
        std::fprintf(stderr, "robot-lsystem: Cannot write %s: %s\n", o.out->c_str(),
                     file->errorText().c_str());
        if (spool) std::fclose(spool);
        return 1;
    }
    if (stdoutError) {
        std::fprintf(stderr, "robot-lsystem: write error: %s\n", std::strerror(stdoutError));
        if (spool) std::fclose(spool);
        return 1;
    }

    if (!o.quiet) {
        report(o, expansion, path, segmentLetters);
        if (calibrating)
            reportCalibration(o, spool ? "/proc/self/fd/" + std::to_string(fileno(spool)) : *o.out);
    }
    if (spool) std::fclose(spool);
    if (const std::string reason = closeStandardOutput(); !reason.empty()) {
        std::fprintf(stderr, "robot-lsystem: write error: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
