// The robot library as a program of one's own uses it: its public headers
// alone, linked against the shared library. Each test runs in a process of
// its own, as a program has one window.
#include "ProgramWindowHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
int argc = 1;
char name[] = "library_tests";
char* argv[] = {name, nullptr};

// A robot of one's own: every SETXY is counted and leaves a dot.
class TCountingRobot : public TRobot {
public:
    using TRobot::TRobot;
    void SETXY(double NEWX, double NEWY) override {
        ++moves;
        TRobot::SETXY(NEWX, NEWY);
        if (isDown()) POINT(3);
    }
    int moves = 0;
};

// The pace's clock: each wait moves the time on by what it was asked, and
// what a person does happens at a moment of this time.
class TestClock : public PaceClock {
public:
    double seconds() override { return now; }
    void sleep(double s) override {
        now += s;
        for (auto& [at, act] : plan)
            if (act && now >= at) std::exchange(act, nullptr)();
    }
    double now = 0;
    std::vector<std::pair<double, std::function<void()>>> plan;
};

void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

// A square of side 100 from the centre of a 200 x 200 area.
void square(TRobot& robot) {
    for (int i = 0; i < 4; ++i) {
        robot.FD(100);
        robot.RT(90);
    }
}

// Once the window holds what was drawn with a note over it, `check` looks
// at it (its verdict on standard error, for the death test) and the window
// is closed, as its close box would.
void whenHeld(const TRobotWindow& window, std::function<bool()> check) {
    QTimer::singleShot(10, [&window, check] {
        const QString note = window.image()->note(TImage::Corner::topLeft);
        if (note.isEmpty()) return whenHeld(window, check);
        std::fprintf(stderr, "held: %s\nnote: %s\n", check() ? "ok" : "wrong", qPrintable(note));
        window.form()->close();
    });
}

// A program that never ends, as students write one by mistake.
[[noreturn]] void neverEnding(TRobot& robot) {
    for (;;) {
        robot.FD(1);
        robot.RT(1.7);
    }
}
} // namespace

class LibraryEnd : public ::testing::Test {
protected:
    // Each death test runs its program in a process started afresh, as a
    // program with a window of its own is.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(LibraryEnd, EscapeStopsAPacedProgramThatNeverEndsAndTheWindowStaysWithItsDrawing) {
    const auto program = [&] {
        TestClock clock;
        TRobotWindow window(argc, argv, 200, 200, clock);
        window.setPace(Pace::fast);
        clock.plan = {{2.0, [&] { press(window.form(), Qt::Key_Escape); }}};
        whenHeld(window, [&] {
            // Stopped within a frame of the key: 2 s at 5000 px a second.
            QAction* timeline = actionWithKey(window.form(), QKeySequence(Qt::CTRL | Qt::Key_T));
            return clock.now < 2.1 && inked(window) > 100 && window.form()->isVisible() &&
                   timeline && timeline->isEnabled();
        });
        TRobot robot;
        neverEnding(robot);
    };
    EXPECT_EXIT(program(), ::testing::ExitedWithCode(0),
                "held: ok\nnote: Program \u2068library_tests\u2069 je zastavený klávesom Esc po .+ "
                "operáciách");
}

TEST_F(LibraryEnd, TheCloseBoxEndsAPacedProgramThatNeverEndsAtOnce) {
    const auto program = [&] {
        TestClock clock;
        TRobotWindow window(argc, argv, 200, 200, clock);
        window.setPace(Pace::medium);
        clock.plan = {{0.5, [&] { window.form()->close(); }}};
        TRobot robot;
        neverEnding(robot);
    };
    EXPECT_EXIT(program(), ::testing::ExitedWithCode(0),
                ::testing::Not(::testing::HasSubstr("okno.Run")));
}

TEST_F(LibraryEnd, AProgramDrawingAtOnceForLongShowsItsWindowAndEscapeStopsIt) {
    const auto program = [&] {
        TickingClock clock(0.05);
        TRobotWindow window(argc, argv, 200, 200, clock);
        // Seen at the first time the window is served.
        QTimer::singleShot(0, [&] {
            const QString note = window.image()->note(TImage::Corner::bottomLeft);
            std::fprintf(stderr, "drawing: %s\n", qPrintable(note));
            if (window.form()->isVisible()) press(window.form(), Qt::Key_Escape);
        });
        whenHeld(window, [&] { return window.form()->isVisible() && inked(window) > 100; });
        TRobot robot;
        neverEnding(robot);
    };
    EXPECT_EXIT(
        program(), ::testing::ExitedWithCode(0),
        "drawing: Program \u2068library_tests\u2069 ešte kreslí: .+ operácií · Esc zastaví\n"
        "(.|\n)*held: ok");
}

