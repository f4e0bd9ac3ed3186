#include "platform/Conversions.h"
#include "platform/DesktopStart.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// --locale=NAME/comma or NAME/point: the tests run in that locale, whose
// decimal separator must be the one named.
std::string localeArgument(int& argc, char** argv) {
    const std::string flag = "--locale=";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind(flag, 0) != 0) continue;
        for (int j = i; j + 1 <= argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return a.substr(flag.size());
    }
    return {};
}
} // namespace

// The widget tests run with one application object on Qt's offscreen
// platform; tests that want no form make none.
int main(int argc, char** argv) {
    const std::string locale = localeArgument(argc, argv);
    const std::string name = locale.substr(0, locale.find('/'));
    const std::string separator = locale.ends_with("/comma") ? "," : ".";
    if (!name.empty()) {
        setenv("LC_ALL", name.c_str(), 1);
        setenv("LANG", name.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    dropSessionNotes();
    // What the application itself would show in a box (a program that
    // cannot draw, which then ends) is written where a test can read it.
    TApplication application(argc, argv, [](const QString& title, const QString& text) {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
    });
    Application->Initialize();
    // A run meant for a locale that is missing would pass in the C locale.
    if (!name.empty() && DefaultFormatSettings.DecimalSeparator != separator) {
        std::fprintf(stderr, "The locale %s is missing: the decimal separator is '%s', not '%s'.\n",
                     name.c_str(), DefaultFormatSettings.DecimalSeparator.c_str(),
                     separator.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
