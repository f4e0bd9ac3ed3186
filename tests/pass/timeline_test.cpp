// The timeline: the picture after any letter is the one a pass cut off
// there draws, to the pixel, from whichever kept picture is nearest.
#include "pass/DrawingPass.h"
#include "pass/Growth.h"
#include "pass/LetterIndex.h"
#include "pass/PassFields.h"
#include "pass/Timeline.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "turtle/RobotUnit.h"

#include "CommandText.h"
#include "TempDir.h"
#include "TestFields.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The pass's values here: turns that change the heading between most steps.
class Fields : public TestFields {
public:
    explicit Fields(bool manual) : TestFields(manual, "0.7", "0.9", "1.3") {}
};

// Letters in runs, turns among them, and what a command file may hold
// besides (line ends, lower case, other bytes): a path that wanders.
std::string wandering(std::size_t letters, unsigned seed) {
    std::mt19937 random(seed);
    std::string s;
    std::size_t n = 0;
    while (n < letters) {
        const int run = 1 + int(random() % 60);
        const char c = "FFFLR"[random() % 5];
        s.append(std::size_t(run), c);
        n += std::size_t(run);
        if (random() % 7 == 0) s += random() % 2 ? "\n" : "f x";
    }
    return s;
}

class TimelineTest : public ::testing::Test {
protected:
    TimelineTest() { bindSurface(&surface); }
    ~TimelineTest() override { bindSurface(nullptr); }

    // The pass cut off after `upto` letters.
    PassResult passUpTo(Fields& fields, const std::string& file, std::uint64_t upto) {
        PassContext context;
        context.upto = upto;
        return drawingPass(fields, surface, file, context);
    }
    static TimelineStart startOf(const std::string& file, const PassResult& r) {
        return drawnBy(file, r);
    }

    TSurface surface{1048, 660};
    TempDir dir;
};

TEST_F(TimelineTest, EveryPictureIsThePassCutOffThere) {
    // Long enough for kept pictures between its ends.
    const std::string text = wandering(3'000'000, 7);
    const std::string file = dir.write("long.txt", text);
    Fields fields(true);
    fields.setStart("300", "200", "10");
    const PassResult whole = drawingPass(fields, surface, file);
    const QImage wholePicture = surface.picture().copy();
    const Timeline timeline(startOf(file, whole), surface);
    EXPECT_GT(timeline.pictures(), 5u);
    EXPECT_TRUE(surface.picture() == wholePicture) << "the area ends as the pass left it";

    const std::uint64_t total = whole.drawn.letters;
    std::vector<std::uint64_t> points{0, 1, total / 2, total - 1, total, total + 10};
    // Each side of a kept picture, and in a run of turns.
    const std::uint64_t interval =
        (total + Timeline::mostPictures - 2) / (Timeline::mostPictures - 1);
    for (std::uint64_t k : {interval - 1, interval, interval + 1, 3 * interval})
        points.push_back(std::max(k, Timeline::shortest));
    std::uint64_t seen = 0;
    for (std::size_t i = 1; i < text.size() && points.size() < 12; ++i) {
        const char c = text[i];
        seen += c == 'F' || c == 'L' || c == 'R';
        if (seen > 1'000'000 && c == 'L' && text[i - 1] == 'L') points.push_back(seen);
    }
    std::mt19937_64 random(5);
    for (int i = 0; i < 5; ++i)
        points.push_back(random() % total);

    for (const std::uint64_t n : points) {
        SCOPED_TRACE("letter " + std::to_string(n));
        const RobotPlace place = timeline.show(surface, n);
        const QImage shown = surface.picture().copy();
        const PassResult cut = passUpTo(fields, file, n);
        EXPECT_TRUE(shown == surface.picture());
        EXPECT_EQ(place.letter, std::min(n, total));
        EXPECT_EQ(place.letter, cut.drawn.letters);
        EXPECT_EQ(place.pose.x, cut.end.x);
        EXPECT_EQ(place.pose.y, cut.end.y);
        EXPECT_EQ(place.pose.heading, cut.end.heading);
    }
}

// A brush that does not fill leaves the old picture under the pass: such
// pictures are kept whole, and shown as exactly.
TEST_F(TimelineTest, APictureOfMoreColoursIsKeptWhole) {
    const std::string file = dir.write("long.txt", wandering(1'200'000, 3));
    TCanvas& canvas = surface.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FillRect({0, 0, 300, 300});
    canvas.Brush.Style = TBrushStyle::bsClear;
    Fields fields(true);
    const PassResult whole = drawingPass(fields, surface, file);
    const Timeline timeline(startOf(file, whole), surface);
    EXPECT_GT(timeline.pictures(), 2u);
    for (const std::uint64_t n : {std::uint64_t(0), whole.drawn.letters / 3, whole.drawn.letters}) {
        SCOPED_TRACE(n);
        timeline.show(surface, n);
        const QImage shown = surface.picture().copy();
        passUpTo(fields, file, n);
        EXPECT_TRUE(shown == surface.picture());
    }
}

