// robot-lsystem's command line, read in-process: what each option sets,
// and every refusal with its message.
#include "app/LsystemOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(LsystemArguments, OptionsSetTheDescription) {
    // The preset supplies the axiom, the F rule and the turn of 60, which no option here gives,
    // and --rule G=GG joins the preset's rules instead of replacing the set.
    const auto parsed = parseLsystemArguments(
        {"--preset", "koch", "--depth", "2", "--unit", "0.05", "--fit", "--open", "--size",
         "400x300", "--max-letters", "5000", "-o", "k.txt", "--rule", "G=GG"});
    ASSERT_TRUE(std::holds_alternative<LsystemOptions>(parsed));
    const LsystemOptions& o = std::get<LsystemOptions>(parsed);
    EXPECT_EQ(o.system.axiom, "F");
    EXPECT_EQ(o.system.rules.at('F'), "F+F--F+F");
    EXPECT_EQ(o.system.rules.at('G'), "GG");
    EXPECT_EQ(o.system.depth, 2);
    EXPECT_EQ(o.system.turn, 60);
    // Exact equality of doubles holds here because "0.05" read from text and the literal 0.05
    // round to the same nearest double.
    EXPECT_EQ(o.system.unit, 0.05);
    EXPECT_TRUE(o.system.fit);
    EXPECT_FALSE(o.system.returnWalk);
    EXPECT_EQ(o.system.width, 400);
    EXPECT_EQ(o.system.height, 300);
    EXPECT_EQ(o.system.maxLetters, 5000u);
    EXPECT_EQ(o.out, "k.txt");
    EXPECT_TRUE(o.calibrate);

    // The defaults: the window's area, the automatic mode's step, the walk back.
    const auto plain = parseLsystemArguments({"--axiom", "F", "--depth", "0", "-q"});
    ASSERT_TRUE(std::holds_alternative<LsystemOptions>(plain));
    const LsystemOptions& p = std::get<LsystemOptions>(plain);
    EXPECT_EQ(p.system.width, 1048);
    EXPECT_EQ(p.system.height, 660);
    EXPECT_EQ(p.system.step, 0.1);
    EXPECT_EQ(p.system.segment, 10);
    EXPECT_EQ(p.system.turn, 0);
    EXPECT_TRUE(p.system.returnWalk);
    // -q also switches the calibration off: nothing else here concerns it, and the first parse,
    // without -q, kept it on.
    EXPECT_FALSE(p.calibrate);
    EXPECT_TRUE(p.quiet);
    // out tests false when no -o was given, which keeps "no file named" apart from any name.
    EXPECT_FALSE(p.out);
}

// The parser hands back text and status 0 in an ArgumentsExit instead of ending the process, so
// both can be read here. The case of -h before --bogus shows that help wins over an unknown option
// that follows it.
TEST(LsystemArguments, HelpVersionAndListExitWithTheirText) {
    struct Case {
        Args args;
        const char* text;
    } cases[] = {
        {{"--help"}, "Usage: robot-lsystem"},
        {{"-h", "--bogus"}, "Usage: robot-lsystem"},
        {{"--version"}, "robot-lsystem "},
        {{"--list-presets"}, "hilbert     Hilbert curve: axiom X, X=+YF-XFX-FY+, Y=-XF+YFY+FX-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const auto parsed = parseLsystemArguments(c.args);
        ASSERT_TRUE(std::holds_alternative<ArgumentsExit>(parsed));
        EXPECT_EQ(std::get<ArgumentsExit>(parsed).status, 0);
        EXPECT_NE(std::get<ArgumentsExit>(parsed).text.find(c.text), std::string::npos);
    }
}

// Some cases sit just past a limit: 1e999 overflows a double, and 18446744073709551615 is 2^64 -
// 1, which fits 64 unsigned bits but is over the 10^18 allowed. The two rules for F are noticed
// even with one for G between them. In the last case 11011 is 11 x 1001, one more than the ten
// nested brackets times one more than the depth.
TEST(LsystemArguments, BadInputIsAnErrorWithItsMessage) {
    struct Case {
        Args args;
        const char* message;
    } cases[] = {
        {{"--rule", "F"}, "a rule is one letter, '=' and what it becomes"},
        {{"--rule", "+=F"}, "a rule is one letter"},
        {{"--rule", "F=[F"}, "leaves a bracket open"},
        {{"--axiom", "F]"}, "closes a bracket it did not open"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--depth", "-1"}, "the depth may not be negative"},
        {{"--depth", "1001"}, "--depth takes a whole number from 0 to 1000"},
        {{"--depth"}, "--depth needs a value"},
        {{"--unit", "0"}, "the unit must be a positive number"},
        {{"--unit", "nan"}, "the unit is not a number"},
        {{"--step", "1e999"}, "the step is too large: '1e999'"},
        {{"--turn", "1e400"}, "the turn is too large: '1e400'"},
        {{"--unit", "1e400"}, "the unit is too large: '1e400'"},
        {{"--max-letters", "18446744073709551615"},
         "--max-letters is too large: '18446744073709551615' (at most 1000000000000000000)"},
        {{"--turn", " 5"}, "the turn is not a number"},
        {{"--rule", "F=FF", "--rule", "G=G", "--rule", "F=F+F"},
         "two rules for the letter 'F': 'F=FF' and 'F=F+F'"},
        {{"--preset", "nothing"}, "no preset 'nothing'"},
        {{"--size", "0x5"}, "--size takes WIDTHxHEIGHT"},
        {{"--max-letters", "0"}, "--max-letters takes a positive whole number"},
        {{"--axiom", ""}, "no axiom given"},
        {{"--axiom", "[[[[[[[[[[F]]]]]]]]]]", "--depth", "1000"}, "would take the walk 11011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case is appended to a complete command line, so what is refused is the case's own
        // arguments. A repeated option takes its later value: the empty --axiom replaces F, and no
        // axiom is left.
        Args args{"--axiom", "F", "--depth", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto parsed = parseLsystemArguments(args);
        ASSERT_TRUE(std::holds_alternative<ArgumentsExit>(parsed));
        EXPECT_EQ(std::get<ArgumentsExit>(parsed).status, 2);
        EXPECT_NE(std::get<ArgumentsExit>(parsed).text.find(c.message), std::string::npos)
            << std::get<ArgumentsExit>(parsed).text;
    }
    // The table cannot hold this case, since its base gives a depth. The whole text is compared,
    // which also shows that it carries no hint about --help.
    const auto noDepth = parseLsystemArguments({"--axiom", "F"});
    ASSERT_TRUE(std::holds_alternative<ArgumentsExit>(noDepth));
    EXPECT_EQ(std::get<ArgumentsExit>(noDepth).text, "no depth given (--depth)");
}

} // namespace
