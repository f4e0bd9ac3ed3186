#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>

#include <cstdint>

class OutputFile;

// The memory an animation of an area of this size needs: the area and the
// picture before each frame, which the growth compares it with.
constexpr std::uint64_t animationBytes(int width, int height) {
    return 2 * std::uint64_t(width) * std::uint64_t(height) * 4;
}

// An animated GIF written frame by frame into an output file, so that a long
// animation keeps memory flat. Each frame is a picture laid at a place over
// what the frames before left, each frame with a colour table of its own:
// a frame of at most 256 colours keeps them exactly, one of more is
// reduced to 256; the animation loops for ever. A failure
// of giflib or of the file throws std::runtime_error.
class GifWriter {
public:
    GifWriter(OutputFile& file, int width, int height);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Shown for `delay` hundredths of a second.
    void addFrame(const QImage& part, const QPoint& place, int delay);
    // The rectangle `part` of a picture, at its own place: nothing of the
    // picture is copied, however large it is.
    void addFrame(const QImage& picture, const QRect& part, int delay);
    // The trailer; the file is then whole.
    void finish();

private:
    void write(const QImage& picture, const QRect& part, const QPoint& place, int delay);
    struct Gif;
    std::unique_ptr<Gif> m_gif;
    OutputFile& m_file;
};