TEST_F(TimelineTest, AStepIsOneLetterFForwardOrBack) {
    // Letters 1..9: L F F R R R F L F
    const std::string file = dir.write("steps.txt", "L\nFF rRRR FLF");
    Fields fields(true);
    const PassResult whole = drawingPass(fields, surface, file);
    ASSERT_EQ(whole.drawn.letters, 9u);
    const Timeline timeline(startOf(file, whole), surface);
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> forward{
        {0, 2}, {1, 2}, {2, 3}, {3, 7}, {5, 7}, {7, 9}, {8, 9}, {9, 9}};
    for (const auto& [from, to] : forward)
        EXPECT_EQ(timeline.stepForward(from), to) << from;
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> back{{9, 7}, {8, 7}, {7, 3}, {6, 3},
                                                                    {3, 2}, {2, 0}, {1, 0}, {0, 0}};
    for (const auto& [from, to] : back)
        EXPECT_EQ(timeline.stepBack(from), to) << from;
}

TEST_F(TimelineTest, AFileChangedSinceThePassIsSaidNotShown) {
    const std::string file = dir.write("f.txt", std::string(100, 'F'));
    Fields fields(true);
    const PassResult whole = drawingPass(fields, surface, file);
    const Timeline timeline(startOf(file, whole), surface);
    dir.write("f.txt", std::string(200, 'F'));
    EXPECT_THROW(timeline.show(surface, 50), EInOutError);
    TimelineStart wrong = startOf(file, whole); // the letters no longer match
    EXPECT_THROW(Timeline(wrong, surface), EInOutError);
    EXPECT_THROW(Timeline(startOf(dir.path("missing.txt"), whole), surface), EInOutError);
}

// The growth: picture k of n is the pass cut off after the ⌈k·steps/n⌉-th
// F (every letter at n), and its rectangle holds all that changed.
class GrowthTest : public TimelineTest {
protected:
    // Every picture of the growth against the pass cut off at its letter;
    // each `check`-th picture, and the last, pixel for pixel.
    void checkGrowth(Fields& fields, const std::string& file, const std::string& text,
                     double seconds, int check) {
        const PassResult whole = drawingPass(fields, surface, file);
        const QImage wholePicture = surface.picture().copy();
        const TimelineStart start = drawnBy(file, whole);
        Growth growth(start, seconds);
        const int n = int(std::lround(seconds * Growth::framesPerSecond));
        ASSERT_EQ(growth.frames(), n + 1);
        QImage before;
        std::vector<std::pair<std::uint64_t, QImage>> pictures;
        int k = 0;
        while (const auto frame = growth.next(surface)) {
            SCOPED_TRACE("frame " + std::to_string(k));
            const std::uint64_t m = (start.steps * std::uint64_t(k) + n - 1) / std::uint64_t(n);
            EXPECT_EQ(frame->letter, k == n ? whole.drawn.letters : letterOfStep(text, m));
            EXPECT_EQ(frame->delay, k == n ? 200 : 4);
            const QImage now = surface.picture().copy();
            if (k > 0) {
                // The frame before with the rectangle laid over it is this one.
                QImage laid = before;
                for (int y = frame->changed.top(); y <= frame->changed.bottom(); ++y)
                    for (int x = frame->changed.left(); x <= frame->changed.right(); ++x)
                        laid.setPixel(x, y, now.pixel(x, y));
                EXPECT_TRUE(laid == now);
            } else {
                EXPECT_EQ(frame->changed, now.rect());
            }
            if (k % check == 0 || k == n) pictures.emplace_back(frame->letter, now);
            before = now;
            ++k;
        }
        EXPECT_EQ(k, n + 1);
        EXPECT_TRUE(before == wholePicture) << "the last is the whole picture";
        for (const auto& [letter, picture] : pictures) {
            SCOPED_TRACE("letter " + std::to_string(letter));
            passUpTo(fields, file, letter);
            EXPECT_TRUE(picture == surface.picture());
        }
    }
};

