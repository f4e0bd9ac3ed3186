#include "program/EventScript.h"

#include "platform/Arguments.h"
#include "platform/Conversions.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QStringList>

namespace {
QString nameOfKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar('a' + (key - Qt::Key_A)));
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

QString numberText(double value) {
    return QString::fromStdString(shortestDecimal(value));
}

std::optional<double> number(const QString& text) {
    return readDecimal(text.toStdString());
}

// What is left of a line once its comment is cut off.
QString withoutComment(const QString& line) {
    for (int i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1].isSpace())) return line.left(i);
    return line;
}
} // namespace

std::optional<QString> keyName(const QString& given) {
    const QString name = given.trimmed();
    if (name.isEmpty() || name.contains(' ')) return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    if (sequence.count() != 1) return std::nullopt;
    const QKeyCombination combination = sequence[0];
    if (combination.keyboardModifiers() != Qt::NoModifier) return std::nullopt;
    const int key = combination.key();
    if (key == 0 || key == Qt::Key_unknown || (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock))
        return std::nullopt;
    return nameOfKey(key);
}

QString keyNameOf(const QKeyEvent& event) {
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown || (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock))
        return QString();
    return nameOfKey(key);
}

std::vector<SessionEvent> readSession(const std::string& text) {
    std::vector<SessionEvent> events;
    const QStringList lines = QString::fromUtf8(text.data(), qsizetype(text.size())).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString content = withoutComment(lines[i]).trimmed();
        if (content.isEmpty()) continue;
        static const QRegularExpression blanks("\\s+");
        const QString word = content.split(blanks).first();
        const QString rest = content.mid(word.size()).trimmed();
        const QStringList parts = rest.split(blanks, Qt::SkipEmptyParts);
        SessionEvent event;
        event.line = line;
        if (word == "key") {
            event.kind = SessionEvent::Kind::key;
            if (parts.size() != 1)
                throw ScriptError(line, QString::fromUtf8("za „key“ patrí názov jedného klávesu, "
                                                          "napríklad key Left"));
            const std::optional<QString> name = keyName(parts[0]);
            if (!name)
                throw ScriptError(line, QString::fromUtf8("„%1“ nie je názov klávesu (píše sa "
                                                          "ako Left, Up, Space, a, F1)")
                                            .arg(parts[0]));
            event.text = *name;
        } else if (word == "click") {
            event.kind = SessionEvent::Kind::click;
            const std::optional<double> x = parts.size() == 2 ? number(parts[0]) : std::nullopt;
            const std::optional<double> y = parts.size() == 2 ? number(parts[1]) : std::nullopt;
            if (!x || !y)
                throw ScriptError(line, QString::fromUtf8("za „click“ patria dve čísla s bodkou, "
                                                          "x a y bodu plochy, napríklad "
                                                          "click 300 200"));
            event.x = *x, event.y = *y;
        } else if (word == "wait") {
            event.kind = SessionEvent::Kind::wait;
            // A year of the program's clock is more than any session.
            constexpr long long longest = 366LL * 24 * 3600 * 1000;
            const std::optional<long long> ms =
                parts.size() == 1 ? wholeArgument(parts[0].toStdString(), longest) : std::nullopt;
            if (!ms)
                throw ScriptError(line, QString::fromUtf8("za „wait“ patrí počet milisekúnd, "
                                                          "celé číslo od 0, napríklad wait 250"));
            event.milliseconds = *ms;
        } else if (word == "answer") {
            event.kind = SessionEvent::Kind::answer;
            event.text = rest;
        } else {
            throw ScriptError(line, QString::fromUtf8("„%1“ nie je udalosť: riadok začína "
                                                      "slovom key, click, wait alebo answer")
                                        .arg(word));
        }
        events.push_back(std::move(event));
    }
    return events;
}

std::string writeSession(const std::vector<SessionEvent>& events) {
    QString out;
    for (const SessionEvent& e : events) {
        switch (e.kind) {
        case SessionEvent::Kind::key:
            out += "key " + e.text + "\n";
            break;
        case SessionEvent::Kind::click:
            out += "click " + numberText(e.x) + " " + numberText(e.y) + "\n";
            break;
        case SessionEvent::Kind::wait:
            if (e.milliseconds > 0) out += "wait " + QString::number(e.milliseconds) + "\n";
            break;
        case SessionEvent::Kind::answer:
            out += "answer " + e.text + "\n";
            break;
        }
    }
    return out.toStdString();
}
