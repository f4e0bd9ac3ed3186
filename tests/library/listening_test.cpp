// Programs that listen, as a student writes them: the public headers alone,
// linked against the shared library. Keys, clicks and the timer reach the
// handlers; a script of events (ROBOT_EVENTS) is the test's clock and the
// answers to the questions; what the handlers draw is kept on the timeline;
// a handler that never returns is stopped as any drawing is. Each test runs
// in a process of its own, as a program has one window.
#include "ProgramWindowHelpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
int argc = 1;
char name[] = "listening_tests";
char* argv[] = {name, nullptr};

// A session for the window about to be made, in a folder of the test's own.
class Session {
public:
    explicit Session(const std::string& script) {
        const std::string path = m_dir.filePath("session.events").toStdString();
        std::ofstream(path) << script;
        setenv("ROBOT_EVENTS", path.c_str(), 1);
    }
    ~Session() { unsetenv("ROBOT_EVENTS"); }

private:
    QTemporaryDir m_dir;
};

void closeSoon(const TRobotWindow& window, std::function<void()> check = {}) {
    QTimer::singleShot(0, [&window, check] {
        if (check) check();
        window.form()->close();
    });
}

QString readout(QWidget* form) {
    for (QLabel* label : form->findChildren<QLabel*>("readout"))
        if (label->isVisible()) return label->text();
    return QString();
}

// Once the window holds what was drawn with a note over it, the note is
// said and the window closed, as its close box would.
void whenHeld(const TRobotWindow& window) {
    QTimer::singleShot(10, [&window] {
        const QString note = window.image()->note(TImage::Corner::topLeft);
        if (note.isEmpty()) return whenHeld(window);
        std::fprintf(stderr, "note: %s\ninked: %d\n", qPrintable(note),
                     inked(window.image()->picture()) > 100);
        window.form()->close();
    });
}

// The time a test sets; it counts the paced drawing's waits.
class SetClock : public PaceClock {
public:
    double seconds() override { return now; }
    void sleep(double s) override {
        now += s;
        ++sleeps;
    }
    double now = 0;
    int sleeps = 0;
};

// A robot of one's own whose every step forward is counted.
class TCountingRobot : public TRobot {
public:
    using TRobot::TRobot;
    void FD(double D) override {
        ++steps;
        TRobot::FD(D);
    }
    int steps = 0;
};
} // namespace

TEST(Listening, AScriptsKeysClicksTimeAndAnswersReachTheHandlersInItsOrder) {
    Session session("key Up\n"
                    "click 20 180\n"
                    "wait 250    # the timer fires at 100 and 200\n"
                    "key Left\n"
                    "answer tri\n"
                    "answer 3\n"
                    "key q\n"
                    "wait 100\n");
    TRobotWindow window(argc, argv, 200, 200);
    TRobot r;
    std::vector<std::string> done;
    double asked = 0;
    window.onKey("Up", [&] {
        done.push_back("Up");
        r.FD(50);
    });
    window.onKey("Left", [&] {
        done.push_back("Left");
        r.LT(90);
    });
    window.onKey("q", [&] {
        testing::internal::CaptureStderr();
        asked = window.askNumber("Koľko?", 1);
        done.push_back("asked " + testing::internal::GetCapturedStderr());
    });
    window.onClick([&](double x, double y) {
        done.push_back("click " + std::to_string(int(x)) + "," + std::to_string(int(y)));
        r.PU();
        r.SETXY(x, y);
        r.PD();
    });
    window.onTimer(100, [&] {
        done.push_back("timer");
        r.FD(10);
    });
    EXPECT_TRUE(done.empty()); // nothing before Run()
    closeSoon(window);
    EXPECT_EQ(window.Run(), 0);
    EXPECT_THAT(done, testing::ElementsAre(
                          "Up", "click 20,180", "timer", "timer", "Left",
                          testing::StartsWith("asked listening_tests: ROBOT_EVENTS, riadok 5: "
                                              "„tri“ nie je číslo"),
                          "timer"));
    EXPECT_EQ(asked, 3);
    // Up 50 from the centre; from the click up 10 twice, then left 90 and
    // 10 to the left: the three lines.
    EXPECT_EQ(at(window, 100, 60), qRgb(0, 0, 0));
    EXPECT_EQ(at(window, 20, 165), qRgb(0, 0, 0));
    EXPECT_EQ(at(window, 15, 160), qRgb(0, 0, 0));
    EXPECT_EQ(r.X(), 10);
    EXPECT_EQ(r.Y(), 160);
}

