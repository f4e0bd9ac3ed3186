#pragma once

#include "program/EventScript.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class PaceClock;
class QTimer;
class TImage;

// What a listening program does when a key is pressed, the area clicked or
// its timer is due, and the program's own clock those events happen on.
//
// The clock is the program's, not the wall's: it stands still before Run()
// and while a handler runs, a script's wait moves it on, and in the window
// it follows the wall's time only where no timer is due. So a session's
// events and the timer's firings come in one order on it, and the same
// events at the same times of that clock (a script, or a recording of the
// window) make the same drawing wherever they are replayed.
class ProgramEvents : public QObject {
public:
    // Runs a handler as the window runs a program's drawing, keeping what
    // it draws under the label of the event that called it.
    using Runner = std::function<void(const QString& label, const std::function<void()>& handler)>;
    explicit ProgramEvents(Runner runner);
    ~ProgramEvents() override;

    void onKey(const QString& name, std::function<void()> handler);
    void onClick(std::function<void(double, double)> handler);
    void onTimer(std::int64_t milliseconds, std::function<void()> handler);
    void stopTimer();

    // An event, handled when the program listens for it (false: nothing
    // was done, as while another handler runs).
    bool key(const QString& name);
    bool click(double x, double y);
    // The program's clock passes so many milliseconds, the timer firing at
    // each of its times on the way.
    void wait(std::int64_t milliseconds);
    // A script's keys, clicks and waits, in order (its answers aside).
    void replay(const std::vector<SessionEvent>& events);
    std::int64_t now() const { return m_now; }
    bool inHandler() const { return m_running > 0; }

    // The window's part: keys and left clicks on the area, and the timer
    // on the clock's time, from now until stopped (Run() returning).
    void listen(TImage& image, PaceClock& clock);
    void stopListening();
    // While held (the timeline walked, a file written) no handler is
    // called and the program's clock stands still; released, it goes on
    // from where it stood.
    void hold(bool held);
    // The window's timer is due: the program's timer fires once if its
    // time has come on the wall's clock, else the program's clock follows
    // the wall's.
    void tick();

    // Answers given ahead (by a script), each taken by the next question.
    void giveAnswers(std::deque<SessionEvent> answers) { m_answers = std::move(answers); }
    std::optional<SessionEvent> takeAnswer();
    const std::deque<SessionEvent>& answersLeft() const { return m_answers; }

    // What was done from now on, as a script: every handled key and click,
    // the time between them and every answer given.
    void record() { m_recording = true; }
    bool recording() const { return m_recording; }
    void recordAnswer(const QString& text);
    // The events recorded, up to the clock's time now.
    std::vector<SessionEvent> recorded() const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void run(const QString& label, const std::function<void()>& handler);
    void fire();
    void schedule();
    std::int64_t wallMilliseconds() const; // the clock's, unshifted
    std::int64_t wallNow() const;          // on the program's clock
    SessionEvent waitSinceRecorded() const;
    void catchUp();
    void recordEvent(SessionEvent event);

    Runner m_runner;
    std::map<QString, std::function<void()>> m_keys;
    std::function<void(double, double)> m_click;
    std::function<void()> m_timer;
    std::int64_t m_period = 0, m_due = 0;
    std::int64_t m_now = 0;
    int m_running = 0;
    std::deque<SessionEvent> m_answers;
    bool m_recording = false;
    std::vector<SessionEvent> m_recorded;
    std::int64_t m_recordedAt = 0;
    // While listening in the window.
    TImage* m_image = nullptr;
    PaceClock* m_clock = nullptr;
    QTimer* m_ticker = nullptr;
    std::int64_t m_origin = 0; // the wall's milliseconds at the program clock's 0
    bool m_held = false;
};
