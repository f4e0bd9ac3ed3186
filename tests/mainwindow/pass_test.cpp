/*
 * Runs the window's drawing pass with a typed step and angles and checks the inked pixels, the
 * reported errors and what is left open afterwards. Each test names a command file, fills the
 * fields and only then clicks, since the click reads them all. The picture and the error list are
 * then compared with what was expected. Errors pile up from click to click, so a test that expects
 * them empties the list between cases.
 */
#include "FormFixture.h"

#include <QApplication>

#include <dirent.h>

namespace {

using Pixels = std::set<std::pair<int, int>>;
using ManualPass = FormTest;

// Both ends are included, so (100, 81, 100) gives 20 pixels: two steps of 10 from y = 100, without
// the end point at 80.
Pixels verticalRun(int x, int fromY, int toY) {
    Pixels p;
    for (int y = fromY; y <= toY; ++y)
        p.insert({x, y});
    return p;
}

// The count includes "." and ".." and the descriptor of the listing itself, so only the difference
// between two calls means anything.
int openDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

TEST_F(ManualPass, OnlyCapitalFLRAct) {
    useFile("FLR flr\r\nF");
    manual("10", "90", "90");
    start("100", "100", "0");
    click();
    EXPECT_TRUE(errors.empty());
    // Two steps of 10 up from (100, 100), the turns cancelling out.
    EXPECT_EQ(inkedPixels(picture()), verticalRun(100, 81, 100));
}

TEST_F(ManualPass, CtrlZEndsTheFile) {
    // The literal is split because a hex escape takes every hex digit after it, and F is one:
    // "\x1AFFFF" would be a single escape.
    useFile(std::string("FF\x1A") + "FFFF");
    manual("10", "90", "90");
    start("100", "100", "0");
    click();
    EXPECT_EQ(inkedPixels(picture()), verticalRun(100, 81, 100));
}

TEST_F(ManualPass, EmptyFileLeavesAWhiteArea) {
    useFile("");
    manual("10", "90", "90");
    click();
    EXPECT_EQ(picture().size(), QSize(1048, 660));
    EXPECT_TRUE(inkedPixels(picture()).empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ManualPass, StartFieldsDecideWhereTheRobotStarts) {
    // One unusable text sends the robot to the middle, (524, 330), facing up, even when the other
    // two are good. "x10" and "$FF" are hexadecimal, 16 and 255, and "-$FFFFFFFF" wraps in 32 bits
    // to 1.
    struct Case {
        const char *x, *y, *heading;
        std::pair<int, int> first, second; // the first two pixels of "F" with step 3
    } cases[] = {
        {"x", "y", "uhol", {524, 330}, {524, 329}},     // the texts the window starts with
        {"100", "100", "45.5", {524, 330}, {524, 329}}, // a heading must be whole
        {" 100", "+200", "90", {100, 200}, {101, 200}},
        {"x10", "$FF", "180", {16, 255}, {16, 256}},
        {"2147483648", "10", "0", {524, 330}, {524, 329}}, // out of range
        {"-$FFFFFFFF", "20", "270", {1, 20}, {0, 20}},
    };
    for (const Case& c : cases) {
        useFile("F");
        manual("3", "1", "1");
        start(c.x, c.y, c.heading);
        click();
        const Pixels drawn = inkedPixels(picture());
        // From x = 1 heading left, the step inks x = 1 and x = 0; its third pixel would be at -1.
        const bool leftEdge = c.first == std::pair{1, 20}; // the step leaves the area
        EXPECT_EQ(drawn.size(), leftEdge ? 2u : 3u) << c.x;
        EXPECT_TRUE(drawn.count(c.first)) << c.x << " " << c.y << " " << c.heading;
        EXPECT_TRUE(drawn.count(c.second)) << c.x << " " << c.y << " " << c.heading;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ManualPass, InvalidManualTextsDrawNothingAndSayNothing) {
    const PointLocale point; // where a comma is no separator
    for (const char* bad : {"1,5", "inf", "nan", "", ".", "1e", "abc"}) {
        useFile("FFFFFFFFFF");
        manual("1", "1", "1");
        start("100", "100", "90");
        click();
        ASSERT_EQ(inkedPixels(picture()).size(), 10u);
        // The file holds only F, yet one bad text is enough to leave the area empty.
        form->uholDolava->setText(bad);
        click();
        EXPECT_TRUE(inkedPixels(picture()).empty()) << '"' << bad << '"';
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ManualPass, ErrorsAreReportedAndTheWindowGoesOn) {
    // 1e400 is beyond a double and is reported even when the file is missing, so the text is
    // converted before the file is opened. 1e19 fits a double but exceeds a signed 64-bit integer,
    // about 9.22e18.
    struct Case {
        const char* step;
        bool fileExists;
        std::string error;
    } cases[] = {
        {"1", false, "File not found."},
        {"1e400", true, "Floating point overflow."},
        {"1e400", false, "Floating point overflow."},
        {"1e19", true, "Invalid floating point operation."},
        {"1e300", true, "Invalid floating point operation."},
    };
    for (const Case& c : cases) {
        errors.clear();
        // A picture from a good pass first, so the clearing shows.
        useFile("FFFF", "good.txt");
        manual("5", "1", "1");
        start("100", "100", "90");
        click();
        ASSERT_FALSE(inkedPixels(picture()).empty());

        FILENAME = c.fileExists ? dir.write("bad.txt", "FFFF") : dir.path("missing.txt");
        form->dlzkaKroku->setText(c.step);
        const int descriptors = openDescriptors();
        click();
        EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.step;
        EXPECT_TRUE(inkedPixels(picture()).empty()) << c.step;
        EXPECT_EQ(openDescriptors(), descriptors) << "file left open: " << c.step;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "busy cursor left on";
    }
}

TEST_F(ManualPass, TwoPassesInARowDrawTheSamePicture) {
    useFile("FFFFFLFFFFFRRFFFF");
    manual("3", "30", "45");
    start("200", "200", "0");
    click();
    // A deep copy, so the second click cannot change the picture it is compared with.
    const QImage first = picture().copy();
    click();
    EXPECT_EQ(picture(), first);
}

TEST_F(ManualPass, BinaryFilesAreReadToTheirEnd) {
    std::string bytes;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same bytes on every run.
        seed = seed * 1103515245 + 12345;
        const char c = char(seed >> 24);
        // A 0x1A would end the reading there, so it becomes a step.
        bytes += c == 0x1A ? 'F' : c;
    }
    useFile(bytes);
    manual("0.5", "7", "3");
    click();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(inkedPixels(picture()).empty());
}

TEST_F(ManualPass, TensOfMegabytesAreStreamed) {
    std::string bytes;
    // Each 11 bytes hold three L and one R, a net turn of 0.12 degrees at the angles below.
    for (int i = 0; i < 2'000'000; ++i)
        bytes += "FLFLFRFLFF\n"[i % 11];
    std::string big;
    for (int i = 0; i < 10; ++i)
        big += bytes;
    useFile(big);
    manual("0.1", "0.06", "0.06");
    click();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(inkedPixels(picture()).empty());
}

} // namespace