TEST(Listening, APersonsKeysAndClicksReachTheHandlersAtTheAreasPoints) {
    TRobotWindow window(argc, argv, 200, 200);
    std::vector<std::string> done;
    window.onKey("a", [&] { done.push_back("a"); });
    window.onKey("Space", [&] { done.push_back("Space"); });
    window.onKey("F1", [&] { done.push_back("F1"); });
    window.onClick([&](double x, double y) {
        // With a point in every locale, as the robots' coordinates are given.
        done.push_back(QString("click %1 %2")
                           .arg(QString::number(x, 'f', 6), QString::number(y, 'f', 6))
                           .toStdString());
    });
    closeSoon(window, [&] {
        TImage* image = window.image();
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text) {
            QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
            QCoreApplication::sendEvent(image, &press);
        };
        key(Qt::Key_A, Qt::NoModifier, "a");
        key(Qt::Key_A, Qt::ShiftModifier, "A");
        key(Qt::Key_A, Qt::ControlModifier, ""); // a shortcut, not the letter
        key(Qt::Key_Space, Qt::NoModifier, " ");
        key(Qt::Key_F1, Qt::NoModifier, "");
        key(Qt::Key_B, Qt::NoModifier, "b"); // nobody listens
        for (const QPointF at : {QPointF(12.5, 34.9), QPointF(0, 199)}) {
            const QPointF shown = image->toWidget(at);
            QMouseEvent press(QEvent::MouseButtonPress, shown, image->mapToGlobal(shown),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(image, &press);
        }
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5),
                          image->mapToGlobal(QPointF(5, 5)), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(image, &right);
    });
    EXPECT_EQ(window.Run(), 0);
    EXPECT_THAT(done, testing::ElementsAre("a", "a", "Space", "F1", "click 12.000000 34.000000",
                                           "click 0.000000 199.000000"));
}

TEST(Listening, WhatAProgramCannotListenForIsRefusedWithTheReason) {
    TRobotWindow window(argc, argv, 200, 200);
    struct Case {
        std::function<void()> call;
        const char* said;
    };
    for (const Case& c :
         {Case{[&] { window.onKey("Lefft", [] {}); }, "„Lefft“ nie je názov klávesu"},
          Case{[&] { window.onKey("Ctrl+A", [] {}); }, "„Ctrl+A“ nie je názov klávesu"},
          Case{[&] { window.onKey("Escape", [] {}); }, "kláves Esc zastavuje kreslenie"},
          Case{[&] { window.onTimer(0, [] {}); }, "čas 0 ms nie je kladný"},
          Case{[&] { window.onTimer(-5, [] {}); }, "čas -5 ms nie je kladný"}}) {
        try {
            c.call();
            ADD_FAILURE() << c.said;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.said));
        }
    }
    // A second handler for a key replaces the first.
    Session session("key Up\n");
    int first = 0, second = 0;
    window.onKey("Up", [&] { ++first; });
    window.onKey("up", [&] { ++second; });
}

