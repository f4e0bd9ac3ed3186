#include "platform/PictureFile.h"

#include "platform/Errors.h"
#include "platform/OutputFile.h"
#include "platform/SvgLines.h"

#include <QImageWriter>

namespace {
[[noreturn]] void cannotWrite(const std::string& out, const std::string& reason) {
    throw Exception("Cannot write " + out + ": " + reason);
}
} // namespace

// The picture is encoded straight into the output.
void savePng(const QImage& picture, const std::string& out) {
    OutputFile file(out);
    if (!file.create()) cannotWrite(out, file.errorText());
    QImageWriter writer(&file, "PNG");
    if (!writer.write(picture) && !file.failed())
        cannotWrite(out, writer.errorString().toStdString());
    if (!file.commit()) cannotWrite(out, file.errorText());
}

void saveSvg(const SvgLines& lines, int width, int height, const std::string& out) {
    OutputFile file(out);
    if (!file.create()) cannotWrite(out, file.errorText());
    // Written as it is made, a part at a time.
    lines.write(width, height, [&file](const std::string& part) {
        if (!file.failed()) file.write(part.data(), qint64(part.size()));
    });
    if (!file.commit()) cannotWrite(out, file.errorText());
}
