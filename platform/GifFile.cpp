#include "platform/GifFile.h"

#include "platform/OutputFile.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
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

namespace {
// A frame of more than 256 colours, reduced to a palette of 256 by
// libimagequant: its colours and, row by row, each pixel's index.
class Quantised {
public:
    Quantised(const QImage& image, const QRect& rect) : m_image(image), m_rect(rect) {
        m_attr = liq_attr_create();
        if (!m_attr) throw std::runtime_error("GIF: out of memory");
        liq_set_max_colors(m_attr, 256);
        m_input = liq_image_create_custom(m_attr, row, this, rect.width(), rect.height(), 0);
        if (!m_input || liq_image_quantize(m_input, m_attr, &m_result) != LIQ_OK)
            throw std::runtime_error("GIF: the frame's colours could not be reduced");
        m_indices.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
        std::vector<unsigned char*> rows(std::size_t(rect.height()));
        for (std::size_t y = 0; y < rows.size(); ++y)
            rows[y] = m_indices.data() + y * std::size_t(rect.width());
        if (liq_write_remapped_image_rows(m_result, m_input, rows.data()) != LIQ_OK)
            throw std::runtime_error("GIF: the frame's colours could not be reduced");
    }
    ~Quantised() {
        if (m_result) liq_result_destroy(m_result);
        if (m_input) liq_image_destroy(m_input);
        liq_attr_destroy(m_attr);
    }
    Quantised(const Quantised&) = delete;
    Quantised& operator=(const Quantised&) = delete;
    const liq_palette& palette() const { return *liq_get_palette(m_result); }
    const unsigned char* row(int y) const {
        return m_indices.data() + std::size_t(y) * std::size_t(m_rect.width());
    }

private:
    static void row(liq_color out[], int y, int width, void* self) {
        const auto* q = static_cast<const Quantised*>(self);
        const QRgb* in =
            reinterpret_cast<const QRgb*>(q->m_image.constScanLine(q->m_rect.top() + y)) +
            q->m_rect.left();
        for (int x = 0; x < width; ++x)
            out[x] = {std::uint8_t(qRed(in[x])), std::uint8_t(qGreen(in[x])),
                      std::uint8_t(qBlue(in[x])), 255};
    }
    const QImage& m_image;
    QRect m_rect;
    liq_attr* m_attr = nullptr;
    liq_image* m_input = nullptr;
    liq_result* m_result = nullptr;
    std::vector<unsigned char> m_indices;
};
} // namespace

// Read twice, a row at a time: once for the colour table the frame's
// header needs first, once for the rows themselves. A frame of more than
// 256 colours is reduced to 256 first; one of fewer keeps its own exactly.
void GifWriter::write(const QImage& picture, const QRect& part, const QPoint& place, int delay) {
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
    auto indexOf = [&](QRgb c) -> std::optional<GifByteType> {
        c |= 0xff000000u;
        if (!any || c != last) {
            auto found = std::find(colours.begin(), colours.end(), c);
            if (found == colours.end()) {
                if (colours.size() == 256) return std::nullopt;
                colours.push_back(c);
                found = colours.end() - 1;
            }
            last = c, any = true;
            lastIndex = GifByteType(found - colours.begin());
        }
        return lastIndex;
    };
    bool exact = true;
    for (int y = rect.top(); y <= rect.bottom() && exact; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = rect.left(); x <= rect.right() && exact; ++x)
            exact = indexOf(row[x]).has_value();
    }
    std::optional<Quantised> quantised;
    if (!exact) quantised.emplace(image, rect);
    const int count = exact ? int(colours.size()) : int(quantised->palette().count);
    const int bits = std::max(1, GifBitSize(count));
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map) throw std::runtime_error("GIF: out of memory");
    for (int i = 0; i < count; ++i) {
        if (exact) {
            map->Colors[i] = {GifByteType(qRed(colours[std::size_t(i)])),
                              GifByteType(qGreen(colours[std::size_t(i)])),
                              GifByteType(qBlue(colours[std::size_t(i)]))};
        } else {
            const liq_color& c = quantised->palette().entries[i];
            map->Colors[i] = {GifByteType(c.r), GifByteType(c.g), GifByteType(c.b)};
        }
    }
    GraphicsControlBlock control{};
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
    GifFreeMapObject(map);
    m_gif->check(status);
    auto& line = m_gif->line;
    line.resize(std::size_t(rect.width()));
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if (exact) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = rect.left(); x <= rect.right(); ++x)
                line[std::size_t(x - rect.left())] = *indexOf(row[x]);
        } else {
            const unsigned char* row = quantised->row(y - rect.top());
            std::copy(row, row + rect.width(), line.begin());
        }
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