TEST(Listening, ASecondHandlerForAKeyReplacesTheFirst) {
    Session session("key Up\nkey Up\n");
    TRobotWindow window(argc, argv, 200, 200);
    int first = 0, second = 0;
    window.onKey("Up", [&] { ++first; });
    window.onKey("up", [&] { ++second; });
    closeSoon(window);
    EXPECT_EQ(window.Run(), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST(Listening, WithoutAnyoneToAskAQuestionTakesItsDefault) {
    QTemporaryDir dir;
    // A picture instead of a window: nobody to ask.
    setenv("ROBOT_OUTPUT", dir.filePath("a.png").toLocal8Bit().constData(), 1);
    Session session("answer 2.5\nanswer Zuzka\nanswer 9\n");
    TRobotWindow window(argc, argv, 200, 200);
    EXPECT_EQ(window.askNumber("Koľko?", 1), 2.5);
    EXPECT_EQ(window.askText("Meno?", "robot"), "Zuzka");
    EXPECT_EQ(window.askText("Ešte?", "robot"), "9");
    testing::internal::CaptureStderr();
    EXPECT_EQ(window.askNumber("Koľko ešte?", 4), 4);
    EXPECT_EQ(window.askText("A meno?", "robot"), "robot");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, testing::HasSubstr("otázka „Koľko ešte?“ nemá odpoveď"));
    EXPECT_THAT(said, testing::HasSubstr("otázka „A meno?“ nemá odpoveď"));
    EXPECT_EQ(window.Run(), 0);
    unsetenv("ROBOT_OUTPUT");
}

TEST(Listening, ACircleEndsWhereItStartedBitForBitAndIsRound) {
    TRobotWindow window(argc, argv, 1000, 1000);
    for (double radius : {1.0, 2.5, 10.0, 50.0, 333.3, 1000.0, 16384.0, -7.0, -400.0})
        for (double heading : {0.0, 17.25, 90.0, 271.5})
            for (double x : {500.0, 0.1, 987.654321}) {
                TRobot r(x, 500.25, heading);
                r.CIRCLE(radius);
                EXPECT_EQ(r.X(), x) << radius << " " << heading;
                EXPECT_EQ(r.Y(), 500.25) << radius << " " << heading;
                EXPECT_EQ(r.H(), heading) << radius << " " << heading;
            }
    // Round: every pixel of a circle of radius 100 lies within a pixel of
    // it, and it goes all round.
    window.clear();
    TRobot r(400, 500, 0);
    r.CIRCLE(100); // to the right: the centre at 500, 500
    const QImage picture = window.image()->picture();
    int pixels = 0;
    std::vector<bool> around(360);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255)) {
                ++pixels;
                const double d = std::hypot(x - 500, y - 500);
                EXPECT_NEAR(d, 100, 1.5) << x << " " << y;
                around[int(std::atan2(y - 500, x - 500) * 180 / M_PI + 360) % 360] = true;
            }
    EXPECT_GT(pixels, 500);
    EXPECT_EQ(std::count(around.begin(), around.end(), true), 360);
}

TEST(Listening, AnArcTurnsByItsAngleAndIsMadeOfTheRobotsOwnSteps) {
    TRobotWindow window(argc, argv, 600, 600);
    TRobot quarter(100, 300, 0);
    quarter.ARC(100, 90); // up and round to the right: ends right of the centre
    EXPECT_NEAR(quarter.X(), 200, 1e-9);
    EXPECT_NEAR(quarter.Y(), 200, 1e-9);
    EXPECT_NEAR(quarter.H(), 90, 1e-9);
    TRobot left(300, 300, 0);
    left.ARC(-50, 180); // to the left: ends 100 to the left, facing down
    EXPECT_NEAR(left.X(), 200, 1e-9);
    EXPECT_NEAR(left.Y(), 300, 1e-9);
    EXPECT_NEAR(left.H(), 180, 1e-9);
    TRobot back(300, 300, 0);
    back.ARC(50, -90); // backward along the same circle
    EXPECT_NEAR(back.X(), 350, 1e-9);
    EXPECT_NEAR(back.Y(), 350, 1e-9);
    EXPECT_NEAR(back.H(), 270, 1e-9);
    TRobot turn(300, 300, 10);
    turn.ARC(0, 90);
    EXPECT_EQ(turn.X(), 300);
    EXPECT_EQ(turn.H(), 100);
    TRobot more(100, 300, 0), once(100, 300, 0);
    more.ARC(100, 360 * 5 + 90);
    once.ARC(100, 90);
    EXPECT_NEAR(more.X(), once.X(), 1e-9);
    EXPECT_NEAR(more.H(), once.H(), 1e-9);
    // A robot of one's own changes them through its FD.
    TCountingRobot counted(300, 300, 0);
    counted.CIRCLE(100);
    EXPECT_GE(counted.steps, 16);
    const int whole = counted.steps;
    counted.ARC(100, 90);
    EXPECT_EQ(counted.steps, whole + (whole + 3) / 4);
}

