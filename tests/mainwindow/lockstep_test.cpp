// A click of the window reads its command file once for the calibration and
// once for the drawing, and a file that cannot be read is reported as before
// with every calibration worker stopped.
#include "FormFixture.h"

namespace {

using Lockstep = FormWorkersTest;

// A click reads the command file once for the calibration and once for the
// drawing; a manual click reads it once.
TEST_F(Lockstep, AClickReadsTheFileTwice) {
    const std::string commands = repeat(repeat("FFL", 6000) + repeat("L", 2000), 50);
    useFile(commands);
    for (bool manualMode : {false, true}) {
        SCOPED_TRACE(manualMode);
        if (manualMode) manual("0.1", "0.06", "0.06");
        const std::uint64_t before = bytesRead();
        click();
        const std::uint64_t read = bytesRead() - before;
        const std::uint64_t expected = (manualMode ? 1 : 2) * commands.size();
        EXPECT_GE(read, expected);
        EXPECT_LT(read, expected + 64 * 1024) << read << " bytes for a file of " << commands.size();
        EXPECT_TRUE(errors.empty());
    }
}

// A file that cannot be opened, or fails part-way, is reported as before,
// and every worker has stopped.
TEST_F(Lockstep, ErrorsStopEveryWorker) {
    form->suradnicaX->setText("x");
    FILENAME = dir.path("missing.txt");
    click();
    EXPECT_EQ(errors, (std::vector<std::string>{"File not found."}));
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"x", "y", "1", "1", "uhol"}));
    EXPECT_FALSE(workers.busy());
    // A folder opens, and its reading fails.
    errors.clear();
    FILENAME = dir.path("");
    click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"x", "y", "1", "1", "uhol"}));
    EXPECT_FALSE(workers.busy());
}

} // namespace
