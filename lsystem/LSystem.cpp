/*
 * Holds the built-in presets and judges the texts of a description before anything is expanded.
 * bracketsOf() and ruleFormOf() only classify a text, while checkBrackets(), addRule() and check()
 * turn a bad answer into BadInput. addRule() fills the rules one at a time; check() then looks at
 * the description as a whole, brackets included, since its fields can also be set directly.
 */
#include "lsystem/LSystem.h"

#include <algorithm>
#include <cctype>

namespace lsystem {

// Built on the first call and kept until the program ends, so pointers from findPreset() stay
// valid.
const std::vector<Preset>& presets() {
    static const std::vector<Preset> all = {
        {"koch", "Koch curve", "Kochova krivka", "F", {"F=F+F--F+F"}, 60, 4},
        {"snowflake",
         "Koch snowflake (closes)",
         "Kochova vločka",
         "F--F--F",
         {"F=F+F--F+F"},
         60,
         3},
        {"island",
         "quadratic Koch island (closes)",
         "Kochov ostrov",
         "F-F-F-F",
         {"F=F-F+F+FF-F-F+F"},
         90,
         2},
        {"sierpinski",
         "Sierpinski triangle (closes)",
         "Sierpińského trojuholník",
         "F-G-G",
         {"F=F-G+F+G-F", "G=GG"},
         120,
         4},
        {"arrowhead",
         "Sierpinski arrowhead curve",
         "Sierpińského šípka",
         "F",
         {"F=G-F-G", "G=F+G+F"},
         60,
         6},
        {"dragon", "Heighway dragon", "Dračia krivka", "FX", {"X=X+YF+", "Y=-FX-Y"}, 90, 10},
        {"levy", "Levy C curve", "Lévyho krivka", "F", {"F=+F--F+"}, 45, 10},
        {"hilbert",
         "Hilbert curve",
         "Hilbertova krivka",
         "X",
         {"X=+YF-XFX-FY+", "Y=-XF+YFY+FX-"},
         90,
         5},
        {"gosper",
         "Peano-Gosper curve",
         "Gosperova krivka",
         "F",
         {"F=F-G--G+F++FF+G-", "G=+F-GG--G-F++F+G"},
         60,
         3},
        {"plant",
         "fractal plant (bracketed)",
         "rastlina",
         "X",
         {"X=F+[[X]-X]-F[-FX]+X", "F=FF"},
         25,
         3},
        {"bush", "bush (bracketed)", "ker", "F", {"F=FF-[-F+F+F]+[+F-F-F]"}, 22.5, 3},
    };
    return all;
}

const Preset* findPreset(std::string_view name) {
    for (const Preset& p : presets())
        if (name == p.name) return &p;
    return nullptr;
}

namespace {
bool isCommand(char c) {
    return c == '+' || c == '-' || c == '|' || c == '[' || c == ']';
}

// Expects paired brackets. Branches side by side do not add up: [X][X] is 1 deep, [[X]-X] is 2.
int nesting(const std::string& text) {
    int open = 0, deepest = 0;
    for (char c : text) {
        if (c == '[') deepest = std::max(deepest, ++open);
        if (c == ']') --open;
    }
    return deepest;
}
} // namespace

Brackets bracketsOf(std::string_view text) {
    int open = 0;
    for (char c : text) {
        if (c == '[') ++open;
        // Stopping at the first negative depth catches "][", whose totals would balance.
        if (c == ']' && --open < 0) return Brackets::closesUnopened;
    }
    return open ? Brackets::leftOpen : Brackets::paired;
}

RuleForm ruleFormOf(std::string_view rule) {
    if (rule.empty()) return RuleForm::notARule;
    const auto head = static_cast<unsigned char>(rule[0]);
    // The lead byte tells how many bytes the head takes, and so where '=' must stand: at index 1
    // in "F=FF", at index 2 in "č=F".
    const std::size_t length = head >= 0xF0 ? 4 : head >= 0xE0 ? 3 : head >= 0xC0 ? 2 : 1;
    if (rule.size() <= length || rule[length] != '=') return RuleForm::notARule;
    // The unsigned head matters here: isspace() must not be given a negative char.
    if (head >= 0x80 || head == '=' || isCommand(char(head)) || std::isspace(head))
        return RuleForm::notALetter;
    return RuleForm::rule;
}

// Brackets pair up within one text, so that a branch can be walked back
// from its own rule without holding what it expanded to.
void checkBrackets(const std::string& what, const std::string& text) {
    switch (bracketsOf(text)) {
    case Brackets::closesUnopened:
        throw BadInput(what + " closes a bracket it did not open: '" + text + "'");
    case Brackets::leftOpen:
        throw BadInput(what + " leaves a bracket open: '" + text + "'");
    case Brackets::paired:
        break;
    }
}

void addRule(Description& d, const std::string& rule) {
    if (ruleFormOf(rule) != RuleForm::rule)
        throw BadInput("a rule is one letter, '=' and what it becomes (such as F=F+F--F+F): '" +
                       rule + "'");
    checkBrackets("the rule", rule);
    // Stored only after both checks, so a refused rule leaves the description as it was. "F=" is
    // accepted and makes F vanish.
    d.rules[rule[0]] = rule.substr(2);
}

void check(const Description& d) {
    if (d.axiom.empty()) throw BadInput("no axiom given (--axiom or --preset)");
    checkBrackets("the axiom", d.axiom);
    for (const auto& [letter, body] : d.rules)
        checkBrackets("the rule", std::string(1, letter) + "=" + body);
    // The range is checked before the levels are worked out, which keeps depth + 1 small and
    // positive.
    if (d.depth < 0 || d.depth > 1000)
        throw BadInput("the depth takes a whole number from 0 to 1000: " + std::to_string(d.depth));
    int deepest = nesting(d.axiom);
    for (const auto& [letter, body] : d.rules)
        deepest = std::max(deepest, nesting(body));
    // The plant preset, 2 deep at depth 3, needs 4 x 3 = 12 levels. At depth 1000, a nesting of 8
    // gives 9009 and passes; 9 gives 10010 and is refused.
    const long long levels = (long long)(d.depth + 1) * (deepest + 1);
    if (levels > deepestWalk)
        throw BadInput("brackets nested " + std::to_string(deepest) + " deep at depth " +
                           std::to_string(d.depth) + " would take the walk " +
                           std::to_string(levels) + " levels deep; at most " +
                           std::to_string(deepestWalk) +
                           " are allowed ((depth + 1) x (nesting + 1))",
                       BadInput::Reason::nesting);
    // Written as !(x > 0) so that NaN is refused too, as x <= 0 would let it through.
    if (!(d.unit > 0) || !(d.step > 0) || !(d.segment > 0))
        throw BadInput("the segment, the unit and the step must be positive numbers");
}

} // namespace lsystem
