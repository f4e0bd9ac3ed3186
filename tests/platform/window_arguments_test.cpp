/*
 * Runs a table of command lines through parseWindowArguments and checks the action chosen, plus
 * the file or the error where the action calls for it. Options that belong to Qt are skipped with
 * their values, so a value such as "windows" is not taken for the file. After "--" a name may
 * begin with a dash, and a lone "-" is a name as well. A second file, an unknown option or an
 * option lacking its value gives Bad.
 */
#include "platform/WindowArguments.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowArguments, OneFileHelpVersionAndQtsOwnOptions) {
    using A = WindowArguments::Action;
    struct Case {
        std::vector<std::string> arguments;
        A action;
        std::optional<std::string> file;
    } cases[] = {
        {{}, A::Run, std::nullopt},
        {{"kruh.txt"}, A::Run, "kruh.txt"},
        {{"../iny/kruh.txt"}, A::Run, "../iny/kruh.txt"},
        {{"--help"}, A::Help, std::nullopt},
        {{"-h"}, A::Help, std::nullopt},
        {{"kruh.txt", "--version"}, A::Version, std::nullopt},
        {{"--", "-zvlastny.txt"}, A::Run, "-zvlastny.txt"},
        {{"-"}, A::Run, "-"},
        // Qt's own, with and without their values, stay without effect.
        {{"-reverse", "-qwindowtitle", "Iné", "-style", "windows", "ZAda.txt"}, A::Run, "ZAda.txt"},
        {{"--style=fusion", "-platform", "xcb", "kruh.txt"}, A::Run, "kruh.txt"},
        {{"-qmljsdebugger=port:1234", "-widgetcount"}, A::Run, std::nullopt},
        {{"-display", ":1"}, A::Run, std::nullopt},
        // What the program cannot take.
        {{"--fit"}, A::Bad, std::nullopt},
        {{"-x"}, A::Bad, std::nullopt},
        {{"a.txt", "b.txt"}, A::Bad, "a.txt"},
        {{"a.txt", "--", "b.txt"}, A::Bad, "a.txt"},
        {{"-style"}, A::Bad, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        const WindowArguments got = parseWindowArguments(c.arguments);
        EXPECT_EQ(got.action, c.action) << shown;
        // The file is compared for Run alone.
        if (c.action == A::Run) {
            EXPECT_EQ(got.file, c.file) << shown;
        }
        // The wording of the error is left free; it only has to be there.
        if (c.action == A::Bad) {
            EXPECT_FALSE(got.error.empty()) << shown;
        }
    }
}

} // namespace
