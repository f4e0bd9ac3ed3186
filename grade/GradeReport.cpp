#include "grade/GradeReport.h"

#include "platform/Conversions.h"

#include <QBuffer>
#include <QByteArray>

#include <map>

namespace {
// What a name or a compiler's message may hold is text, never markup.
QString escaped(const QString& text) {
    return text.toHtmlEscaped().replace('\n', "<br>");
}

QString inlined(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString("<img alt=\"\" src=\"data:image/png;base64,%1\">")
        .arg(QString::fromLatin1(bytes.toBase64()));
}

std::string percent(double share) {
    return fixedPoint(share * 100, 1);
}

QString shares(const InkComparison& ink) {
    return QString::fromUtf8("chýba %1 px (%2 %), navyše %3 px (%4 %)")
        .arg(ink.missing)
        .arg(QString::fromStdString(percent(ink.missingShare())))
        .arg(ink.extra)
        .arg(QString::fromStdString(percent(ink.extraShare())));
}

// Where a picture has ink, with a margin: the pictures of a row are shown
// cut to what both drew, so that a small figure is seen at its own size.
QRect inkBox(const QImage& picture) {
    QRect box;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < rgb.width(); ++x)
            if (isInk(row[x])) {
                if (first < 0) first = x;
                last = x;
            }
        if (first >= 0) box |= QRect(first, y, last - first + 1, 1);
    }
    return box;
}

QRect shownPart(const QImage& reference, const QImage& student) {
    const QRect whole = QRect(QPoint(0, 0), reference.size().expandedTo(student.size()));
    const QRect ink = inkBox(reference) | inkBox(student);
    if (ink.isEmpty()) return whole;
    constexpr int margin = 8;
    return ink.adjusted(-margin, -margin, margin, margin) & whole;
}

QString verdictClass(Verdict v) {
    return v == Verdict::match ? "ok" : v == Verdict::differs ? "diff" : "bad";
}

std::string quoted(const QString& field) {
    QString f = field;
    f.replace('"', "\"\"");
    return ("\"" + f + "\"").toStdString();
}
} // namespace

std::string classPage(const std::vector<Graded>& graded, const QImage& reference,
                      const QString& referenceName) {
    std::map<Verdict, int> counts;
    for (const Graded& g : graded)
        ++counts[g.verdict];
    QString page;
    page += "<!DOCTYPE html>\n<html lang=\"sk\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += QString::fromUtf8("<title>Hodnotenie: %1</title>\n").arg(escaped(referenceName));
    page += "<style>\n"
            "body { font-family: sans-serif; margin: 1.5em; }\n"
            "table { border-collapse: collapse; }\n"
            "td, th { border: 1px solid #bbb; padding: 0.4em; vertical-align: top; }\n"
            "img { max-width: 262px; border: 1px solid #ddd; }\n"
            ".ok { color: #060; font-weight: bold; }\n"
            ".diff { color: #a60; font-weight: bold; }\n"
            ".bad { color: #b00; font-weight: bold; }\n"
            ".note { font-family: monospace; font-size: 0.9em; max-width: 24em; }\n"
            ".legend span { padding: 0 0.4em; }\n"
            "</style>\n</head>\n<body>\n";
    page += QString::fromUtf8("<h1>Hodnotenie triedy: %1</h1>\n").arg(escaped(referenceName));
    page +=
        QString::fromUtf8("<p>Programov: %1.</p>\n<table class=\"summary\">\n").arg(graded.size());
    for (Verdict v : {Verdict::match, Verdict::differs, Verdict::noCompile, Verdict::crashed,
                      Verdict::tooLong, Verdict::tooMuchMemory, Verdict::noRun, Verdict::noPicture})
        if (counts[v])
            page += QString("<tr><td class=\"%1\">%2</td><td>%3</td></tr>\n")
                        .arg(verdictClass(v), escaped(verdictText(v)))
                        .arg(counts[v]);
    page += "</table>\n";
    page += QString::fromUtf8(
        "<p class=\"legend\">Rozdiel: <span style=\"color:#0050ff\">modrá</span> chýba, "
        "<span style=\"color:#ff2020\">červená</span> je navyše, <span "
        "style=\"color:#a020c0\">fialová</span> je nakreslené inou farbou, <span "
        "style=\"color:#888\">sivá</span> sa zhoduje (o pixel vedľa sa ráta ako zhoda).</p>\n");
    page += QString::fromUtf8("<table class=\"class\">\n<tr><th>Žiak</th><th>Výsledok</th>"
                              "<th>Obrázok žiaka</th><th>Vzor</th><th>Rozdiel</th>"
                              "<th>Poznámka</th></tr>\n");
    for (const Graded& g : graded) {
        QString result = escaped(verdictText(g.verdict));
        if (g.verdict == Verdict::differs) result += "<br>" + escaped(shares(g.ink));
        const bool drew = !g.picture.isNull();
        const QRect part = drew ? shownPart(reference, g.picture) : QRect();
        // Cut alike; white beyond a smaller picture's edge.
        auto shown = [&](const QImage& picture) { return inlined(picture.copy(part)); };
        page += QString("<tr><td>%1</td><td class=\"%2\">%3</td><td>%4</td><td>%5</td>"
                        "<td>%6</td><td class=\"note\">%7</td></tr>\n")
                    .arg(escaped(g.name), verdictClass(g.verdict), result,
                         drew ? shown(g.picture) : QString(), drew ? shown(reference) : QString(),
                         drew && !g.ink.difference.isNull() ? shown(g.ink.difference) : QString(),
                         escaped(g.detail));
    }
    page += "</table>\n</body>\n</html>\n";
    return page.toStdString();
}

std::string classTable(const std::vector<Graded>& graded) {
    std::string table = "name,verdict,missing_px,missing_share,extra_px,extra_share,note\r\n";
    for (const Graded& g : graded) {
        const bool compared = g.verdict == Verdict::match || g.verdict == Verdict::differs;
        table += quoted(g.name);
        table += ',';
        table += verdictKey(g.verdict);
        table += ',';
        if (compared) {
            table += std::to_string(g.ink.missing) + "," + fixedPoint(g.ink.missingShare(), 4) +
                     "," + std::to_string(g.ink.extra) + "," + fixedPoint(g.ink.extraShare(), 4);
        } else {
            table += ",,,";
        }
        table += ',';
        table += quoted(g.detail);
        table += "\r\n";
    }
    return table;
}
