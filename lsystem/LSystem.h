#pragma once

#include "platform/Design.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lsystem {

// Input that describes no figure this program can write; what() says why in
// words, reason as a value, and field what is to blame, for a form to show
// its own text there.
class BadInput : public std::runtime_error {
public:
    enum class Reason {
        other,
        nesting,         // brackets nested too deep for the depth
        letters,         // more letters than the limit
        symbols,         // so many symbols that draw nothing that the walk would take too long
        doesNotFit,      // not even segments of one step fit the area
        segmentTooShort, // a segment shorter than half a step
        segmentLetters,  // one segment alone is over the limit
        turnLetters,     // one turn alone is over the limit
        unitTooSmall,    // a unit so small that a degree or a half-turn is over the limit
    };
    enum class Field { other, depth, segment, turn, unit };
    explicit BadInput(const std::string& message, Reason reason = Reason::other)
        : std::runtime_error(message), reason(reason), field(fieldOf(reason)) {}
    Reason reason;
    Field field;

private:
    static Field fieldOf(Reason reason) {
        switch (reason) {
        case Reason::nesting:
        case Reason::letters:
        case Reason::symbols:
            return Field::depth;
        case Reason::doesNotFit:
        case Reason::segmentTooShort:
        case Reason::segmentLetters:
            return Field::segment;
        case Reason::turnLetters:
            return Field::turn;
        case Reason::unitTooSmall:
            return Field::unit;
        case Reason::other:
            break;
        }
        return Field::other;
    }
};

struct Preset {
    const char* name;
    const char* title;
    const char* slovak; // the name the window shows (UTF-8)
    const char* axiom;
    std::vector<const char*> rules;
    double turn;
    int depth;
};
const std::vector<Preset>& presets();
const Preset* findPreset(std::string_view name);

// An L-system and how its letters are written. F and G draw a segment, +
// and - turn by the turn, | turns 180 degrees, [ and ] push and pop the
// turtle; any other letter is a variable that draws nothing.
struct Description {
    std::string axiom;
    std::map<char, std::string> rules;
    int depth = 0;
    double turn = 0;
    double segment = 10; // pixels
    double unit = 0.06;  // degrees of one letter L or R
    double step = 0.1;   // pixels of one letter F
    bool fit = false;    // choose the segment so that the path fits the area
    bool returnWalk = true;
    int width = design::areaWidth, height = design::areaHeight;
    std::uint64_t maxLetters = 100'000'000;
};

// How the brackets of a text pair up.
enum class Brackets { paired, closesUnopened, leftOpen };
Brackets bracketsOf(std::string_view text);
// Whether a text is a rule: one letter (one byte, so no letter with a
// diacritic), '=' and what it becomes. The head is read as one character of
// UTF-8, so that "č=F" is a rule for a letter that cannot be replaced.
enum class RuleForm { rule, notARule, notALetter };
RuleForm ruleFormOf(std::string_view rule);

// "X=body" added to the rules (a later rule for the same letter replaces the
// earlier one); throws BadInput when it is no rule.
void addRule(Description& d, const std::string& rule);
// Brackets pair up within one text; what names the text in the message.
void checkBrackets(const std::string& what, const std::string& text);
// Everything that can be said before the expansion is counted: an axiom,
// paired brackets, a nesting the walk can take.
void check(const Description& d);

// The walk and the count go one level deeper for each bracket and each
// application of a rule: (depth + 1) x (nesting + 1) may not exceed this.
constexpr long long deepestWalk = 10000;

} // namespace lsystem
