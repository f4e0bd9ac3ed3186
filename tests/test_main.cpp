#include <gtest/gtest.h>

// The tests of the layers below the widgets, and of the tools through their
// processes, need no application object.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
