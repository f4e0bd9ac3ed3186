// robot-render's command line, read in-process.
#include "app/RenderOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// parseRenderArguments returns one of two results: RenderOptions to draw with, or ArgumentsExit
// with a status and a text. The numbers for the robot stay strings exactly as typed, while the
// size is split into integers, so 300x200 gives width 300 and height 200.
TEST(RenderArguments, OptionsKeepTheTextsGiven) {
    // The -20 is taken as the second value of --start, not as an option. The -- lets -b.txt count
    // as a file although it begins with a dash.
    const auto parsed = parseRenderArguments({"--manual", "0.1", "0.06", "0.07", "--start", "10",
                                              "-20", "90", "--size", "300x200", "--format", "svg",
                                              "-o", "out", "a.txt", "--", "-b.txt"});
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed));
    const RenderOptions& o = std::get<RenderOptions>(parsed);
    EXPECT_TRUE(o.manual);
    EXPECT_EQ(o.step, "0.1");
    EXPECT_EQ(o.left, "0.06");
    EXPECT_EQ(o.right, "0.07");
    EXPECT_EQ(o.x, "10");
    EXPECT_EQ(o.y, "-20");
    EXPECT_EQ(o.heading, "90");
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 200);
    EXPECT_EQ(o.format, "svg");
    EXPECT_EQ(o.out, "out");
    EXPECT_EQ(o.files, (Args{"a.txt", "-b.txt"}));

    // As the window starts: automatic, the start fields' own texts.
    const auto plain = parseRenderArguments({"f.txt"});
    ASSERT_TRUE(std::holds_alternative<RenderOptions>(plain));
    const RenderOptions& p = std::get<RenderOptions>(plain);
    EXPECT_FALSE(p.manual);
    EXPECT_EQ(p.x, "x");
    EXPECT_EQ(p.heading, "uhol");
    EXPECT_EQ(p.width, 1048);
    EXPECT_EQ(p.height, 660);
    // Without -o this field holds no value, which is different from holding an empty text.
    EXPECT_FALSE(p.out);
}

TEST(RenderArguments, ExitsAndErrors) {
    // Status 0 goes with a text that was asked for, 2 with arguments that cannot be used. The text
    // is only a part of the message, so the wording around it may change.
    struct Case {
        Args args;
        int status;
        const char* text;
    } cases[] = {
        {{"--help"}, 0, "Usage: robot-render"},
        {{"--version"}, 0, "robot-render "},
        {{}, 2, "no command file given"},
        {{"--manual", "0.1", "0.06"}, 2, "--manual needs 3 value(s)"},
        {{"--manual", "0,1", "0.06", "0.06", "f"}, 2, "STEP is not a decimal number with a point"},
        {{"--start", "1.5", "0", "0", "f"}, 2, "X is not a whole number: '1.5'"},
        {{"--size", "20001x5", "f"}, 2, "--size takes WIDTHxHEIGHT"},
        {{"--format", "jpg", "f"}, 2, "--format takes png, svg or gif"},
        {{"-x", "f"}, 2, "unknown option '-x'"},
        {{"-o"}, 2, "-o needs 1 value(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseRenderArguments(c.args);
        // std::get throws on the wrong alternative, so this has to stop the test first.
        ASSERT_TRUE(std::holds_alternative<ArgumentsExit>(parsed));
        EXPECT_EQ(std::get<ArgumentsExit>(parsed).status, c.status);
        EXPECT_NE(std::get<ArgumentsExit>(parsed).text.find(c.text), std::string::npos)
            << std::get<ArgumentsExit>(parsed).text;
    }
}

} // namespace