TEST_F(LibraryEnd, TheCloseBoxEndsAProgramDrawingAtOnce) {
    const auto program = [&] {
        TickingClock clock(0.05);
        TRobotWindow window(argc, argv, 200, 200, clock);
        QTimer::singleShot(0, [&] { window.form()->close(); });
        TRobot robot;
        neverEnding(robot);
    };
    EXPECT_EXIT(program(), ::testing::ExitedWithCode(0),
                ::testing::Not(::testing::HasSubstr("okno.Run")));
}

TEST_F(LibraryEnd, AnErrorTheProgramDoesNotCatchIsShownWithWhatWasDrawn) {
    struct Case {
        const char* call;
        double argument;
    };
    const double zero = 0;
    for (const Case& c : {Case{"FD\\(inf\\)", 100 / zero}, Case{"FD\\(nan\\)", zero / zero},
                          Case{"FD\\(1e\\+300\\)", 1e300}}) {
        const double argument = c.argument;
        const auto program = [&] {
            TRobotWindow window(argc, argv, 200, 200);
            TRobot robot;
            robot.FD(50);
            whenHeld(window, [&] { return at(window, 100, 75) == qRgb(0, 0, 0); });
            // As a program that does not catch it: gtest would catch it first.
            try {
                robot.FD(argument);
            } catch (...) {
                std::terminate();
            }
        };
        EXPECT_EXIT(
            program(), ::testing::ExitedWithCode(1),
            std::string("library_tests: Program library_tests zastavila chyba v operácii ") +
                c.call + " \\(2\\. operácia robota\\)(.|\n)*held: ok")
            << c.call;
    }
}

TEST(Library, AProgramThatCatchesTheErrorGoesOn) {
    TRobotWindow window(argc, argv, 200, 200);
    TRobot robot;
    EXPECT_THROW(robot.FD(std::nan("")), EInvalidOp);
    robot.FD(50);
    EXPECT_EQ(at(window, 100, 75), qRgb(0, 0, 0));
    QTimer::singleShot(0, [&] { window.form()->close(); });
    EXPECT_EQ(window.Run(), 0);
}

TEST(Library, ARobotDrivenFromAnotherThreadIsRefusedEveryTime) {
    TRobotWindow window(argc, argv, 200, 200);
    TRobot robot;
    int refused = 0;
    std::string said;
    std::thread other([&] {
        for (int i = 0; i < 100; ++i) {
            try {
                robot.FD(1);
            } catch (const std::logic_error& e) {
                ++refused;
                said = e.what();
            }
        }
        try {
            TRobot mine;
        } catch (const std::logic_error&) {
            ++refused;
        }
    });
    other.join();
    EXPECT_EQ(refused, 101);
    EXPECT_NE(said.find("vo vlákne, v ktorom vzniklo okno"), std::string::npos) << said;
    EXPECT_EQ(robot.Y(), 100); // not moved
    EXPECT_EQ(inked(window), 0);
}

TEST(Library, OperationsAfterRunAreKeptForTheNextRun) {
    TRobotWindow window(argc, argv, 200, 200);
    TRobot robot(50, 150, 0);
    robot.FD(50);
    QTimer::singleShot(0, [&] { window.form()->close(); });
    EXPECT_EQ(window.Run(), 0);
    robot.RT(90);
    robot.FD(50);
    QTimer::singleShot(0, [&] {
        QAction* timeline = actionWithKey(window.form(), QKeySequence(Qt::CTRL | Qt::Key_T));
        ASSERT_TRUE(timeline && timeline->isEnabled());
        timeline->trigger();
        bool read = false;
        for (QLabel* label : window.form()->findChildren<QLabel*>())
            read = read || (label->isVisible() &&
                            label->text().startsWith(QString::fromUtf8("operácia 3 z 3 · ")));
        EXPECT_TRUE(read);
        actionWithKey(window.form(), QKeySequence(Qt::Key_Home))->trigger();
        actionWithKey(window.form(), QKeySequence(Qt::Key_End))->trigger();
        // The end of the timeline is the whole drawing, both lines.
        EXPECT_EQ(at(window, 50, 125), qRgb(0, 0, 0));
        EXPECT_EQ(at(window, 75, 100), qRgb(0, 0, 0));
        window.form()->close();
    });
    EXPECT_EQ(window.Run(), 0);
}

