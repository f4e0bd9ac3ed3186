// robot-render: draws command files to PNG or SVG without a window, exactly
// as a click on "kresli" draws them on a fresh white area.
#include "app/RenderOptions.h"
#include "pass/DrawingPass.h"
#include "pass/Growth.h"
#include "pass/LetterIndex.h"
#include "pass/Timeline.h"
#include "platform/Arguments.h"
#include "platform/Conversions.h"
#include "platform/DesktopStart.h"
#include "platform/Errors.h"
#include "platform/GifFile.h"
#include "platform/Memory.h"
#include "platform/OutputFile.h"
#include "platform/Paths.h"
#include "platform/PictureWriter.h"
#include "platform/StandardStreams.h"
#include "platform/Surface.h"
#include "platform/SvgLines.h"
#include "platform/TextFile.h"
#include "replay/CalibrationPlan.h"
#include "turtle/RobotUnit.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using Options = RenderOptions;

// The kind of a picture saved to out: --format's, else its name's, else PNG.
PictureKind kindOf(const Options& o, const std::string& out) {
    if (const auto named = pictureKindNamed(o.format)) return *named;
    return pictureKindOf(out).value_or(PictureKind::png);
}

// The name without its last extension, with the picture's after it, in the
// file's folder.
std::string pictureBeside(const Options& o, const std::string& file) {
    std::string name = nameOf(file);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    const char* extension = o.format == "svg" ? ".svg" : o.format == "gif" ? ".gif" : ".png";
    return joined(folderOf(file), name + extension);
}

bool toFolder(const Options& o) {
    return o.out && (o.files.size() > 1 || isFolder(*o.out));
}

std::string outputFor(const Options& o, const std::string& file) {
    if (!o.out) return pictureBeside(o, file);
    if (toFolder(o)) return joined(*o.out, nameOf(pictureBeside(o, file)));
    return *o.out;
}

// The output is standard output itself: named so, or the very file or
// pipe that standard output is.
bool writesStandardOutput(const std::string& out) {
    if (standardStreamNamed(out) == 1) return true;
    struct stat named {
    }, standard{};
    return ::stat(out.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
           named.st_dev == standard.st_dev && named.st_ino == standard.st_ino;
}

// Two files drawn to one PNG would lose the first picture: refused before
// anything is drawn. What is wrong, or nothing.
std::string collision(const Options& o) {
    if (o.out && !toFolder(o)) return {}; // one file, one output
    std::map<std::string, std::string> byPath;
    std::map<FileId, std::string> byId;
    for (const std::string& file : o.files) {
        const std::string out = outputFor(o, file);
        auto [spelt, newPath] = byPath.emplace(spelledOnce(out), file);
        std::string other = newPath ? std::string() : spelt->second;
        if (other.empty()) {
            if (const auto id = fileIdOf(out, false)) {
                auto [known, newId] = byId.emplace(*id, file);
                if (!newId) other = known->second;
            }
        }
        if (!other.empty()) return other + " and " + file + " would both be drawn to " + out;
    }
    return {};
}

class ArgumentFields : public PassFields {
public:
    explicit ArgumentFields(const Options& o)
        : m_manual(o.manual), m_texts{{PassField::suradnicaX, o.x},
                                      {PassField::suradnicaY, o.y},
                                      {PassField::uhol, o.heading},
                                      {PassField::dlzkaKroku, o.step},
                                      {PassField::uholDolava, o.left},
                                      {PassField::uholDoprava, o.right}} {}
    std::string text(PassField f) const override { return m_texts.at(f); }
    void setText(PassField f, const std::string& t) override { m_texts[f] = t; }
    bool manual() const override { return m_manual; }

private:
    bool m_manual;
    std::map<PassField, std::string> m_texts;
};

long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

// On a terminal: how far the file being drawn has got, over all its replays.
class FileProgress : public PassControl {
public:
    FileProgress(std::size_t index, std::size_t count, int replays)
        : m_index(index), m_count(count), m_replays(replays) {}
    void fileOpened(std::int64_t size) override {
        if (m_size < 0 && size >= 0) m_read = 0; // a pipe was kept; its copy is read now
        m_size = size;
    }
    void bufferRead(std::size_t bytes) override {
        m_read += bytes;
        show();
    }
    void waiting() override { show(); }
    bool stepped(const TRobot&, double, std::uint64_t) override { return true; }
    bool paced() const override { return false; }

private:
    void show() {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_shown < std::chrono::milliseconds(200)) return;
        m_shown = now;
        if (m_size > 0)
            std::fprintf(stderr, "\r%zu/%zu files, this one %3.0f%% ", m_index + 1, m_count,
                         std::min(100.0, 100.0 * double(m_read) / (double(m_size) * m_replays)));
        else
            std::fprintf(stderr, "\r%zu/%zu files, this one %.1f MB read ", m_index + 1, m_count,
                         double(m_read) / 1e6);
    }

    std::size_t m_index, m_count;
    int m_replays;
    std::int64_t m_size = -1;
    std::uint64_t m_read = 0;
    std::chrono::steady_clock::time_point m_shown = std::chrono::steady_clock::now();
};

