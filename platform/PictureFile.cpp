/*
 * Encodes pictures as PNG or SVG and passes the bytes to an OutputFile. The save functions take
 * the whole course of create(), write and commit(), and turn failures into an Exception that names
 * the path. The write functions do only the middle step, on a file the caller has created. Write
 * errors stay in the file until commit(), while encoder errors throw at once and leave the file
 * uncommitted.
 */
#include "platform/PictureFile.h"

#include "platform/Errors.h"
#include "platform/OutputFile.h"
#include "platform/SvgLines.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageWriter>

namespace {
// The output as the image writer wants it. A failed write is remembered by
// the file, but the writer is told all went well: commit() reports the
// failure, and encoders do not print errors of their own.
class OutputDevice : public QIODevice {
public:
    explicit OutputDevice(OutputFile& file) : m_file(file) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // OutputFile takes bytes in order only, so the encoder must not count on seeking back.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        m_file.write(data, std::size_t(size));
        return size;
    }

private:
    OutputFile& m_file;
};

[[noreturn]] void cannotWrite(const std::string& out, const std::string& reason) {
    throw Exception("Cannot write " + out + ": " + reason);
}
} // namespace

// The picture is encoded straight into the output.
void writePng(const QImage& picture, OutputFile& file) {
    OutputDevice device(file);
    QImageWriter writer(&device, "PNG");
    if (!writer.write(picture) && !file.failed())
        throw Exception(writer.errorString().toStdString());
}

// Written as it is made, a part at a time.
void writeSvg(const SvgLines& lines, int width, int height, OutputFile& file) {
    lines.write(width, height, [&file](const std::string& part) {
        if (!file.failed()) file.write(part.data(), part.size());
    });
}

void writeSvgPicture(const QImage& picture, OutputFile& file) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!QImageWriter(&buffer, "PNG").write(picture))
            throw Exception("Cannot encode the picture");
    }
    const std::string w = std::to_string(picture.width()), h = std::to_string(picture.height());
    // Size, viewBox and image share one width and height, so a pixel of the picture is one SVG
    // unit.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                             w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
                             "\">\n<image width=\"" + w + "\" height=\"" + h +
                             "\" style=\"image-rendering:pixelated\" href=\"data:image/png;base64,";
    // Base64 turns 3 bytes into 4 characters, and a part whose length is no multiple of 3 would
    // put padding inside the data, so the PNG is encoded whole.
    const QByteArray data = png.toBase64();
    const std::string tail = "\"/>\n</svg>\n";
    file.write(head.data(), head.size());
    file.write(data.constData(), std::size_t(data.size()));
    file.write(tail.data(), tail.size());
}

void savePng(const QImage& picture, const std::string& out) {
    OutputFile file(out);
    if (!file.create()) cannotWrite(out, file.errorText());
    try {
        writePng(picture, file);
    } catch (const Exception& error) {
        // The encoder's message gains the path here; as the exception leaves, the file's
        // destructor discards the temporary and an old target stays.
        cannotWrite(out, error.what());
    }
    if (!file.commit()) cannotWrite(out, file.errorText());
}

void saveSvg(const SvgLines& lines, int width, int height, const std::string& out) {
    OutputFile file(out);
    if (!file.create()) cannotWrite(out, file.errorText());
    writeSvg(lines, width, height, file);
    if (!file.commit()) cannotWrite(out, file.errorText());
}