TEST(Listening, HomeClearTextSizeAndColoursDoWhatTheySay) {
    TRobotWindow window(argc, argv, 300, 200);
    TRobot r(10, 10, 45);
    r.SETPC(RGB(255, 128, 0));
    r.HOME();
    EXPECT_EQ(r.X(), 150);
    EXPECT_EQ(r.Y(), 100);
    EXPECT_EQ(r.H(), 0);
    EXPECT_EQ(at(window, 80, 55), qRgb(255, 128, 0)); // the line home
    r.SETPC(clOlive);
    r.FD(50);
    EXPECT_EQ(at(window, 150, 75), qRgb(128, 128, 0));
    window.clear();
    EXPECT_EQ(inked(window.image()->picture()), 0);
    EXPECT_EQ(r.Y(), 50); // the robots stay
    EXPECT_EQ(r.penColor(), clOlive);
    r.PU();
    r.SETXY(10, 10);
    r.TEXT("H");
    QImage small = window.image()->picture();
    window.clear();
    r.TEXT("H", 60);
    QImage large = window.image()->picture();
    EXPECT_GT(inked(large), 4 * inked(small));
    EXPECT_THROW(r.TEXT("H", 0), std::invalid_argument);
    EXPECT_THROW(r.TEXT("H", 1001), std::invalid_argument);
    for (auto [colour, rgb] : {std::pair{clMaroon, qRgb(128, 0, 0)},
                               {clNavy, qRgb(0, 0, 128)},
                               {clTeal, qRgb(0, 128, 128)},
                               {clFuchsia, qRgb(255, 0, 255)},
                               {clSilver, qRgb(192, 192, 192)},
                               {RGB(1, 2, 3), qRgb(1, 2, 3)},
                               {RGB(-5, 300, 7), qRgb(0, 255, 7)}}) {
        r.SETPC(colour);
        r.SETXY(200, 150);
        r.POINT(5);
        EXPECT_EQ(at(window, 200, 150), rgb);
    }
}

TEST(Listening, TheTimelineWalksWhatTheHandlersDrewAndSaysWhichEventDrewIt) {
    Session session("key Up\nkey Right\nwait 100\nkey c\nkey Up\n");
    TRobotWindow window(argc, argv, 200, 200);
    TRobot r;
    r.FD(10); // the program's own: operation 1
    window.onKey("Up", [&] { r.FD(20); });
    window.onKey("Right", [&] {
        r.RT(90);
        r.FD(30);
    });
    window.onKey("c", [&] { window.clear(); });
    window.onTimer(100, [&] { r.LT(90); });
    std::vector<QImage> pictures;
    closeSoon(window, [&] {
        QWidget* form = window.form();
        QAction* right = timelineAtStart(form);
        ASSERT_TRUE(right);
        std::vector<QString> read;
        for (int k = 1; k <= 6; ++k) {
            right->trigger();
            read.push_back(readout(form));
            pictures.push_back(window.image()->picture());
        }
        const char* events[] = {nullptr,        "kláves Up",      "kláves Right",
                                "kláves Right", "časovač 100 ms", "kláves Up"};
        for (int k = 0; k < 6; ++k) {
            const QString start = QString::fromUtf8("operácia %1 z 6 · ").arg(k + 1);
            EXPECT_TRUE(read[k].startsWith(start)) << read[k].toStdString();
            if (events[k])
                EXPECT_TRUE(read[k].startsWith(start + QString::fromUtf8(events[k]) + " · x "))
                    << read[k].toStdString();
            else
                EXPECT_TRUE(read[k].startsWith(start + "x ")) << read[k].toStdString();
        }
    });
    EXPECT_EQ(window.Run(), 0);
    ASSERT_EQ(pictures.size(), 6u);
    // Before the clearing the lines are there; after it only the last.
    EXPECT_EQ(pictures[4].pixel(100, 85), qRgb(0, 0, 0));
    EXPECT_EQ(pictures[5].pixel(100, 85), qRgb(255, 255, 255));
    EXPECT_EQ(inked(pictures[5]), 20);
    EXPECT_EQ(pictures[5], window.image()->picture());
}