// The drawing the pass made, growing, as an animated GIF: replayed again,
// frame by frame, and streamed into the file. The number of frames.
int saveAnimation(const PassResult& result, const std::string& file, double seconds,
                  TSurface& image, const std::string& out) {
    if (stampOf(pathToOpen(file)).size < 0)
        throw Exception("An animation reads the command file again: it must be a regular "
                        "file, not a pipe or a device");
    Growth growth(drawnBy(pathToOpen(file), result), seconds);
    const PictureSource source{image.picture(), nullptr, [&]() -> std::optional<PictureFrame> {
                                   const std::optional<GrowthFrame> frame = growth.next(image);
                                   if (!frame) return std::nullopt;
                                   return PictureFrame{image.picture(), frame->part(),
                                                       frame->part().topLeft(), frame->delay};
                               }};
    savePicture(PictureKind::gif, source, out);
    return growth.frames();
}

// Draws one command file on a fresh white area and saves its picture, then
// reports it; what fails is thrown.
void renderFile(const Options& options, const std::string& file, const std::set<FileId>& inputs,
                PassControl* control) {
    const std::string out = outputFor(options, file);
    if (const auto id = fileIdOf(out, true); id && inputs.count(*id))
        throw Exception("Cannot write " + out + ": it is one of the command files");
    if (options.animate) {
        // The area, and the picture before each frame that the growth
        // compares it with; frames are read from the area itself.
        const std::uint64_t picture = std::uint64_t(options.width) * options.height * 4;
        const auto available = memoryAvailable();
        if (available && animationBytes(options.width, options.height) > *available)
            throw Exception("An animation of " + std::to_string(options.width) + " x " +
                            std::to_string(options.height) + " pixels needs " +
                            bytesText(animationBytes(options.width, options.height)) +
                            " of memory (two pictures of " + bytesText(picture) +
                            "), more than the " + bytesText(*available) + " available");
    }
    auto image = std::make_unique<TSurface>(options.width, options.height);
    bindSurface(image.get());
    ArgumentFields fields(options);
    image->Canvas();
    if (image->picture().isNull())
        throw Exception("The drawing area of " + std::to_string(options.width) + " x " +
                        std::to_string(options.height) + " does not fit in memory");
    const PictureKind kind = kindOf(options, out);
    const bool svg = kind == PictureKind::svg;
    SvgLines lines;
    PassContext context;
    context.control = control;
    if (options.upto) context.upto = *options.upto;
    context.beforeDrawing = [&](const PassResult&) {
        if (svg) lines.attach(image->Canvas());
    };
    const PassResult result = drawingPass(fields, *image, file, context);
    lines.detach();
    if (toFolder(options)) makeFolder(*options.out);
    int frames = 0;
    if (options.animate)
        frames = saveAnimation(result, file, *options.animate, *image, out);
    else
        savePicture(kind, PictureSource{image->picture(), svg ? &lines : nullptr, {}}, out);
    if (control) std::fputs("\r\033[K", stderr); // the line is the report's now
    // A picture on standard output is the whole of it: the report goes to
    // standard error then.
    std::FILE* report = writesStandardOutput(out) ? stderr : stdout;
    std::string where;
    if (options.upto) {
        where = "\tletters " + std::to_string(result.drawn.letters);
        // The last letter's line and column, from a file that can be read
        // again (a pipe has gone by).
        if (result.drawn.letters > 0 && result.stamp.valid()) {
            try {
                const TextPlace at = LetterIndex(file).placeOf(result.drawn.letters);
                where +=
                    "\tline " + std::to_string(at.line) + "\tcolumn " + std::to_string(at.column);
            } catch (const EInOutError&) {
            }
        }
        where += "\tx " + fixedPoint(result.end.x, 6) + "\ty " + fixedPoint(result.end.y, 6) +
                 "\theading " + fixedPoint(shownHeading(result.end.heading, 6), 6);
    }
    if (options.animate) where = "\tframes " + std::to_string(frames);
    if (result.calibrated)
        std::fprintf(report, "%s\tangle %s\tdistance %s\t%s%s\n", file.c_str(),
                     FloatToStr(result.angle).c_str(), fixedPoint(result.distance, 6).c_str(),
                     out.c_str(), where.c_str());
    else
        std::fprintf(report, "%s\tmanual\t-\t%s%s\n", file.c_str(), out.c_str(), where.c_str());
    flushStandardOutput();
}

} // namespace

