#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QSlider;
struct RobotPlace;

// The robot's state after a letter, as the timeline reads it out, in the
// user's decimal separator, with the letter's line and column when they are
// known: "písmeno 12 345 z 188 325 · riadok 4, stĺpec 17 · x 524,0 ·
// y 330,0 · smer 90,0°".
// A program's drawing is read out by its robot operations: "operácia 12 z 40 · ...".
// An operation a listening program's handler drew says the event that called
// it: "operácia 120 z 480 · kláves Left · x ...".
QString robotReadout(const RobotPlace& place, std::uint64_t letters, bool operations = false,
                     const QString& event = QString());

// The timeline over the bottom edge of the drawing area, never part of its
// picture: where the robot is (the readout) and a handle over the letters
// of the file, which a person drags.
class TimelineBar : public QWidget {
    Q_OBJECT
public:
    explicit TimelineBar(QWidget* area);
    static constexpr int barHeight = 30;

    // The letters the handle runs over, 0 to letters.
    void setLetters(std::uint64_t letters);
    std::uint64_t letters() const { return m_letters; }
    // The handle runs over a program's operations instead of a file's letters.
    void countOperations();
    // Where the handle stands and what the readout says; no signal.
    void setPlace(const RobotPlace& place);
    // The event that drew each operation, for the readout; none by default.
    void setEventOf(std::function<QString(std::uint64_t operation)> eventOf) {
        m_eventOf = std::move(eventOf);
    }
    std::uint64_t letter() const { return m_letter; }
    QString readout() const;
    QSlider* handle() const { return m_slider; }
    // Along the area's bottom edge.
    void place();

protected:
    // The area resized: the bar with it.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The person moved the handle to this letter.
    void moved(std::uint64_t letter);

private:
    std::uint64_t letterAt(int value) const;
    int valueAt(std::uint64_t letter) const;

    QLabel* m_readout;
    QSlider* m_slider;
    std::uint64_t m_letters = 0, m_letter = 0;
    bool m_setting = false;
    bool m_operations = false;
    std::function<QString(std::uint64_t)> m_eventOf;
};
