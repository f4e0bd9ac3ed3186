#pragma once

#include <QImage>

#include <cstdint>

// A student's picture against the reference, by ink (every pixel that is
// not white): a pixel of ink matches when a pixel of the other picture
// within one pixel (the eight around it, or itself) has ink of a like
// colour. So a drawing shifted by a pixel, or drawn in another order,
// matches; a wrong angle, another colour or a wider pen does not.
struct InkComparison {
    std::uint64_t referenceInk = 0, studentInk = 0;
    // The reference's ink the student's does not cover, and the other way.
    std::uint64_t missing = 0, extra = 0;
    bool sameSize = true;
    // The two over each other: matched ink grey, missing ink blue, extra
    // ink red, violet where ink is missing and other ink is there instead
    // (another colour), on white; the size of the larger of the two.
    QImage difference;

    bool matches() const { return sameSize && missing == 0 && extra == 0; }
    // As shares of the reference's ink (of the student's, where the
    // reference has none).
    double missingShare() const;
    double extraShare() const;
};

// Exact: only equal pixels match, and the sizes must be equal.
InkComparison compareInk(const QImage& reference, const QImage& student, bool exact = false);

// Whether a pixel counts as ink, and whether two inks are of a like colour
// (each of red, green and blue within this much): the antialiased edge of
// a text is its colour still, red is not black.
constexpr int inkTolerance = 48;
bool isInk(QRgb pixel);
bool likeInk(QRgb a, QRgb b);