TEST_F(GrowthTest, EveryFrameIsThePassCutOffAtItsLetter) {
    const std::string text = wandering(400'000, 9);
    const std::string file = dir.write("long.txt", text);
    Fields manual(true);
    manual.setStart("400", "300", "uhol");
    checkGrowth(manual, file, text, 2, 7);
    // In the automatic mode, at the angle found for the whole file.
    std::string example = EXAMPLES_DIR;
    const std::string zada = readFile(example.append("/ZAda.txt"));
    Fields automatic(false);
    checkGrowth(automatic, dir.write("ZAda.txt", zada), zada, 1, 5);
}

TEST_F(GrowthTest, FewerStepsThanFramesAndTurnsAfterTheLast) {
    const std::string text = "FFLFRRRFLL";
    Fields fields(true);
    fields.setText(PassField::dlzkaKroku, "10");
    fields.setText(PassField::uholDolava, "90");
    fields.setText(PassField::uholDoprava, "90");
    checkGrowth(fields, dir.write("short.txt", text), text, 0.5, 1);
    checkGrowth(fields, dir.write("none.txt", "LLR x"), "LLR x", 0.04, 1);
}

TEST_F(GrowthTest, AFileChangedOnTheWayIsSaid) {
    const std::string file = dir.write("f.txt", std::string(1000, 'F'));
    Fields fields(true);
    const PassResult whole = drawingPass(fields, surface, file);
    Growth growth(drawnBy(file, whole), 1);
    growth.next(surface);
    growth.next(surface);
    dir.write("f.txt", std::string(10, 'F'));
    EXPECT_THROW(while (growth.next(surface)){}, EInOutError);
    EXPECT_THROW(Growth(drawnBy(dir.path("missing.txt"), whole), 1), EInOutError);
}

// A step read from the index is the step a reading of the whole file
// finds, from every letter near the intervals' edges and from letters all
// over, in files whose F are dense, rare, or missing from whole intervals.
// The line and column of a letter, for a student who looks for it in an
// editor: as counting every byte from the file's start gives them, with
// characters of more than one byte, line ends and Ctrl-Z.
TEST(LetterIndexTest, ALettersLineAndColumnAreTheFilesOwn) {
    constexpr std::uint64_t I = LetterIndex::interval;
    std::mt19937 random(11);
    std::string text;
    while (text.size() < 3 * I + 1000) {
        const int pick = int(random() % 20);
        if (pick < 12)
            text += "FLR"[random() % 3];
        else if (pick < 14)
            text += '\n';
        else if (pick < 16)
            text += "ľ"; // two bytes, one character
        else if (pick < 17)
            text += "😀"; // four bytes
        else
            text += "x \r"[random() % 3];
    }
    const std::vector<std::pair<const char*, std::string>> files{
        {"mixed", text},
        {"one long line", std::string(2 * I + 7, 'F')},
        {"a line a letter", repeat("F\n", int(I) + 3)},
        {"Ctrl-Z ends it", "FL\n" + std::string(10, 'R') + "\x1a\nFFF"},
        {"old Mac lines", repeat("FL\rR", int(I) / 2)},
        {"Windows lines across chunks", std::string(63, 'F') + "\r\nF" + std::string(62, 'L') +
                                            "\r" + repeat("\r\nRF", int(I) / 3)},
        {"a byte order mark", "\xEF\xBB\xBF" + repeat("FLR\n", int(I) / 2)},
    };
    TempDir dir;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        std::vector<TextPlace> expected; // of every letter
        TextPlace place;
        // A line ends at LF, CR LF or CR; a byte order mark is no column.
        const std::size_t from = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
        for (std::size_t i = from; i < bytes.size() && bytes[i] != 0x1a; ++i) {
            const char c = bytes[i];
            if (c == 'F' || c == 'L' || c == 'R') expected.push_back(place);
            if (c == '\r' || (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))) {
                ++place.line;
                place.column = 1;
            } else if (c != '\n' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++place.column;
            }
        }
        const LetterIndex index(dir.write("f.txt", bytes));
        ASSERT_EQ(index.letters(), expected.size());
        EXPECT_EQ(index.placeOf(0), TextPlace{});
        std::vector<std::uint64_t> letters{1, expected.size()};
        for (std::uint64_t edge = I; edge <= expected.size(); edge += I)
            letters.insert(letters.end(), {edge - 1, edge, edge + 1});
        for (int k = 0; k < 300; ++k)
            letters.push_back(1 + random() % expected.size());
        for (const std::uint64_t n : letters) {
            if (n == 0 || n > expected.size()) continue;
            SCOPED_TRACE(n);
            const TextPlace got = index.placeOf(n);
            EXPECT_EQ(got.line, expected[n - 1].line);
            EXPECT_EQ(got.column, expected[n - 1].column);
        }
    }
}

