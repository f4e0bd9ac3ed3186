/*
 * Turns the argument list of robot-lsystem into an lsystem::Description and a few output choices,
 * or into an exit text with its status. One loop reads the arguments from left to right: most
 * settings go straight into the description, while axiom, depth, turn and rules are held back
 * until the loop ends. Only then does the preset fill the gaps, so --preset may stand before or
 * after the options that change it. Bad input is thrown from wherever it is found and becomes exit
 * status 2 in one place, parseLsystemArguments.
 */
#include "app/LsystemOptions.h"
#include "platform/Conversions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

// The limits and defaults named here are plain text; the values in force are set in parse() and in
// the description, so a change there needs one here too. The raw string ends at the first closing
// parenthesis followed directly by a double quote, so the text may not contain that pair.
const char* const lsystemUsage = R"(Usage: robot-lsystem [OPTIONS] [-o OUT]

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

A path that does not end where it started is walked back to its start in
the same way (a half-turn, the whole path backwards, a half-turn), so that
the automatic mode finds the unit of every figure; the picture stays the
same.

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
  --open              no walk back to the start: the path ends where the
                      figure ends
  --size WxH          the drawing area (default 1048x660)
  --max-letters N     refuse to write more letters than this (default 100000000)
  --no-calibration    do not report the angle the automatic mode would choose
  -q, --quiet         no report (and no calibration): errors only
  -o OUT              the command file (default: standard output)
  --help, --version

With a UNIT of one of the automatic mode's angles (0.050 ... 0.080), the
automatic mode finds the UNIT. The report on standard error gives the
letters and segments, the largest rounding error of a turn, whether the walk
back to the start was added and what it cost, where the path ends and its
bounding box (pixels from the centre, y down), the start that centres the
figure for robot-render's manual mode, and the angle the automatic mode
chooses for the file, from the very bytes written (a copy is kept when OUT
is standard output, a pipe or a device). The first failed write ends the
run. Brackets may nest only so deep that (depth + 1) x (nesting + 1) stays
within 10000.

Exit status: 0 when the file was written, 1 when it could not be, 2 for bad
input (nothing is written then).
)";

namespace {
// Not derived from std::exception, so a handler for that type would not catch it;
// parseLsystemArguments has to name it.
struct Refused {
    std::string message;
};

double number(const std::string& name, const std::string& text) {
    const auto value = readDecimal(text);
    // Asked before the general refusal: readDecimal gives no value in this case either, and the
    // user would be told that a long number is no number.
    if (!value && decimalTooLarge(text)) throw Refused{name + " is too large: '" + text + "'"};
    if (!value) throw Refused{name + " is not a number: '" + text + "'"};
    return *value;
}

double positive(const std::string& name, const std::string& text) {
    const double value = number(name, text);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(value > 0)) throw Refused{name + " must be a positive number: '" + text + "'"};
    return value;
}

std::string presetList() {
    std::string list;
    for (const lsystem::Preset& p : lsystem::presets()) {
        char line[512];
        // snprintf cuts at 511 characters. The rules are therefore appended to the string directly
        // and not formatted into this buffer.
        std::snprintf(line, sizeof line, "%-11s %s: axiom %s", p.name, p.title, p.axiom);
        list += line;
        for (const char* r : p.rules)
            list += std::string(", ") + r;
        std::snprintf(line, sizeof line, ", turn %g, depth %d\n", p.turn, p.depth);
        list += line;
    }
    return list;
}

