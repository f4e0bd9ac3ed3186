#include "grade/InkCompare.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb matchedColour = 0xFFB0B0B0, missingColour = 0xFF0050FF, extraColour = 0xFFFF2020,
               bothColour = 0xFFA020C0; // missing, and other ink there

// Both pictures on areas of one size, white where a picture has no pixel.
QImage onArea(const QImage& picture, QSize size) {
    QImage area(size, QImage::Format_RGB32);
    area.fill(white);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), rgb.width(),
                    reinterpret_cast<QRgb*>(area.scanLine(y)));
    return area;
}

// Whether `other` has ink like `colour` at (x, y) or, unless exact, one
// pixel around it.
bool covered(const QImage& other, int x, int y, QRgb colour, bool exact) {
    if (exact) return other.pixel(x, y) == colour;
    for (int dy = -1; dy <= 1; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= other.height()) continue;
        const QRgb* row = reinterpret_cast<const QRgb*>(other.constScanLine(yy));
        for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx;
            if (xx < 0 || xx >= other.width()) continue;
            if (isInk(row[xx]) && likeInk(row[xx], colour)) return true;
        }
    }
    return false;
}
} // namespace

bool isInk(QRgb pixel) {
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 255 - inkTolerance / 2;
}

bool likeInk(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= inkTolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= inkTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= inkTolerance;
}

double InkComparison::missingShare() const {
    const std::uint64_t base = referenceInk ? referenceInk : studentInk;
    return base ? double(missing) / double(base) : 0;
}

double InkComparison::extraShare() const {
    const std::uint64_t base = referenceInk ? referenceInk : studentInk;
    return base ? double(extra) / double(base) : 0;
}

InkComparison compareInk(const QImage& reference, const QImage& student, bool exact) {
    InkComparison result;
    result.sameSize = reference.size() == student.size();
    const QSize size = reference.size().expandedTo(student.size());
    const QImage ref = onArea(reference, size), stu = onArea(student, size);
    result.difference = QImage(size, QImage::Format_RGB32);
    result.difference.fill(white);
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* r = reinterpret_cast<const QRgb*>(ref.constScanLine(y));
        const QRgb* s = reinterpret_cast<const QRgb*>(stu.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(result.difference.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool refInk = isInk(r[x]), stuInk = isInk(s[x]);
            if (refInk) {
                ++result.referenceInk;
                if (covered(stu, x, y, r[x], exact))
                    d[x] = matchedColour;
                else
                    ++result.missing, d[x] = missingColour;
            }
            if (stuInk) {
                ++result.studentInk;
                if (!covered(ref, x, y, s[x], exact))
                    ++result.extra, d[x] = d[x] == missingColour ? bothColour : extraColour;
            }
            // Exact: a pixel of white against another is a difference too.
            if (exact && !refInk && !stuInk && r[x] != s[x]) ++result.extra, d[x] = extraColour;
        }
    }
    return result;
}
