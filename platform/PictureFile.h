#pragma once

#include <QImage>

#include <string>

class SvgLines;

// Pictures written through OutputFile: the target is replaced only once the
// new file is whole and on the disk, so a failure leaves any old one as it
// was. Every failure throws Exception("Cannot write OUT: the system's reason").
void savePng(const QImage& picture, const std::string& out);
void saveSvg(const SvgLines& lines, int width, int height, const std::string& out);
