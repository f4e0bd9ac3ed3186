// robot-lsystem: expands an L-system and writes it as a command file of F, L
// and R letters, streaming, so that no expanded string is ever held whole.
#include "app/LsystemOptions.h"
#include "lsystem/Figure.h"
#include "lsystem/FigureFile.h"
#include "platform/Conversions.h"
#include "platform/OutputFile.h"
#include "platform/Spool.h"
#include "platform/StandardStreams.h"
#include "replay/CalibrationPlan.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int badInput(const std::string& message) {
    std::fprintf(stderr, "robot-lsystem: %s\nTry 'robot-lsystem --help'.\n", message.c_str());
    return 2;
}

// A tiny negative number is no reason to print "-0.000".
double shown(double value) {
    return std::abs(value) < 0.0005 ? 0.0 : value;
}

// The report on standard error: what was written, and where its path goes.
void report(const lsystem::Description& d, const lsystem::Figures& f) {
    const lsystem::Path& path = f.path;
    std::fprintf(stderr, "letters: %llu in %llu segments of %lld letters (%g px)\n",
                 static_cast<unsigned long long>(path.letters),
                 static_cast<unsigned long long>(path.segments),
                 static_cast<long long>(f.segmentLetters), double(f.segmentLetters) * d.step);
    std::fprintf(stderr, "largest turn rounding error: %.6f degrees (unit %g)\n", f.worstTurnError,
                 d.unit);
    using Return = lsystem::Figures::Return;
    if (f.returnWalk == Return::added)
        std::fprintf(stderr,
                     "walk back to the start: added, %llu letters (the figure ends %.3f px from "
                     "its start)\n",
                     static_cast<unsigned long long>(f.returnLetters), f.openEnd);
    else if (f.returnWalk == Return::notNeeded)
        std::fprintf(stderr, "walk back to the start: not needed, the figure ends at its start\n");
    else
        std::fprintf(stderr, "walk back to the start: left out (--open)\n");
    std::fprintf(stderr, "ends at: %.3f, %.3f px from the centre (%.3f px away)\n", shown(path.x),
                 shown(path.y), std::hypot(path.x, path.y));
    std::fprintf(stderr, "bounding box: x %.3f to %.3f, y %.3f to %.3f px from the centre\n",
                 path.minX, path.maxX, path.minY, path.maxY);
    std::fprintf(stderr, "centred: --start %lld %lld 0 (robot-render --manual %g %g %g)\n",
                 f.centredX, f.centredY, d.step, d.unit, d.unit);
    if (f.leavesArea)
        std::fprintf(stderr,
                     "robot-lsystem: warning: the path leaves the %d x %d area; --fit makes it "
                     "fit\n",
                     d.width, d.height);
}

// The angle the automatic mode's own calibration chooses for the file, from
// the centre of an area of this size.
void reportCalibration(const lsystem::Description& d, const std::string& source) {
    DefaultFormatSettings.DecimalSeparator = std::string(1, '.');
    try {
        const AngleChoice choice =
            chooseAngle(source, d.width / 2.0, d.height / 2.0, 0, d.width / 2, d.height / 2);
        const bool unit = std::abs(choice.angle - d.unit) < 1e-12;
        std::fprintf(stderr, "automatic mode: angle %s, ending %.6f px from the centre%s\n",
                     FloatToStr(choice.angle).c_str(), choice.distance, unit ? " (the unit)" : "");
        // Drawn at another angle the figure is another figure: say how to
        // draw it at its own.
        if (!unit)
            std::fprintf(stderr,
                         "robot-lsystem: warning: the automatic mode draws this file at %s "
                         "degrees, not at the unit; draw it with robot-render --manual %g %g %g\n",
                         FloatToStr(choice.angle).c_str(), d.step, d.unit, d.unit);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "robot-lsystem: the calibration failed: %s\n", error.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    reserveStandardStreams();
    const auto parsed = parseLsystemArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* exit = std::get_if<ArgumentsExit>(&parsed)) {
        if (exit->status != 0) return badInput(exit->text);
        std::fputs(exit->text.c_str(), stdout);
        return 0;
    }
    const LsystemOptions& o = std::get<LsystemOptions>(parsed);
    std::unique_ptr<lsystem::Figure> figure;
    try {
        figure = std::make_unique<lsystem::Figure>(o.system);
    } catch (const lsystem::BadInput& bad) {
        return badInput(bad.what());
    }

    // The output appears whole or not at all. Where it cannot be read back
    // (standard output, a pipe, a device), the calibration reads a copy kept
    // as it is written, so the report describes exactly the bytes written.
    std::unique_ptr<OutputFile> file;
    if (o.out) {
        file = std::make_unique<OutputFile>(*o.out);
        if (!file->create()) {
            std::fprintf(stderr, "robot-lsystem: Cannot write %s: %s\n", o.out->c_str(),
                         file->errorText().c_str());
            return 1;
        }
    }
    const bool calibrating = o.calibrate && !o.quiet;
    Spool copy;
    const bool copied = calibrating && (!file || file->inPlace());
    if (copied && !copy.create()) {
        std::fprintf(stderr, "robot-lsystem: cannot keep a copy for the calibration: %s\n",
                     std::strerror(copy.error()));
        return 1;
    }
    lsystem::FigureOutput out;
    out.file = file.get();
    out.fd = STDOUT_FILENO;
    out.copy = copied ? &copy : nullptr;
    const std::optional<lsystem::Figures> figures = lsystem::writeFigure(*figure, out);
    if (copy.error()) {
        std::fprintf(stderr, "robot-lsystem: cannot keep a copy for the calibration: %s\n",
                     std::strerror(copy.error()));
        return 1;
    }
    if (file && !file->commit()) {
        std::fprintf(stderr, "robot-lsystem: Cannot write %s: %s\n", o.out->c_str(),
                     file->errorText().c_str());
        return 1;
    }
    if (out.fdError) {
        std::fprintf(stderr, "robot-lsystem: write error: %s\n", std::strerror(out.fdError));
        return 1;
    }

    if (!o.quiet && figures) {
        report(o.system, *figures);
        if (calibrating) reportCalibration(o.system, copied ? copy.path() : *o.out);
    }
    if (const std::string reason = closeStandardOutput(); !reason.empty()) {
        std::fprintf(stderr, "robot-lsystem: write error: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
