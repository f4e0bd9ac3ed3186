#include "platform/ShownName.h"

#include <QStringList>

namespace {
constexpr char32_t isolateStart = 0x2068; // FIRST STRONG ISOLATE
constexpr char32_t isolateEnd = 0x2069;   // POP DIRECTIONAL ISOLATE

bool directionMark(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// The name's characters, each as it is shown.
QStringList shownCharacters(const QString& name) {
    QStringList out;
    for (const char32_t c : name.toUcs4()) {
        if (c == '\n')
            out << "\\n";
        else if (c == '\t')
            out << "\\t";
        else if (c == '\r')
            out << "\\r";
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || directionMark(c))
            out << QString("\\u%1").arg(uint(c), 4, 16, QChar('0')).toUpper().replace("\\U", "\\u");
        else
            out << QString::fromUcs4(&c, 1);
    }
    return out;
}

QString isolated(const QString& text) {
    return QString::fromUcs4(&isolateStart, 1) + text + QString::fromUcs4(&isolateEnd, 1);
}
} // namespace

QString shownName(const QString& name, int longest) {
    const QStringList characters = shownCharacters(name);
    if (characters.size() <= longest) return isolated(characters.join(QString()));
    const int head = (longest - 1) / 2, tail = longest - 1 - head;
    return isolated(characters.mid(0, head).join(QString()) + QString::fromUtf8("…") +
                    characters.mid(characters.size() - tail).join(QString()));
}

QString wholeName(const QString& name) {
    return isolated(shownCharacters(name).join(QString()));
}

QString grouped(std::uint64_t n) {
    QString digits = QString::number(n);
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QChar(0x00A0));
    return digits;
}

QString withoutIsolates(QString text) {
    return text.remove(QString::fromUcs4(&isolateStart, 1))
        .remove(QString::fromUcs4(&isolateEnd, 1));
}
