// A listening program's events on its own clock: the timer fires at each of
// its times as the clock passes, keys and clicks reach their handlers one
// at a time, and a session the window recorded, replayed, calls the same
// handlers at the same times of that clock.
#include "TestClock.h"
#include "api/forms.h"
#include "program/ProgramEvents.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// What the handlers were called for, and when on the program's clock.
struct Trace {
    std::vector<std::pair<QString, std::int64_t>> calls;
    ProgramEvents* events = nullptr;
    ProgramEvents::Runner runner() {
        return [this](const QString& label, const std::function<void()>& handler) {
            calls.emplace_back(label, events->now());
            handler();
        };
    }
};

using Calls = std::vector<std::pair<QString, std::int64_t>>;

QString timer(std::int64_t at) {
    return QString::fromUtf8("časovač %1 ms").arg(at);
}
} // namespace

TEST(ProgramEvents, TheTimerFiresAtEachOfItsTimesAsTheClockPasses) {
    Trace trace;
    ProgramEvents events(trace.runner());
    trace.events = &events;
    int fired = 0;
    events.onTimer(100, [&] { ++fired; });
    events.wait(99);
    EXPECT_EQ(fired, 0);
    events.wait(151);
    EXPECT_EQ(events.now(), 250);
    events.wait(50);
    EXPECT_EQ(trace.calls, (Calls{{timer(100), 100}, {timer(200), 200}, {timer(300), 300}}));
    events.stopTimer();
    events.wait(1000);
    EXPECT_EQ(fired, 3);
}

TEST(ProgramEvents, AHandlerMayStopOrReplaceTheTimerAndItsPeriodRunsFromThen) {
    Trace trace;
    ProgramEvents events(trace.runner());
    trace.events = &events;
    int slow = 0;
    events.onTimer(100, [&] {
        // After its second firing, every 300 ms from then; stopped after
        // two of those.
        events.onTimer(300, [&] {
            if (++slow == 2) events.stopTimer();
        });
    });
    events.wait(2000);
    EXPECT_EQ(trace.calls, (Calls{{timer(100), 100}, {timer(400), 400}, {timer(700), 700}}));
}

TEST(ProgramEvents, KeysAndClicksReachTheirHandlersOneAtATime) {
    Trace trace;
    ProgramEvents events(trace.runner());
    trace.events = &events;
    std::vector<std::string> done;
    EXPECT_FALSE(events.key("Left")); // nobody listens yet
    events.onKey("Left", [&] {
        done.push_back("left");
        // A handler that replaces itself finishes as it began; another
        // event while it runs is not handled.
        events.onKey("Left", [&] { done.push_back("new left"); });
        EXPECT_FALSE(events.key("Up"));
    });
    events.onKey("Up", [&] { done.push_back("up"); });
    events.onClick([&](double x, double y) {
        done.push_back("click " + std::to_string(int(x)) + " " + std::to_string(int(y)));
    });
    EXPECT_TRUE(events.key("Left"));
    EXPECT_TRUE(events.key("Left"));
    EXPECT_FALSE(events.key("Right"));
    EXPECT_TRUE(events.click(30, 40));
    events.onKey("Up", nullptr);
    EXPECT_FALSE(events.key("Up"));
    EXPECT_EQ(done, (std::vector<std::string>{"left", "new left", "click 30 40"}));
    EXPECT_EQ(trace.calls.front().first, QString::fromUtf8("kláves Left"));
    EXPECT_EQ(trace.calls.back().first, QString::fromUtf8("kliknutie x 30 y 40"));
}

TEST(ProgramEvents, AScriptsEventsComeInItsOrderItsAnswersTakenOneAQuestion) {
    Trace trace;
    ProgramEvents events(trace.runner());
    trace.events = &events;
    events.onKey("Up", [] {});
    events.onTimer(100, [] {});
    const std::vector<SessionEvent> script =
        readSession("key Up\nwait 150\nanswer 7\nkey Up\nanswer x\nwait 50\n");
    std::deque<SessionEvent> answers;
    for (const SessionEvent& e : script)
        if (e.kind == SessionEvent::Kind::answer) answers.push_back(e);
    events.giveAnswers(answers);
    events.replay(script);
    const QString up = QString::fromUtf8("kláves Up");
    EXPECT_EQ(trace.calls, (Calls{{up, 0}, {timer(100), 100}, {up, 150}, {timer(200), 200}}));
    EXPECT_EQ(events.takeAnswer()->text, "7");
    EXPECT_EQ(events.takeAnswer()->line, 5);
    EXPECT_FALSE(events.takeAnswer());
}

// In the window the wall's clock runs on its own, ticks come late or early
// and a handler may take longer than the timer's period; whatever happened,
// the session recorded and replayed calls the same handlers at the same
// times of the program's clock, and so draws the same.
TEST(ProgramEvents, ASessionRecordedInTheWindowReplaysExactly) {
    struct Step {
        double wall;      // seconds, when it happens
        const char* what; // "tick", a key's name, "click", "answer"
        double handlerTakes = 0;
    };
    const std::vector<std::vector<Step>> sessions{
        {{0.05, "tick"},
         {0.1, "tick"},
         {0.13, "Up"},
         {0.21, "tick"},
         {0.35, "tick"},
         {0.36, "click"},
         {0.5, "tick"},
         {0.9, "Up"},
         {1.2, "tick"}},
        // Ticks late, a slow handler, keys while the timer is overdue.
        {{0.42, "Up", 0.3},
         {0.75, "tick", 0.25},
         {0.76, "Up"},
         {0.77, "tick"},
         {0.78, "answer"},
         {0.79, "tick"},
         {3.0, "click"},
         {3.5, "tick"}},
        // No tick at all: only the keys' times count.
        {{0.2, "Up"}, {0.4, "click"}, {2.0, "Up"}},
    };
    for (std::size_t s = 0; s < sessions.size(); ++s) {
        TestClock wall;
        TImage image;
        image.resize(200, 200);
        Trace live;
        ProgramEvents events(live.runner());
        live.events = &events;
        events.record();
        auto setUp = [&wall](ProgramEvents& on, double* slowFor) {
            on.onKey("Up", [&wall, slowFor] { wall.now += *slowFor; });
            on.onClick([&wall, slowFor](double, double) { wall.now += *slowFor; });
            on.onTimer(100, [&wall, slowFor] { wall.now += *slowFor; });
        };
        double slowFor = 0;
        setUp(events, &slowFor);
        wall.now = 0;
        events.listen(image, wall);
        for (const Step& step : sessions[s]) {
            wall.now = std::max(wall.now, step.wall);
            slowFor = step.handlerTakes;
            const std::string what = step.what;
            if (what == "tick") {
                events.tick();
            } else if (what == "click") {
                QMouseEvent press(QEvent::MouseButtonPress, image.toWidget({12, 34}),
                                  image.mapToGlobal(image.toWidget({12, 34})), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&image, &press);
            } else if (what == "answer") {
                events.recordAnswer("5");
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
                QCoreApplication::sendEvent(&image, &press);
            }
        }
        wall.now += 0.07;
        events.stopListening();
        const std::string recorded = writeSession(events.recorded());

        Trace replayed;
        ProgramEvents again(replayed.runner());
        replayed.events = &again;
        double none = 0;
        setUp(again, &none);
        again.replay(readSession(recorded));
        EXPECT_EQ(replayed.calls, live.calls) << "session " << s << ":\n" << recorded;
        EXPECT_EQ(again.now(), events.now()) << s;
        EXPECT_GE(live.calls.size(), sessions[s].size() / 2) << s;
    }
}