class ListeningEnd : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ListeningEnd, EscapeStopsAHandlerThatNeverReturnsAndTheWindowKeepsItsDrawing) {
    const auto program = [&] {
        TickingClock clock(0.01);
        TRobotWindow window(argc, argv, 200, 200, clock);
        TRobot r;
        window.onKey("Up", [&] {
            for (;;) {
                r.FD(1);
                r.RT(1.7);
            }
        });
        QTimer::singleShot(0, [&] {
            QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
            // Once the handler has run for a second, the window is served:
            // Escape then reaches it.
            QTimer::singleShot(0, [&] {
                QCoreApplication::postEvent(
                    window.form(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                whenHeld(window);
            });
            QCoreApplication::sendEvent(window.image(), &up);
        });
        window.Run();
        std::fprintf(stderr, "the handler returned\n");
    };
    EXPECT_EXIT(program(), ::testing::ExitedWithCode(0),
                "note: Program \u2068listening_tests\u2069 je zastavený klávesom Esc po .+ "
                "operáciách(.|\n)*inked: 1");
}

TEST_F(ListeningEnd, AnErrorInAHandlerIsShownWithTheOperationThatRaisedIt) {
    const auto program = [&] {
        Session session("key Up\n");
        TRobotWindow window(argc, argv, 200, 200);
        TRobot r;
        const double zero = 0;
        window.onKey("Up", [&] {
            r.FD(10);
            r.FD(1 / zero);
        });
        QTimer::singleShot(0, [&] {
            std::fprintf(stderr, "held: %s\n",
                         qPrintable(window.image()->note(TImage::Corner::topLeft)));
            window.form()->close();
        });
        window.Run();
    };
    EXPECT_EXIT(program(), ::testing::ExitedWithCode(1),
                "Program listening_tests zastavila chyba v operácii FD\\(inf\\) \\(2\\. operácia "
                "robota\\)(.|\n)*held: Program \u2068listening_tests\u2069 zastavila chyba");
}

TEST_F(ListeningEnd, TheCloseBoxEndsAHandlerThatNeverReturnsAtOnce) {
    const auto program = [&] {
        Session session("key Up\n");
        TickingClock clock(0.01);
        TRobotWindow window(argc, argv, 200, 200, clock);
        TRobot r;
        window.onKey("Up", [&] {
            QTimer::singleShot(0, [&] { window.form()->close(); });
            for (;;)
                r.FD(1), r.RT(1.7);
        });
        window.Run();
        std::fprintf(stderr, "the handler returned\n");
    };
    EXPECT_EXIT(program(), ::testing::ExitedWithCode(0),
                ::testing::Not(::testing::HasSubstr("returned")));
}

namespace {
// The window's events for a while of the wall's time; or until `done`.
void serveFor(int milliseconds, const std::function<bool()>& done = {}) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done && done()) loop.quit();
    });
    deadline.start(milliseconds);
    poll.start(5);
    loop.exec();
}

} // namespace

TEST(Listening, WalkingTheTimelineHoldsTheHandlersAndTheProgramsClock) {
    SetClock clock;
    TRobotWindow window(argc, argv, 200, 200, clock);
    TRobot r;
    r.FD(10);
    std::vector<std::int64_t> fired;
    window.onTimer(100, [&] {
        fired.push_back(std::int64_t(clock.now * 1000));
        r.RT(10);
    });
    closeSoon(window, [&] {
        QAction* timeline = actionWithKey(window.form(), QKeySequence(Qt::CTRL | Qt::Key_T));
        timeline->trigger();
        ASSERT_TRUE(timeline->isChecked());
        // Ten seconds pass while the timeline is walked: no handler runs.
        clock.now = 10;
        serveFor(300);
        EXPECT_TRUE(fired.empty());
        timeline->trigger();
        ASSERT_FALSE(timeline->isChecked());
        // Closed, the program's clock goes on from where it stood: a
        // quarter of a second later the timer has fired twice, not a
        // hundred times.
        clock.now = 10.25;
        serveFor(10000, [&] { return fired.size() >= 2; });
        serveFor(300);
        EXPECT_EQ(fired.size(), 2u);
    });
    EXPECT_EQ(window.Run(), 0);
}

namespace {
// Counts the area's paints.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

} // namespace

TEST(Listening, AHandlersFrameIsShownWholeAndAtOnceWhateverThePaceBeforeRun) {
    Session session("key Up\nkey Down\n");
    SetClock clock;
    TRobotWindow window(argc, argv, 200, 200, clock);
    window.setPace(Pace::fast);
    TRobot r;
    r.FD(20); // paced: the program's own code
    const int pacedBefore = clock.sleeps;
    EXPECT_GT(pacedBefore, 0);
    window.setPace(Pace::medium);
    Paints paints(window.image());
    std::vector<int> paintsInHandler, sleepsInHandler;
    window.onKey("Up", [&] {
        // A frame of many operations, at once: no paint until it is whole.
        const int before = paints.count, slept = clock.sleeps;
        window.clear();
        for (int i = 0; i < 20000; ++i) {
            r.FD(0.5);
            r.RT(7);
        }
        paintsInHandler.push_back(paints.count - before);
        sleepsInHandler.push_back(clock.sleeps - slept);
    });
    window.onKey("Down", [&] {
        // A handler that asks for its pace is paced.
        const int slept = clock.sleeps;
        window.setPace(Pace::fast);
        r.FD(30);
        sleepsInHandler.push_back(clock.sleeps - slept);
        // Closed once the session is over (a paced drawing serves the
        // window, so not before).
        closeSoon(window);
    });
    EXPECT_EQ(window.Run(), 0);
    EXPECT_EQ(paintsInHandler, std::vector<int>{0});
    ASSERT_EQ(sleepsInHandler.size(), 2u);
    EXPECT_EQ(sleepsInHandler[0], 0);
    EXPECT_GT(sleepsInHandler[1], 0);
}

