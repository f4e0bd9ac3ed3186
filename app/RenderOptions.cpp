#include "app/RenderOptions.h"

#include "pass/Growth.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/PictureKind.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <sys/stat.h>
#include <tuple>

// The 1048x660 area and the 8 seconds are plain text here. The values used come from
// design::areaWidth, design::areaHeight and Growth::defaultSeconds, so a change there needs one
// here too.
const char* const renderUsage = R"(Usage: robot-render [OPTIONS] FILE... [-o OUT]

Draws each command file (F forward, L left, R right) as a click on "kresli"
does on a fresh white area, and saves the picture as PNG: FILE with .png in
place of its extension, or OUT for a single file, or OUT/NAME.png when OUT is
a folder or more files are given. An OUT whose name ends in .svg, or
--format svg, saves SVG instead: the lines as polylines through the very
pixels the PNG shows, at their centres, black and 1 wide on a white area. SVG
holds lines only, and command files make nothing else. --animate, an OUT
ending in .gif, or --format gif save an animated GIF of the drawing growing.

Options:
  --manual STEP LEFT RIGHT  draw with these values (decimals with a point)
                            instead of calibrating the turn angle
  --start X Y HEADING       start position and whole-degree heading
                            (default: the centre, heading 0)
  --size WxH                size of the drawing area (default 1048x660)
  --upto N                  draw only the first N letters F, L and R (in the
                            automatic mode at the angle found for the whole
                            file); the report adds the letters drawn and the
                            robot's x, y and heading (degrees) there
  --animate SECONDS         save an animated GIF of the drawing growing at an
                            even pace of path over SECONDS (a point for
                            decimals; default 8 for an OUT ending in .gif),
                            25 frames a second, the last held 2 s; each frame
                            is the picture --upto gives at its letter, and the
                            report adds the frames
  -o OUT                    output file or folder
  --format png|svg|gif      the picture's format (default: by OUT's name, which
                            then ends in .png, .svg or .gif; without OUT, png)
  --help                    show this help
  --version                 show the version
  --                        end of options: every later argument is a FILE

Two files that would be drawn to the same picture (x.txt and x.dat, or the same
name from two folders with -o FOLDER) are refused before anything is drawn.
A file is never written over one of the command files. A picture is written under
a temporary name beside its target and renamed into place when complete, so
an interrupted or failed run leaves the old file as it was; an old file in a
folder that takes no new file is refused. Devices, pipes and /dev/stdout are
written in place; with the picture on standard output, the report goes to
standard error.

Exit status: 0 when every file was drawn, 1 when any failed, 2 for bad
arguments (and for colliding outputs).
)";

namespace {
// A name the picture is written to as a file: new, or a regular file.
bool writtenAsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

struct Refused {
    std::string message;
};
// Being noreturn, it lets the code after a failed check rely on the check having passed.
[[noreturn]] void badArguments(const std::string& message) {
    throw Refused{message};
}

// The window's own conversions decide what is a number.
void checkDecimal(const std::string& name, const std::string& text) {
    // Val needs somewhere to put the number, but only code matters here: 0 means that the whole
    // text was read.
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
    // The integer type selects the whole-number form of Val, where checkDecimal uses the one for
    // decimals.
    std::int32_t value;
    int code;
    Val(text, value, code);
    if (code != 0) badArguments(name + " is not a whole number: '" + text + "'");
}

RenderOptions parse(const std::vector<std::string>& argv) {
    RenderOptions o;
    const std::size_t argc = argv.size();
    auto need = [&](std::size_t& i, std::size_t n, const char* option) {
        if (i + n >= argc)
            badArguments(std::string(option) + " needs " + std::to_string(n) + " value(s)");
    };
    for (std::size_t i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            throw ArgumentsExit{0, renderUsage};
        } else if (a == "--version") {
            throw ArgumentsExit{0, std::string("robot-render ") + ROBOT_VERSION + "\n"};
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
            const auto size = areaSizeArgument(s);
            if (!size) badArguments("--size takes WIDTHxHEIGHT, each 1 to 20000: '" + s + "'");
            std::tie(o.width, o.height) = *size;
        } else if (a == "--upto") {
            need(i, 1, "--upto");
            const std::string n = argv[++i];
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), value);
            if (n.empty() || error != std::errc() || end != n.data() + n.size())
                badArguments("--upto takes a whole number of letters, 0 or more: '" + n + "'");
            o.upto = value;
        } else if (a == "--animate") {
            need(i, 1, "--animate");
            const std::string t = argv[++i];
            double seconds = 0;
            const auto [end, error] =
                std::from_chars(t.data(), t.data() + t.size(), seconds, std::chars_format::fixed);
            if (t.find(',') != std::string::npos && t.find('.') == std::string::npos)
                badArguments("--animate takes its seconds with a point as the decimal mark: '" + t +
                             "'");
            if (t.empty() || error != std::errc() || end != t.data() + t.size() ||
                !(seconds > 0 && seconds <= Growth::longestSeconds))
                badArguments("--animate takes the seconds of growth, more than 0 and at most " +
                             std::to_string(int(Growth::longestSeconds)) + ": '" + t + "'");
            o.animate = seconds;
        } else if (a == "--format") {
            need(i, 1, "--format");
            o.format = argv[++i];
            if (!pictureKindNamed(o.format))
                badArguments("--format takes png, svg or gif: '" + o.format + "'");
        } else if (a == "-o") {
            need(i, 1, "-o");
            o.out = argv[++i];
        } else if (a == "--") {
            for (++i; i < argc; ++i)
                o.files.push_back(argv[i]);
        } else if (a.size() > 1 && a[0] == '-') {
            badArguments("unknown option '" + a + "'");
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) badArguments("no command file given");
    // A picture's kind is its name's, or --format's: never a PNG under a
    // name that says otherwise. Devices and pipes are written as they are.
    if (o.format.empty() && o.out && !o.animate && o.files.size() == 1 && !isFolder(*o.out) &&
        writtenAsFile(*o.out)) {
        if (!pictureKindOf(*o.out))
            badArguments("a picture is written as PNG, SVG or GIF: OUT ends in .png, .svg or "
                         ".gif, or --format says which: '" +
                         *o.out + "'");
    }
    if (o.animate && !o.format.empty() && o.format != "gif")
        badArguments("--animate saves GIF, not " + o.format);
    if (o.animate && o.upto) badArguments("--animate draws every letter: no --upto with it");
    if (o.animate) o.format = "gif";
    // An OUT named .gif is an animation of the default length.
    if (o.format.empty() && o.out && pictureKindOf(*o.out) == PictureKind::gif) o.format = "gif";
    if (o.format == "gif" && o.upto)
        badArguments("--upto draws one picture, not an animation: save it as PNG or SVG");
    if (o.format == "gif" && !o.animate) o.animate = Growth::defaultSeconds;
    return o;
}

} // namespace

// An ArgumentsExit keeps the status it was thrown with, 0 for help and version, while a Refused
// gets status 2 here. Other exceptions are not caught.
Parsed<RenderOptions> parseRenderArguments(const std::vector<std::string>& arguments) {
    try {
        return parse(arguments);
    } catch (const ArgumentsExit& exit) {
        return exit;
    } catch (const Refused& refused) {
        return ArgumentsExit{2, refused.message};
    }
}