Parsed<LsystemOptions> parse(const std::vector<std::string>& args) {
    LsystemOptions o;
    // A reference into o, so everything written through d is in the options returned at the end.
    lsystem::Description& d = o.system;
    d.width = design::areaWidth;
    d.height = design::areaHeight;
    // These stay empty until their option is seen, which keeps "not given" apart from a given
    // zero: --turn 0 beside a preset really means 0, not the preset's angle.
    std::optional<std::string> axiom;
    std::optional<int> depth;
    std::optional<double> turn;
    const lsystem::Preset* preset = nullptr;
    std::vector<std::string> rules;
    // Moves i onto the value, so the loop's own ++i then goes on to the next option. The value is
    // taken whatever it looks like: in "--axiom -o" the axiom is "-o". The last argument has no
    // successor, so i + 1 reaches args.size() and the option is refused.
    auto value = [&](std::size_t& i, const std::string& option) -> std::string {
        if (i + 1 >= args.size()) throw Refused{option + " needs a value"};
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help, version and the preset list end the parsing at once: what follows them is not
        // looked at, but a bad option before them has already been refused.
        if (a == "--help" || a == "-h") {
            return ArgumentsExit{0, lsystemUsage};
        } else if (a == "--version") {
            return ArgumentsExit{0, std::string("robot-lsystem ") + ROBOT_VERSION + "\n"};
        } else if (a == "--list-presets") {
            return ArgumentsExit{0, presetList()};
        } else if (a == "--preset") {
            const std::string name = value(i, a);
            // A later --preset replaces an earlier one completely, since no preset's values are
            // copied before the loop has ended.
            preset = lsystem::findPreset(name);
            if (!preset) throw Refused{"no preset '" + name + "' (see --list-presets)"};
        } else if (a == "--axiom") {
            axiom = value(i, a);
        } else if (a == "--rule") {
            rules.push_back(value(i, a));
        } else if (a == "--depth") {
            const std::string text = value(i, a);
            // Looked at first so that a minus sign gets its own message. Even "-0" is refused
            // here.
            if (!text.empty() && text[0] == '-')
                throw Refused{"the depth may not be negative: " + text};
            const auto n = wholeArgument(text, 1000);
            if (!n) throw Refused{"--depth takes a whole number from 0 to 1000: '" + text + "'"};
            depth = int(*n);
        } else if (a == "--turn") {
            // number() and not positive(): zero and negative angles are let through at this point.
            turn = number("the turn", value(i, a));
        } else if (a == "--segment") {
            d.segment = positive("the segment", value(i, a));
        } else if (a == "--unit") {
            d.unit = positive("the unit", value(i, a));
        } else if (a == "--step") {
            d.step = positive("the step", value(i, a));
        } else if (a == "--fit") {
            d.fit = true;
        } else if (a == "--open") {
            d.returnWalk = false;
        } else if (a == "--no-calibration") {
            o.calibrate = false;
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
            // No option sets calibrate back to true, so -q and --no-calibration may come in either
            // order.
            o.calibrate = false;
        } else if (a == "--size") {
            const std::string s = value(i, a);
            const auto size = areaSizeArgument(s);
            if (!size) throw Refused{"--size takes WIDTHxHEIGHT, each 1 to 20000: '" + s + "'"};
            std::tie(d.width, d.height) = *size;
        } else if (a == "--max-letters") {
            const std::string text = value(i, a);
            // 10^18 lies below the largest std::int64_t, about 9.2 x 10^18, so the limit itself
            // can be held in the signed type.
            constexpr std::int64_t most = 1'000'000'000'000'000'000LL;
            const auto n = wholeArgument(text, most);
            // Tells the two kinds of refusal apart. 2000000000000000000 is all digits but beyond
            // the limit, so it is called too large; "12x" is not all digits and gets the second
            // message, as does 0, which is read but fails the test for at least 1.
            const bool digits =
                !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            if (!n && digits)
                throw Refused{"--max-letters is too large: '" + text + "' (at most " +
                              std::to_string(most) + ")"};
            if (!n || *n < 1)
                throw Refused{"--max-letters takes a positive whole number: '" + text + "'"};
            d.maxLetters = std::uint64_t(*n);
        } else if (a == "-o") {
            o.out = value(i, a);
        } else {
            throw Refused{"unknown option '" + a + "'"};
        }
    }
    // Only what the command line left open is taken from the preset. Its rules go in first, so
    // that the user's rules, added after them, can replace them letter by letter.
    if (preset) {
        if (!axiom) axiom = preset->axiom;
        if (!turn) turn = preset->turn;
        if (!depth) depth = preset->depth;
        for (const char* r : preset->rules)
            lsystem::addRule(d, r);
    }
    // A rule replaces a preset's for its letter; a second of one's own
    // would silently replace the first.
    std::map<char, std::string> given;
    for (const std::string& r : rules) {
        lsystem::addRule(d, r);
        // Only rules from the command line enter this map, so overriding a preset's rule does not
        // count as a duplicate. With --rule F=FF --rule F=F+F the second emplace fails on the key
        // F, and first->second still holds "F=FF" for the message.
        if (const auto [first, added] = given.emplace(r[0], r); !added)
            throw Refused{std::string("two rules for the letter '") + r[0] + "': '" +
                          first->second + "' and '" + r + "'"};
    }
    // An empty --axiom counts as given, so the preset does not fill it in, and it is refused here.
    if (!axiom || axiom->empty()) throw Refused{"no axiom given (--axiom or --preset)"};
    d.axiom = *axiom;
    lsystem::checkBrackets("the axiom", d.axiom);
    if (!depth) throw Refused{"no depth given (--depth)"};
    d.depth = *depth;
    // Unlike the axiom and the depth, a missing turn is no error: it becomes 0.
    d.turn = turn.value_or(0);
    // Comes last because it judges the description as a whole, with preset, rules and options
    // merged.
    lsystem::check(d);
    return o;
}
} // namespace

// Both kinds of refusal end in status 2 with the bare message; exceptions of other types pass
// through to the caller.
Parsed<LsystemOptions> parseLsystemArguments(const std::vector<std::string>& arguments) {
    try {
        return parse(arguments);
    } catch (const Refused& refused) {
        return ArgumentsExit{2, refused.message};
    } catch (const lsystem::BadInput& bad) {
        return ArgumentsExit{2, bad.what()};
    }
}