namespace {
QAction* menuItem(QWidget* form, const QString& text) {
    for (QAction* a : form->findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}
} // namespace

TEST(Listening, AProgramThatDoesNotListenHasNoSessionToSave) {
    TRobotWindow window(argc, argv, 200, 200);
    TRobot r;
    r.FD(10);
    EXPECT_FALSE(menuItem(window.form(), QString::fromUtf8("Uložiť záznam u&dalostí…")));
    closeSoon(window);
    EXPECT_EQ(window.Run(), 0);
}

TEST(Listening, TheMenuSavesTheSessionSoFarAsAScript) {
    QTemporaryDir dir;
    const QString path = dir.filePath("hra.events");
    Session session("key Up\nwait 150\nkey Up\n");
    TRobotWindow window(argc, argv, 200, 200);
    TRobot r;
    window.onKey("Up", [&] { r.FD(10); });
    window.onTimer(100, [&] { r.RT(90); });
    QAction* item = menuItem(window.form(), QString::fromUtf8("Uložiť záznam u&dalostí…"));
    ASSERT_TRUE(item);
    // Offered beside the picture's saves, before "Kopírovať obrázok".
    const QList<QAction*> items =
        item->associatedObjects().isEmpty()
            ? QList<QAction*>()
            : qobject_cast<QWidget*>(item->associatedObjects().first())->actions();
    ASSERT_GE(items.indexOf(item), 0);
    EXPECT_EQ(items.at(items.indexOf(item) + 1)->text(), QString::fromUtf8("&Kopírovať obrázok"));
    closeSoon(window, [&] {
        // The save dialog, answered as a person would.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        item->trigger();
    });
    EXPECT_EQ(window.Run(), 0);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), "key Up\nwait 150\nkey Up\n");
}

namespace {
// The question's small window, while it asks.
QInputDialog* questionShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QInputDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}
} // namespace

// The question as a person answers it in its window, where our users write
// a decimal comma: a text that is no number is asked again, saying why.
TEST(Listening, AQuestionInTheWindowReadsTheUsersCommaAndAsksAgainSayingWhy) {
    setenv("LC_ALL", "sk_SK.UTF-8", 1);
    TRobotWindow window(argc, argv, 200, 200);
    std::vector<QString> asked;
    std::vector<std::string> answers{"dva", "2,5"};
    std::size_t next = 0;
    std::function<void()> answer = [&] {
        auto* dialog = questionShown();
        if (!dialog) return QTimer::singleShot(5, answer);
        asked.push_back(dialog->labelText());
        dialog->setTextValue(QString::fromStdString(answers.at(next++)));
        QMetaObject::invokeMethod(dialog, "accept");
        if (next < answers.size()) QTimer::singleShot(5, answer);
    };
    QTimer::singleShot(0, answer);
    EXPECT_EQ(window.askNumber("Koľko?", 4), 2.5);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], QString::fromUtf8("Koľko?"));
    EXPECT_TRUE(asked[1].startsWith(QString::fromUtf8("Koľko?\n\n„dva“ nie je číslo: napíšte ho "
                                                      "číslicami, napríklad 5 alebo 2,5.")))
        << asked[1].toStdString();
    // Cancelled, the default.
    QTimer::singleShot(0, [&] {
        auto* dialog = questionShown();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->textValue(), "4,5"); // the default, as the user writes it
        dialog->reject();
    });
    EXPECT_EQ(window.askNumber("Ešte?", 4.5), 4.5);
    closeSoon(window);
    EXPECT_EQ(window.Run(), 0);
    unsetenv("LC_ALL");
}
