#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QKeyEvent;

// A key by the name a program listens for it: Qt's portable name ("Left",
// "Space", "F1"), a letter in lower case ("a", whatever Shift), a digit.
// nullopt for a name no key has, or one with a modifier ("Ctrl+A").
std::optional<QString> keyName(const QString& given);
// The name of the key an event pressed; empty for a key without one (a
// modifier alone).
QString keyNameOf(const QKeyEvent& event);

// A session of a listening program, line by line: keys pressed, clicks on
// the area, time passing on the program's clock and answers to its
// questions.
struct SessionEvent {
    enum class Kind { key, click, wait, answer };
    Kind kind = Kind::wait;
    QString text;        // a key's name, an answer
    double x = 0, y = 0; // a click's point on the area
    std::int64_t milliseconds = 0;
    int line = 0; // in the script it was read from
    bool operator==(const SessionEvent&) const = default;
    static SessionEvent of(Kind kind, QString text = QString()) {
        SessionEvent event;
        event.kind = kind;
        event.text = std::move(text);
        return event;
    }
};

// A line of a script that is not a session's, with its number and why.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const QString& reason)
        : std::runtime_error(reason.toStdString()), m_line(line), m_reason(reason) {}
    int line() const { return m_line; }
    const QString& reason() const { return m_reason; }

private:
    int m_line;
    QString m_reason;
};

// The events of a script ("key Left", "click 300 200", "wait 250",
// "answer 7"; `#` at a line's start or after a blank begins a comment,
// blank lines are skipped). Throws ScriptError for the first line that is
// none of these.
std::vector<SessionEvent> readSession(const std::string& text);
// The script of these events, read back as the same events (their lines
// aside); a wait of 0 is left out.
std::string writeSession(const std::vector<SessionEvent>& events);