TEST(Library, AProgramsWindowIsItsAreaAloneNamedAndFocused) {
    TRobotWindow window(argc, argv, 200, 200);
    TRobot robot;
    robot.FD(10);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(window.form()->windowTitle(), "library_tests");
        // Nothing but the area and what stands over it: no hidden controls.
        EXPECT_TRUE(window.form()->findChildren<QPushButton*>().isEmpty());
        EXPECT_TRUE(window.form()->findChildren<QLineEdit*>().isEmpty());
        EXPECT_TRUE(window.form()->findChildren<QCheckBox*>().isEmpty());
        EXPECT_EQ(window.form()->focusWidget(), window.image());
        EXPECT_EQ(window.image()->accessibleName(),
                  QString::fromUtf8("Kresliaca plocha programu \u2068library_tests\u2069"));
        window.form()->close();
    });
    EXPECT_EQ(window.Run(), 0);
}

TEST(Library, AProgramThatDrawsOffTheAreaIsToldSo) {
    TRobotWindow window(argc, argv, 200, 200);
    TRobot robot(-500, -500, 90);
    robot.FD(100);
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(window.image()
                        ->note(TImage::Corner::topLeft)
                        .startsWith(QString::fromUtf8(
                            "Obrázok programu \u2068library_tests\u2069 je celý mimo plochy")))
            << window.image()->note(TImage::Corner::topLeft).toStdString();
        window.form()->close();
    });
    EXPECT_EQ(window.Run(), 0);
}

TEST(Library, AnAreaLargerThanTheScreenHasAWindowThatFitsIt) {
    TRobotWindow window(argc, argv, 3000, 2000);
    TRobot robot;
    robot.FD(100);
    // Once the shown window's frame is known, as the window refits then:
    // a timer due after the refit's.
    QTimer::singleShot(400, [&] {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LT(screen.width(), 3000);
        EXPECT_LE(window.form()->frameGeometry().width(), screen.width());
        EXPECT_LE(window.form()->frameGeometry().height(), screen.height());
        EXPECT_LT(window.image()->viewScale(), 1); // shown smaller
        EXPECT_EQ(window.image()->Width(), 3000);  // the area stays as asked
        window.form()->close();
    });
    EXPECT_EQ(window.Run(), 0);
}

TEST(Library, ATinyAreaHasAWindowThatCanHoldItsMenu) {
    TRobotWindow window(argc, argv, 1, 1);
    EXPECT_GE(window.form()->width(), 240);
    EXPECT_EQ(window.image()->Width(), 1);
    EXPECT_EQ(window.image()->picture().size(), QSize(1, 1));
}

TEST(Library, ASpecialisedRobotChangesEveryMoveBuiltOnTheOneItOverrides) {
    TRobotWindow window(argc, argv, 200, 200);
    TCountingRobot robot(50, 50, 90);
    robot.FD(20);   // to (70, 50)
    robot.SETX(90); // to (90, 50)
    robot.SETY(80); // to (90, 80)
    robot.SETXY(50, 80);
    EXPECT_EQ(robot.moves, 4);
    // The dot of the override stands at each end: a pixel beside the line.
    for (auto [x, y] : {std::pair{70, 49}, std::pair{90, 49}, std::pair{91, 80}})
        EXPECT_EQ(at(window, x, y), qRgb(0, 0, 0)) << x << "," << y;
    EXPECT_EQ(at(window, 60, 49), qRgb(255, 255, 255));
}

TEST(Library, TheFirstRobotStandsInTheCentreOfTheWindowsArea) {
    TRobotWindow window(argc, argv, 101, 51);
    TRobot robot;
    EXPECT_EQ(robot.X(), 50.5);
    EXPECT_EQ(robot.Y(), 25.5);
    EXPECT_EQ(MYIMAGE, &window.image()->surface());
    EXPECT_FALSE(window.form()->isVisible()); // shown only by Run()
}

