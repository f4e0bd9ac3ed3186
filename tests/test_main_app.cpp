#include "platform/DesktopStart.h"
#include "platform/Forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The widget tests run with one application object on Qt's offscreen
// platform; tests that want no form make none.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    dropSessionNotes();
    TApplication application(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
