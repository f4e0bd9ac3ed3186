// The robot library as a program of one's own uses it: its public headers
// alone, linked against the shared library. Each test runs in a process of
// its own, as a program has one window.
#include <robot/robot.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <array>
#include <functional>
#include <string>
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

QAction* actionWithKey(QWidget* window, const QKeySequence& key) {
    for (QAction* a : window->findChildren<QAction*>())
        if (a->shortcuts().contains(key)) return a;
    return nullptr;
}

// A square of side 100 from the centre of a 200 x 200 area.
void square(TRobot& robot) {
    for (int i = 0; i < 4; ++i) {
        robot.FD(100);
        robot.RT(90);
    }
}

QRgb at(const TRobotWindow& window, int x, int y) {
    return window.image()->picture().pixel(x, y);
}
} // namespace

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
        QAction* timeline = actionWithKey(form, QKeySequence(Qt::CTRL | Qt::Key_T));
        ASSERT_TRUE(timeline && timeline->isEnabled());
        timeline->trigger();
        QAction* home = actionWithKey(form, QKeySequence(Qt::Key_Home));
        QAction* right = actionWithKey(form, QKeySequence(Qt::Key_Right));
        ASSERT_TRUE(home && right);
        home->trigger();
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
                    .startsWith("Program: library_tests · medzerník pozastaví"))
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

TEST(Library, EscapeDrawsTheRestAtOnceAndTheProgramRunsOn) {
    TestClock clock;
    TRobotWindow window(argc, argv, 200, 200, clock);
    window.setPace(Pace::slow);
    clock.plan = {{2.5, [&] { press(window.form(), Qt::Key_Escape); }}};
    TRobot robot(50, 150, 0);
    square(robot);
    const double stopped = clock.now;
    EXPECT_LT(stopped, 2.7);
    robot.FD(50); // after the stop, at once
    EXPECT_EQ(clock.now, stopped);
    for (auto [x, y] :
         {std::pair{50, 100}, std::pair{100, 50}, std::pair{150, 100}, std::pair{100, 150}})
        EXPECT_EQ(at(window, x, y), qRgb(0, 0, 0)) << x << "," << y;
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

TEST(Library, TheCloseBoxDuringAPacedDrawingEndsTheProgramsWindow) {
    TestClock clock;
    TRobotWindow window(argc, argv, 200, 200, clock);
    window.setPace(Pace::medium);
    clock.plan = {{0.2, [&] { window.form()->close(); }}};
    TRobot robot(50, 150, 0);
    square(robot);
    robot.FD(10);
    EXPECT_LT(clock.now, 0.3);
    EXPECT_EQ(at(window, 100, 150), qRgb(0, 0, 0)); // the last side, drawn at once
    EXPECT_EQ(window.Run(), 0);                     // at once: the window is closed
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