TEST(LetterIndexTest, AStepIsTheOneTheWholeFileGives) {
    constexpr std::uint64_t I = LetterIndex::interval;
    const std::string sparse = "F" + std::string(3 * I + 5, 'L') + "xF\nR" + std::string(I, 'R') +
                               "F" + std::string(2 * I, 'L');
    const std::vector<std::pair<const char*, std::string>> files{
        {"empty", ""},
        {"no F", std::string(2 * I + 3, 'L')},
        {"one F", "F"},
        {"F at the edges", std::string(I - 1, 'L') + "F" + "F" + std::string(I - 2, 'R') + "F"},
        {"rare F", sparse},
        {"wandering", wandering(5 * I, 3)},
        {"Ctrl-Z ends it", std::string(I, 'F') + "\x1a" + std::string(I, 'F')},
    };
    TempDir dir;
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        std::vector<std::uint64_t> steps; // the letter of every F
        std::uint64_t letters = 0;
        for (const char c : text) {
            if (c == 0x1a) break;
            if (c == 'F' || c == 'L' || c == 'R') ++letters;
            if (c == 'F') steps.push_back(letters);
        }
        const LetterIndex index(dir.write("f.txt", text));
        ASSERT_EQ(index.letters(), letters);
        std::vector<std::uint64_t> from{0, 1, 2, letters, letters + 1};
        for (std::uint64_t edge = I; edge <= letters + I; edge += I)
            for (std::uint64_t d = 0; d < 4; ++d)
                from.insert(from.end(), {edge - d, edge + d});
        std::mt19937_64 random(7);
        for (int k = 0; k < 200 && letters; ++k)
            from.push_back(random() % (letters + 2));
        for (const std::uint64_t letter : from) {
            const auto next = std::upper_bound(steps.begin(), steps.end(), letter);
            EXPECT_EQ(index.stepForward(letter),
                      next == steps.end() || letter >= letters ? letters : *next)
                << letter;
            const auto before =
                std::lower_bound(steps.begin(), steps.end(), std::min(letter, letters));
            EXPECT_EQ(index.stepBack(letter), before == steps.begin() ? 0 : *(before - 1))
                << letter;
        }
    }
    EXPECT_THROW(LetterIndex(dir.path("missing.txt")), EInOutError);
    const std::string fifo = dir.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(LetterIndex{fifo}, EInOutError) << "a pipe is never waited for";
}

// A step reads at most one interval of the file, however far the F it
// finds lies: one F at either end of a long run of turns.
TEST_F(TimelineTest, AStepReadsOneIntervalWhereverTheNextFIs) {
    constexpr std::size_t turns = 3'000'000;
    for (const bool fFirst : {true, false}) {
        SCOPED_TRACE(fFirst ? "F, then turns" : "turns, then F");
        const std::string text =
            fFirst ? "F" + std::string(turns, 'L') : std::string(turns, 'L') + "F";
        const std::string file = dir.write("f.txt", text);
        Fields fields(true);
        const PassResult whole = drawingPass(fields, surface, file);
        const Timeline timeline(startOf(file, whole), surface);
        const std::uint64_t all = whole.drawn.letters, before = bytesRead();
        EXPECT_EQ(timeline.stepBack(all), fFirst ? 1u : 0u);
        EXPECT_EQ(timeline.stepForward(0), fFirst ? 1u : all);
        EXPECT_EQ(timeline.stepBack(all - 5), fFirst ? 1u : 0u);
        EXPECT_EQ(timeline.stepForward(all / 2), all);
        EXPECT_LT(bytesRead() - before, 4 * 4 * LetterIndex::interval) << "for four steps";
    }
}

// A rewrite after the pass, of the same size and with the old time put
// back, is no longer what the pass drew: the timeline and the growth made
// after it say so rather than show the new file's picture.
TEST_F(TimelineTest, ARewriteOfTheSameSizeAfterThePassIsSaid) {
    std::string text = repeat(std::string(1000, 'F') + std::string(1500, 'L'), 4);
    const std::string file = dir.write("f.txt", text);
    Fields fields(true);
    const PassResult whole = drawingPass(fields, surface, file);
    const TimelineStart start = drawnBy(file, whole);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    for (char& c : text)
        if (c == 'L') c = 'R';
    dir.write("f.txt", text);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_THROW(Timeline(start, surface), EInOutError);
    EXPECT_THROW(Growth(start, 1), EInOutError);
}

} // namespace