int main(int argc, char** argv) {
    reserveStandardStreams();
    const auto parsed = parseRenderArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* exit = std::get_if<ArgumentsExit>(&parsed)) {
        if (exit->status == 0) {
            std::fputs(exit->text.c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "robot-render: %s\nTry 'robot-render --help'.\n", exit->text.c_str());
        return 2;
    }
    const Options& options = std::get<RenderOptions>(parsed);
    if (const std::string clash = collision(options); !clash.empty()) {
        std::fprintf(stderr, "robot-render: %s\nTry 'robot-render --help'.\n", clash.c_str());
        return 2;
    }
    std::set<FileId> inputs;
    // The files the reader opens, however their names are written.
    for (const std::string& file : options.files)
        if (const auto id = fileIdOf(pathToOpen(file), true)) inputs.insert(*id);
    keepOnlyQtErrors("robot-render");
    // No application object: drawing on a surface and writing a picture need
    // none, and no argument can reach Qt as one of its own options. Numbers
    // are written with a point, so that output can be parsed.
    DefaultFormatSettings.DecimalSeparator = ".";

    const bool progress = isatty(STDERR_FILENO) &&
                          (options.files.size() > 1 ||
                           (options.files.size() == 1 && fileSize(options.files[0]) > 1'000'000));
    const auto started = std::chrono::steady_clock::now();
    long letters = 0;
    int failed = 0;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        const std::string& file = options.files[i];
        FileProgress fileProgress(i, options.files.size(),
                                  options.manual ? 1 : CalibrationPlan::replaysPerClick);
        try {
            renderFile(options, file, inputs, progress ? &fileProgress : nullptr);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "robot-render: %s: %s\n", file.c_str(), error.what());
            ++failed;
        }
        letters += fileSize(file);
        if (progress) {
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "\r%zu/%zu files, %.0f letters/s          ", i + 1,
                         options.files.size(), s > 0 ? letters / s : 0.0);
            if (i + 1 == options.files.size()) std::fputc('\n', stderr);
        }
    }
    if (const std::string reason = closeStandardOutput(); !reason.empty()) {
        std::fprintf(stderr, "robot-render: write error: %s\n", reason.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}
