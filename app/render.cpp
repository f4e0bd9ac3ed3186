// robot-render: draws command files to PNG without a window, exactly as a
// click on "kresli" draws them on a fresh white area.
#include "mainwindow/DrawingPass.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/Forms.h"
#include "platform/Image.h"
#include "platform/TextFile.h"
#include "robot/RobotUnit.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* usage = R"(Usage: robot-render [OPTIONS] FILE... [-o OUT]

Draws each command file (F forward, L left, R right) as a click on "kresli"
does on a fresh white area, and saves the picture as PNG: FILE with .png in
place of its extension, or OUT for a single file, or OUT/NAME.png when OUT is
a folder or more files are given.

Options:
  --manual STEP LEFT RIGHT  draw with these values (decimals with a point)
                            instead of calibrating the turn angle
  --start X Y HEADING       start position and whole-degree heading
                            (default: the centre, heading 0)
  --size WxH                size of the drawing area (default 1048x660)
  -o OUT                    output file or folder
  --help                    show this help
  --version                 show the version

Exit status: 0 when every file was drawn, 1 when any failed, 2 for bad
arguments.
)";

struct Options {
    std::vector<std::string> files;
    std::optional<std::string> out;
    bool manual = false;
    std::string step = "0.1", left = "1", right = "1";
    std::string x = "x", y = "y", heading = "uhol"; // as the window starts
    int width = 1048, height = 660;
};

[[noreturn]] void badArguments(const std::string& message) {
    std::fprintf(stderr, "robot-render: %s\nTry 'robot-render --help'.\n", message.c_str());
    std::exit(2);
}

// The window's own conversions decide what is a number.
void checkDecimal(const std::string& name, const std::string& text) {
    double value;
    int code;
    try {
        Val(text, value, code);
    } catch (const EOverflow&) {
        return; // valid text; the pass reports the overflow as the window does
    }
    if (code != 0) badArguments(name + " is not a decimal number with a point: '" + text + "'");
}

void checkWhole(const std::string& name, const std::string& text) {
    std::int32_t value;
    int code;
    Val(text, value, code);
    if (code != 0) badArguments(name + " is not a whole number: '" + text + "'");
}

Options parse(int argc, char** argv) {
    Options o;
    auto need = [&](int& i, int n, const char* option) {
        if (i + n >= argc)
            badArguments(std::string(option) + " needs " + std::to_string(n) + " value(s)");
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("robot-render %s\n", ROBOT_VERSION);
            std::exit(0);
        } else if (a == "--manual") {
            need(i, 3, "--manual");
            o.manual = true;
            o.step = argv[++i], o.left = argv[++i], o.right = argv[++i];
            checkDecimal("STEP", o.step);
            checkDecimal("LEFT", o.left);
            checkDecimal("RIGHT", o.right);
        } else if (a == "--start") {
            need(i, 3, "--start");
            o.x = argv[++i], o.y = argv[++i], o.heading = argv[++i];
            checkWhole("X", o.x);
            checkWhole("Y", o.y);
            checkWhole("HEADING", o.heading);
        } else if (a == "--size") {
            need(i, 1, "--size");
            const std::string s = argv[++i];
            int w = 0, h = 0;
            char extra;
            if (std::sscanf(s.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 ||
                w > 20000 || h > 20000)
                badArguments("--size takes WIDTHxHEIGHT, each 1 to 20000: '" + s + "'");
            o.width = w, o.height = h;
        } else if (a == "-o") {
            need(i, 1, "-o");
            o.out = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            badArguments("unknown option '" + a + "'");
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) badArguments("no command file given");
    return o;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string outputFor(const Options& o, const std::string& file) {
    const QFileInfo in(QString::fromStdString(file));
    const QString png = in.completeBaseName() + ".png";
    if (!o.out) return in.dir().filePath(png).toStdString();
    if (o.files.size() > 1 || isFolder(*o.out)) {
        QDir().mkpath(QString::fromStdString(*o.out));
        return QDir(QString::fromStdString(*o.out)).filePath(png).toStdString();
    }
    return *o.out;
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

} // namespace

// Qt's own notes about the desktop it runs without are no concern here.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "robot-render: %s\n", qPrintable(message));
}

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietQt);
    TApplication application(argc, argv);
    Application->Initialize();
    // Numbers are written with a point whatever the locale, so output can be parsed.
    DefaultFormatSettings.DecimalSeparator = ".";

    const bool progress = isatty(STDERR_FILENO) &&
                          (options.files.size() > 1 ||
                           (options.files.size() == 1 && fileSize(options.files[0]) > 1'000'000));
    const auto started = std::chrono::steady_clock::now();
    long letters = 0;
    int failed = 0;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        const std::string& file = options.files[i];
        // A fresh white area for every file.
        auto image = std::make_unique<TImage>();
        image->resize(options.width, options.height);
        SETIMAGE(image.get());
        ArgumentFields fields(options);
        try {
            const PassResult result = drawingPass(fields, *image, file);
            const std::string out = outputFor(options, file);
            if (!image->picture().save(QString::fromStdString(out), "PNG"))
                throw Exception("Cannot write " + out);
            if (result.calibrated)
                std::printf("%s\tangle %s\tdistance %.6f\t%s\n", file.c_str(),
                            FloatToStr(result.angle).c_str(), result.distance, out.c_str());
            else
                std::printf("%s\tmanual\t-\t%s\n", file.c_str(), out.c_str());
            std::fflush(stdout);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "robot-render: %s: %s\n", file.c_str(), error.what());
            ++failed;
        }
        letters += fileSize(file);
        if (progress) {
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "\r%zu/%zu files, %.0f letters/s ", i + 1, options.files.size(),
                         s > 0 ? letters / s : 0.0);
            if (i + 1 == options.files.size()) std::fputc('\n', stderr);
        }
    }
    return failed ? 1 : 0;
}
