#pragma once

#include "platform/Errors.h"
#include "platform/PictureKind.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <string>

class OutputFile;
class SvgLines;

// One frame of an animation: the rectangle `part` of a picture (a picture
// of that part alone, or the whole one it lies in) laid at `place`.
struct PictureFrame {
    QImage image;
    QRect part;
    QPoint place;
    int delay = 0; // hundredths of a second
};

// What is written of a drawing: its picture; for an SVG the lines that
// hold it, or none for an SVG that holds the picture itself; for a GIF its
// frames in turn, or none for the picture alone, held two seconds.
struct PictureSource {
    const QImage& picture;
    const SvgLines* lines = nullptr;
    std::function<std::optional<PictureFrame>()> frames;
};

// Writes the drawing as that kind into a file already created, which the
// caller commits: a failed write is remembered by the file; an encoder's
// own failure throws.
void writePicture(PictureKind kind, const PictureSource& source, OutputFile& file);
// The same into `out`, replaced only once the new file is whole: every
// failure throws what `cannot` makes of the reason, by default
// Exception("Cannot write OUT: the system's reason").
using CannotWrite = std::function<Exception(const std::string& reason)>;
void savePicture(PictureKind kind, const PictureSource& source, const std::string& out,
                 const CannotWrite& cannot = {});
