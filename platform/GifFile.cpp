/*
 * Encodes pictures as an animated GIF through giflib, streaming the bytes into an OutputFile. The
 * constructor writes the screen header and the loop extension, each addFrame goes through write to
 * add one image, and finish closes the stream. No frame can follow finish, since the giflib handle
 * is gone by then. Write failures stay in the OutputFile instead of passing through giflib, so
 * check and finish ask it before looking at giflib's own status.
 */
#include "platform/GifFile.h"

#include "platform/OutputFile.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {
// giflib is told every write went well: the file remembers a failure,
// which the writer reports with the system's reason.
int writeBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* file = static_cast<OutputFile*>(gif->UserData);
    // After a first failure the later bytes are dropped, so the file keeps the reason of that
    // first failure.
    if (!file->failed()) file->write(reinterpret_cast<const char*>(bytes), std::size_t(count));
    return count;
}

[[noreturn]] void fail(int error) {
    const char* text = GifErrorString(error);
    throw std::runtime_error(std::string("GIF: ") + (text ? text : "write failed"));
}
} // namespace

struct GifWriter::Gif {
    OutputFile& output;
    GifFileType* file = nullptr;
    std::vector<GifByteType> line;
    // Closed however the writer ends, a throwing constructor too.
    ~Gif() {
        int error = 0;
        if (file) EGifCloseFile(file, &error);
    }
    // The file's own reason first: giflib only knows that a write failed.
    void check(int status) const {
        if (output.failed()) throw std::runtime_error(output.errorText());
        if (status == GIF_ERROR) fail(file->Error);
    }
};

GifWriter::GifWriter(OutputFile& file, int width, int height)
    : m_gif(new Gif{file, nullptr, {}}), m_file(file) {
    int error = 0;
    m_gif->file = EGifOpen(&file, writeBytes, &error);
    if (!m_gif->file) fail(error);
    EGifSetGifVersion(m_gif->file, true);
    // No global colour table is given (nullptr), so each frame has to bring its own.
    m_gif->check(EGifPutScreenDesc(m_gif->file, width, height, 8, 0, nullptr));
    // Netscape's loop extension: 0 repeats for ever.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    m_gif->check(EGifPutExtensionLeader(m_gif->file, APPLICATION_EXT_FUNC_CODE));
    // 11 is the length of the text without its terminating null.
    m_gif->check(EGifPutExtensionBlock(m_gif->file, 11, netscape));
    m_gif->check(EGifPutExtensionBlock(m_gif->file, 3, loop));
    m_gif->check(EGifPutExtensionTrailer(m_gif->file));
}

GifWriter::~GifWriter() = default;

void GifWriter::addFrame(const QImage& part, const QPoint& place, int delay) {
    write(part, part.rect(), place, delay);
}

void GifWriter::addFrame(const QImage& picture, const QRect& part, int delay) {
    write(picture, part, part.topLeft(), delay);
}

// Read twice, a row at a time: once for the colour table the frame's
// header needs first, once for the rows themselves.
void GifWriter::write(const QImage& picture, const QRect& part, const QPoint& place, int delay) {
    // Rows are read below as 32-bit QRgb values, so any other format is converted first; these two
    // formats are only shared, not copied.
    const QImage image =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    const QRect rect = part.intersected(image.rect());
    if (rect.isEmpty()) throw std::runtime_error("GIF: an empty frame");
    // The part's colours, in the order met: a line drawing has two.
    std::vector<QRgb> colours;
    QRgb last = 0;
    GifByteType lastIndex = 0;
    bool any = false;
    // Gives a colour's place in the table, adding it when new. Alpha is forced to opaque, so
    // pixels that differ only in alpha share one entry. The last colour is remembered because
    // neighbouring pixels are often equal, which saves the search. The second pass meets only
    // colours the first has entered, so the table no longer grows once the header is written.
    auto indexOf = [&](QRgb c) {
        c |= 0xff000000u;
        if (!any || c != last) {
            auto found = std::find(colours.begin(), colours.end(), c);
            if (found == colours.end()) {
                // Thrown during the first pass, before any byte of this frame has gone to giflib.
                if (colours.size() == 256)
                    throw std::runtime_error("GIF: a frame has more than 256 colours");
                colours.push_back(c);
                found = colours.end() - 1;
            }
            last = c, any = true;
            lastIndex = GifByteType(found - colours.begin());
        }
        return lastIndex;
    };
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x)
            indexOf(row[x]);
    }
    // giflib takes only tables whose size is a power of two: 5 colours need 3 bits, a table of 8.
    // One colour would give 0 bits, so at least 1 is used.
    const int bits = std::max(1, GifBitSize(int(colours.size())));
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) throw std::runtime_error("GIF: out of memory");
    for (std::size_t i = 0; i < colours.size(); ++i)
        map->Colors[i] = {GifByteType(qRed(colours[i])), GifByteType(qGreen(colours[i])),
                          GifByteType(qBlue(colours[i]))};
    GraphicsControlBlock control{};
    // The frame stays on the screen, so the next one needs to hold only what changes.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const int length = EGifGCBToExtension(&control, extension);
    int status = EGifPutExtension(m_gif->file, GRAPHICS_EXT_FUNC_CODE, length, extension);
    if (status != GIF_ERROR)
        status = EGifPutImageDesc(m_gif->file, place.x(), place.y(), rect.width(), rect.height(),
                                  false, map);
    // Freed before the check, which may throw; giflib has made its own copy of the table.
    GifFreeMapObject(map);
    m_gif->check(status);
    // The row buffer lives in Gif and is reused from frame to frame.
    auto& line = m_gif->line;
    line.resize(std::size_t(rect.width()));
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x)
            line[std::size_t(x - rect.left())] = indexOf(row[x]);
        m_gif->check(EGifPutLine(m_gif->file, line.data(), rect.width()));
    }
}

void GifWriter::finish() {
    int error = 0;
    // The handle is taken out first, because EGifCloseFile frees it even when it fails; Gif's
    // destructor then finds null and does not close it again.
    GifFileType* file = std::exchange(m_gif->file, nullptr);
    const int status = EGifCloseFile(file, &error);
    if (m_file.failed()) throw std::runtime_error(m_file.errorText());
    // The handle is already freed, so the reason comes from error and not, as in check, from the
    // handle.
    if (status == GIF_ERROR) fail(error);
}
