#pragma once

#include <QImage>

#include <string>

class OutputFile;
class SvgLines;

// Pictures written through OutputFile: the target is replaced only once the
// new file is whole and on the disk, so a failure leaves any old one as it
// was. Every failure throws Exception("Cannot write OUT: the system's reason").
void savePng(const QImage& picture, const std::string& out);
void saveSvg(const SvgLines& lines, int width, int height, const std::string& out);

// The same into a file already created, which the caller commits: a failed
// write is remembered by the file; an encoder's own failure throws.
void writePng(const QImage& picture, OutputFile& file);
void writeSvg(const SvgLines& lines, int width, int height, OutputFile& file);
// An SVG that holds the picture itself, pixel for pixel, for a drawing that
// is more than lines (dots, texts, fills, colours).
void writeSvgPicture(const QImage& picture, OutputFile& file);