TEST(Library, TheTimelineAtAnOperationShowsThePictureDrawnUpToIt) {
    TRobotWindow window(argc, argv, 200, 200);
    window.showRobot(true);
    std::vector<QImage> drawn{window.image()->picture().copy()};
    std::vector<std::array<double, 3>> places;
    TRobot robot(60, 150, 0);
    places.push_back({robot.X(), robot.Y(), robot.H()});
    auto keep = [&] {
        drawn.push_back(window.image()->picture().copy());
        places.push_back({robot.X(), robot.Y(), robot.H()});
    };
    robot.SETPC(clRed); // not an operation of the timeline: nothing changes
    for (int i = 0; i < 4; ++i) {
        robot.FD(80), keep();
        robot.RT(90), keep();
    }
    robot.PU();
    robot.SETXY(100, 110), keep();
    robot.FILL(clBlue), keep();
    robot.POINT(9), keep();
    robot.TEXT("ahoj"), keep();
    QTimer::singleShot(0, [&] {
        QWidget* form = window.form();
        QAction* right = timelineAtStart(form);
        ASSERT_TRUE(right);
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            if (k > 0) right->trigger();
            EXPECT_EQ(window.image()->picture(), drawn[k]) << "after operation " << k;
            const auto& marker = window.image()->marker();
            ASSERT_TRUE(marker.has_value());
            EXPECT_EQ(marker->x, places[k][0]) << k;
            EXPECT_EQ(marker->y, places[k][1]) << k;
            EXPECT_EQ(marker->heading, places[k][2]) << k;
            // The readout counts the program's operations.
            const QString counted =
                QString::fromUtf8("operácia %1 z %2 · ").arg(k).arg(drawn.size() - 1);
            bool read = false;
            for (QLabel* label : form->findChildren<QLabel*>())
                read = read || (label->isVisible() && label->text().startsWith(counted));
            EXPECT_TRUE(read) << k;
            // The handle a reader speaks carries the readout itself.
            QSlider* handle = form->findChild<QSlider*>("handle");
            ASSERT_TRUE(handle);
            EXPECT_TRUE(handle->accessibleName().contains(QString::fromUtf8("operácia")));
            EXPECT_TRUE(handle->accessibleDescription().startsWith(counted)) << k;
        }
        QAction* animation = nullptr;
        for (QAction* a : form->findChildren<QAction*>())
            if (a->text() == QString("Uložiť &animáciu…")) animation = a;
        ASSERT_TRUE(animation);
        EXPECT_TRUE(animation->isEnabled());
        form->close();
    });
    EXPECT_EQ(window.Run(), 0);
}

TEST(Library, AtAPaceEachOperationIsDrawnInItsTimeAndFdReturnsWhenItsLineIs) {
    TestClock clock;
    TRobotWindow window(argc, argv, 200, 200, clock);
    window.setPace(Pace::slow); // 50 pixels a second
    TRobot robot;
    robot.FD(100);
    EXPECT_GE(clock.now, 2.0);
    EXPECT_LT(clock.now, 2.1);
    EXPECT_TRUE(window.form()->isVisible());
    // The area names the program and the keys while it draws.
    EXPECT_TRUE(window.image()
                    ->note(TImage::Corner::bottomLeft)
                    .startsWith(QString::fromUtf8(
                        "Program: \u2068library_tests\u2069 · medzerník pozastaví")))
        << window.image()->note(TImage::Corner::bottomLeft).toStdString();
    robot.RT(90);
    robot.FD(50);
    EXPECT_GE(clock.now, 3.0);
    EXPECT_LT(clock.now, 3.1);
}

TEST(Library, SpacePausesAPacedDrawingAndSpaceGoesOn) {
    TestClock clock;
    TRobotWindow window(argc, argv, 200, 200, clock);
    window.setPace(Pace::slow);
    clock.plan = {{1.0, [&] { press(window.form(), Qt::Key_Space); }},
                  {3.0, [&] { press(window.form(), Qt::Key_Space); }}};
    TRobot robot(50, 150, 0);
    square(robot); // 400 pixels: 8 seconds, and 2 paused
    EXPECT_GE(clock.now, 10.0);
    EXPECT_LT(clock.now, 10.2);
}

TEST(Library, TheMenuChangesThePaceWhileTheRobotsDraw) {
    TestClock clock;
    TRobotWindow window(argc, argv, 200, 200, clock);
    window.setPace(Pace::slow);
    // Ctrl+2: fast, 5000 pixels a second, from the 50 pixels drawn on.
    clock.plan = {{1.0, [&] { press(window.form(), Qt::Key_2, Qt::ControlModifier); }}};
    TRobot robot(50, 150, 0);
    square(robot);
    EXPECT_GE(clock.now, 1.0 + 350.0 / 5000 - 0.02);
    EXPECT_LT(clock.now, 1.2);
}

TEST(Library, AtTheInstantPaceNothingWaits) {
    TestClock clock;
    TRobotWindow window(argc, argv, 200, 200, clock);
    TRobot robot;
    for (int i = 0; i < 1000; ++i) {
        robot.FD(0.1);
        robot.RT(1);
    }
    EXPECT_EQ(clock.now, 0);
    EXPECT_FALSE(window.form()->isVisible());
}

TEST(Library, AnAreaOfNoSizeIsRefused) {
    EXPECT_THROW(TRobotWindow(argc, argv, 0, 100), std::invalid_argument);
    EXPECT_THROW(TRobotWindow(argc, argv, 100, 20000), std::invalid_argument);
}
