#include "view/PaceClock.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {
class SystemClock : public PaceClock {
public:
    SystemClock() { m_clock.start(); }
    double seconds() override { return double(m_clock.nsecsElapsed()) / 1e9; }
    void sleep(double seconds) override {
        QThread::usleep(static_cast<unsigned long>(std::max(0.0, seconds) * 1e6));
    }

private:
    QElapsedTimer m_clock;
};
} // namespace

PaceClock& PaceClock::system() {
    static SystemClock clock;
    return clock;
}
