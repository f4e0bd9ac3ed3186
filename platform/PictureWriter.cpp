#include "platform/PictureWriter.h"

#include "platform/Errors.h"
#include "platform/GifFile.h"
#include "platform/OutputFile.h"
#include "platform/PictureFile.h"

namespace {
// A picture alone, as an animation: held two seconds.
constexpr int heldDelay = 200;
} // namespace

void writePicture(PictureKind kind, const PictureSource& source, OutputFile& file) {
    const QImage& picture = source.picture;
    switch (kind) {
    case PictureKind::png:
        return writePng(picture, file);
    case PictureKind::svg:
        if (source.lines) return writeSvg(*source.lines, picture.width(), picture.height(), file);
        return writeSvgPicture(picture, file);
    case PictureKind::gif:
        break;
    }
    GifWriter gif(file, picture.width(), picture.height());
    if (source.frames) {
        while (const std::optional<PictureFrame> frame = source.frames()) {
            if (frame->image.size() == frame->part.size())
                gif.addFrame(frame->image, frame->place, frame->delay);
            else
                gif.addFrame(frame->image, frame->part, frame->delay);
            if (file.failed()) break;
        }
    } else {
        gif.addFrame(picture, picture.rect(), heldDelay);
    }
    gif.finish();
}

void savePicture(PictureKind kind, const PictureSource& source, const std::string& out,
                 const CannotWrite& said) {
    auto cannot = [&](const std::string& reason) {
        return said ? said(reason) : Exception("Cannot write " + out + ": " + reason);
    };
    OutputFile file(out);
    if (!file.create()) throw cannot(file.errorText());
    try {
        writePicture(kind, source, file);
    } catch (const std::runtime_error& error) {
        throw cannot(error.what());
    }
    if (!file.commit()) throw cannot(file.errorText());
}
