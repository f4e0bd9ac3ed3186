#include "pass/DrawingPass.h"

#include "pass/Calibration.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/Spool.h"
#include "platform/Surface.h"
#include "platform/TextFile.h"
#include "replay/CalibrationPlan.h"
#include "replay/Replay.h"
#include "turtle/Letters.h"
#include "turtle/RobotUnit.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {
std::string sizeText(std::int64_t bytes) {
    if (bytes % (1 << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes >> 10) + " KiB";
}

[[noreturn]] void cannotKeep(int error) {
    throw EInOutError(std::string("The command file cannot be kept in a temporary file: ") +
                      std::strerror(error ? error : EIO));
}

// A command file that can be read only once (a pipe, a device) is kept in
// a spool as it is read, so that every candidate and the drawing read the
// same letters. Only the letters that act are kept, and nothing after a
// Ctrl-Z: the replays skip everything else anyway, and an endless device of
// other bytes fills no disk. The path the pass reads instead of fileName;
// empty for a file that can be read again.
std::string keep(Spool& spool, const std::string& fileName, std::int64_t limit,
                 ReadMonitor* monitor) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return {}; // opening it reports what is wrong, as before
    TTextFile source(monitor);
    source.Reset(fileName);
    if (!spool.create()) cannotKeep(spool.error());
    char buffer[64 * 1024];
    std::size_t used = 0;
    std::int64_t kept = 0;
    auto flush = [&] {
        if (!spool.append(buffer, used)) cannotKeep(spool.error());
        used = 0;
    };
    source.ReadAll([&](char c) {
        if (!isCommandLetter(c)) return;
        if (++kept > limit)
            throw EInOutError("The command file is longer than " + sizeText(limit) +
                              ", the most that is kept of a pipe or a device");
        buffer[used++] = c;
        if (used == sizeof buffer) flush();
    });
    flush();
    source.Close();
    return spool.path();
}

// 6.-9. The drawing replay from the robot's start, with these values.
PassResult drawWith(std::unique_ptr<TRobot> R, const std::string& source,
                    const PassContext& context, double KROK, double UHOLLEFT, double UHOLRIGHT,
                    bool valid, PassResult& result) {
    PassControl* control = context.control;
    // 6.-8. The file is opened even when nothing is drawn, so a missing file
    // is always reported; it is closed on every path.
    result.stamp = stampOf(source);
    TTextFile F(control);
    F.Reset(source);
    result.start = poseOf(*R);
    if (valid) result.step = KROK, result.left = UHOLLEFT, result.right = UHOLRIGHT;
    if (context.beforeDrawing) context.beforeDrawing(result);
    if (valid)
        result.drawn = replayCommands(F, *R, KROK, UHOLLEFT, UHOLRIGHT,
                                      control && control->paced() ? control : nullptr, context.upto,
                                      context.pacedFrom);
    F.Close();
    if (!(stampOf(source) == result.stamp)) result.stamp = {};
    result.end = poseOf(*R);

    // 9. The robot is released with its owner, on every path.
    return result;
}

} // namespace

PassResult drawingPass(PassFields& fields, TSurface& image, const std::string& fileName,
                       const PassContext& context) {
    PassResult result;
    PassControl* control = context.control;

    // 1. Clear the drawing area with whatever brush the canvas has now.
    image.Canvas().FillRect(image.ClientRect());

    if (context.again) {
        // The same drawing again: the values it had, no calibration.
        const DrawingValues& v = *context.again;
        auto R = std::make_unique<TRobot>(v.start.x, v.start.y, v.start.heading);
        requireRobotSurface(image);
        R->PD();
        result.calibrated = !fields.manual();
        result.angle = v.left;
        return drawWith(std::move(R), fileName, context, v.step, v.left, v.right, true, result);
    }
    // 2. The start position and heading.
    std::int32_t X, Y, UHOLNATOCENIA;
    int C1, C2, C3;
    Val(fields.text(PassField::suradnicaX), X, C1);
    Val(fields.text(PassField::suradnicaY), Y, C2);
    Val(fields.text(PassField::uhol), UHOLNATOCENIA, C3);

    // 3. The robot: from the typed start when all of it is valid, else the centre.
    std::unique_ptr<TRobot> R = (C1 == 0 && C2 == 0 && C3 == 0)
                                    ? std::make_unique<TRobot>(X, Y, UHOLNATOCENIA)
                                    : std::make_unique<TRobot>();

    // The robot, bound now, draws on the surface just cleared.
    requireRobotSurface(image);
    // 4.
    R->PD();

    // 5. The step and the angles: typed, or calibrated.
    double KROK = 0, UHOLLEFT = 0, UHOLRIGHT = 0;
    // What the replays read: the file, or what was kept of a pipe.
    Spool spool;
    std::string source = fileName;
    bool valid;
    if (fields.manual()) {
        // The calibration writes its angle with the user's decimal
        // separator, which a manual field takes where it takes the point.
        ValField(fields.text(PassField::dlzkaKroku), KROK, C1);
        ValField(fields.text(PassField::uholDolava), UHOLLEFT, C2);
        ValField(fields.text(PassField::uholDoprava), UHOLRIGHT, C3);
        valid = C1 == 0 && C2 == 0 && C3 == 0;
        if (C1 != 0) result.invalid.push_back(PassField::dlzkaKroku);
        if (C2 != 0) result.invalid.push_back(PassField::uholDolava);
        if (C3 != 0) result.invalid.push_back(PassField::uholDoprava);
    } else {
        source = keep(spool, fileName, context.spoolLimit, control);
        if (source.empty()) source = fileName;
        NASTAV(fields, image, source, UHOLLEFT, UHOLRIGHT, &result.distance, control,
               context.workers);
        image.Canvas().FillRect(image.ClientRect());
        KROK = CalibrationPlan::step;
        valid = true;
        result.calibrated = true;
        result.angle = UHOLLEFT;
    }

    return drawWith(std::move(R), source, context, KROK, UHOLLEFT, UHOLRIGHT, valid, result);
}
