#include "platform/ErrorReport.h"
#include "platform/Forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ErrorReport, TextEndsTheMessageWithAPeriodAndNamesTheChoices) {
    const QString tail =
        "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
    EXPECT_EQ(errorReportText("File not found"), "File not found." + tail);
    EXPECT_EQ(errorReportText("Done."), "Done." + tail);
    // An empty message gets no period, so the text begins with the blank line.
    EXPECT_EQ(errorReportText(""), tail);
}

// The box's buttons are the ones its English text names, whatever language
// Qt's own dialogs speak.
TEST(ErrorReport, TheBoxsButtonsAreTheOnesItsTextNames) {
    QStringList buttons;
    // The box blocks in its own event loop, so the click has to be queued before it opens; the
    // timer then fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(showErrorBox("robot", errorReportText("Disk full")), ErrorAnswer::Ok);
    // The order of the buttons depends on the platform's style, so they are sorted before
    // comparing.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "OK"}));
}

TEST(ErrorReportAnswers, OkGoesOnAndTheBoxIsTitledWithTheProgram) {
    QString title, text;
    const ErrorBox box = [&](const QString& t, const QString& m) {
        title = t;
        text = m;
        return ErrorAnswer::Ok;
    };
    bool after = false;
    runGuarded([] { throw std::runtime_error("Access denied"); }, box);
    after = true;
    EXPECT_TRUE(after);
    EXPECT_EQ(title, "platformwidgets_tests");
    EXPECT_TRUE(text.startsWith("Access denied.\n\n"));
    // A second error is reported again, the program still running.
    text.clear();
    runGuarded([] { throw std::runtime_error("Disk read error"); }, box);
    EXPECT_TRUE(text.startsWith("Disk read error."));
}

TEST(ErrorReportAnswers, HandlerThatThrowsNothingShowsNothing) {
    int shown = 0;
    runGuarded([] {},
                       [&](const QString&, const QString&) {
                           ++shown;
                           return ErrorAnswer::Ok;
                       });
    EXPECT_EQ(shown, 0);
}

TEST(ErrorReportDeathTest, CancelEndsTheProgramWithStatusOne) {
    EXPECT_EXIT(
        runGuarded([] { throw std::runtime_error("File not found"); },
                           [](const QString&, const QString&) { return ErrorAnswer::Cancel; }),
        ::testing::ExitedWithCode(1), "");
}

TEST(ErrorReportDeathTest, AnErrorWhileReportingEndsTheProgramWithStatusOne) {
    EXPECT_EXIT(runGuarded([] { throw std::runtime_error("first"); },
                                   [](const QString&, const QString&) {
                                       reportError("second");
                                       return ErrorAnswer::Ok;
                                   }),
                ::testing::ExitedWithCode(1), "");
}

} // namespace
