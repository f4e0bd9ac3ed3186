#include "mainwindow/PassNotes.h"

#include "pass/DrawingPass.h"
#include "platform/Errors.h"
#include "platform/ShownName.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include <algorithm>

QString fileShown(const std::string& path) {
    return shownName(QFileInfo(QString::fromStdString(path)).fileName());
}

QString fileTip(const std::string& path) {
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    return shownName(name) == wholeName(name) ? QString() : wholeName(name);
}

namespace {
// "1 malé písmeno", "3 malé písmená", "5 malých písmen".
QString lowerLetters(std::uint64_t n) {
    const char* words = n == 1             ? "malé písmeno"
                        : n >= 2 && n <= 4 ? "malé písmená"
                                           : "malých písmen";
    return QString("%1 %2").arg(n).arg(QString::fromUtf8(words));
}

// " na riadku N" of a byte of a regular file, or nothing when it cannot be
// read again (a pipe is never read twice).
QString onLine(const std::string& file, std::int64_t offset, bool regular) {
    if (!regular || offset < 0) return QString();
    try {
        return QString(" na riadku %1").arg(lineOfOffset(file, std::uint64_t(offset)));
    } catch (const EInOutError&) {
        return QString();
    }
}

// The rectangle of the picture's pixels that are not the paper's.
QRect inkedBounds(const QImage& picture, QRgb paper) {
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (row[x] != paper) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

QString passExplained(const PassResult& result, const std::string& file, const QImage& picture,
                      QRgb paper, std::size_t linePoints) {
    const QString name = fileShown(file);
    QStringList notes;
    if (result.drawn.steps == 0) {
        QString note =
            QString("V súbore „%1“ nie je žiadny príkaz F, preto sa nič nenakreslilo.").arg(name);
        if (result.drawn.lowerCase)
            note += " Príkazy sú iba veľké písmená F, L a R; malé f, l a r robot preskakuje.";
        notes << note;
    } else if (linePoints == 0) {
        // The lines kept for SVG are those that reach the area: none did.
        // From a start on the area, every one stayed in its first pixel.
        const bool startedOnArea = result.start.x >= 0 && result.start.x < picture.width() &&
                                   result.start.y >= 0 && result.start.y < picture.height();
        notes << (startedOnArea
                      ? QString("Obrázok zo súboru „%1“ je menší ako jeden pixel, preto sa nič "
                                "nenakreslilo.")
                            .arg(name)
                      : QString("Obrázok zo súboru „%1“ je celý mimo plochy.").arg(name));
    } else if (result.calibrated) {
        // A file made for other turns comes out as a knot of a few pixels.
        const QRect ink = inkedBounds(picture, paper);
        if (!ink.isEmpty() && ink.width() <= fewPixels && ink.height() <= fewPixels)
            notes << QString("Obrázok zo súboru „%1“ má len pár pixelov: automatický režim otáča "
                             "o stotiny stupňa. Súbor urobený pre iné uhly nakreslí "
                             "„manuálne nastavenie“ s jeho krokom a uhlami.")
                         .arg(name);
    }
    const bool regular = result.stamp.valid();
    if (result.drawn.steps > 0 && result.drawn.lowerLetters > 0)
        notes << QString("V súbore „%1“ je %2 f, l alebo r (prvé%3); robot ich preskakuje: "
                         "príkazy sú iba veľké písmená F, L a R.")
                     .arg(name, lowerLetters(result.drawn.lowerLetters),
                          onLine(file, result.drawn.firstLower, regular));
    if (result.drawn.firstInWord >= 0)
        notes << QString("V súbore „%1“ je aj text: veľké F, L a R v slovách sú tiež príkazy "
                         "(prvé%2).")
                     .arg(name, onLine(file, result.drawn.firstInWord, regular));
    return notes.join(' ');
}
