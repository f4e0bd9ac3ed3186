#include "pass/DrawingPass.h"

#include "pass/Calibration.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/TextFile.h"
#include "replay/CalibrationPlan.h"
#include "replay/Replay.h"
#include "robot/RobotUnit.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::int64_t spoolLimit = std::int64_t(1) << 30;

std::string sizeText(std::int64_t bytes) {
    if (bytes % (1 << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes >> 10) + " KiB";
}

// A command file that can be read only once (a pipe, a device) is kept in
// an unnamed temporary file as it is read, so that every candidate and the
// drawing read the same letters. Only the letters that act are kept, and
// nothing after a Ctrl-Z: the replays skip everything else anyway, and an
// endless device of other bytes fills no disk.
class Spool {
public:
    ~Spool() {
        if (m_file) std::fclose(m_file);
    }
    // The path the pass reads instead of fileName; empty for a file that can
    // be read again.
    std::string keep(const std::string& fileName, ReadMonitor* monitor) {
        struct stat st {};
        if (::stat(fileName.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
            return {}; // opening it reports what is wrong, as before
        TTextFile source(monitor);
        source.Reset(fileName);
        errno = 0;
        m_file = std::tmpfile();
        if (!m_file) cannotKeep(errno);
        char buffer[64 * 1024];
        std::size_t used = 0;
        std::int64_t kept = 0;
        // Every write is checked to its last byte: a full disk or a file
        // size limit shows as a short write first, its reason after.
        auto flush = [&] {
            for (std::size_t done = 0; done < used;) {
                const ssize_t n = ::write(fileno(m_file), buffer + done, used - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) cannotKeep(n < 0 ? errno : EIO);
                done += std::size_t(n);
            }
            used = 0;
        };
        source.ReadAll([&](char c) {
            if (c != 'F' && c != 'L' && c != 'R') return;
            if (++kept > spoolLimit)
                throw EInOutError("The command file is longer than " + sizeText(spoolLimit) +
                                  ", the most that is kept of a pipe or a device");
            buffer[used++] = c;
            if (used == sizeof buffer) flush();
        });
        flush();
        source.Close();
        return "/proc/self/fd/" + std::to_string(fileno(m_file));
    }

private:
    [[noreturn]] static void cannotKeep(int error) {
        throw EInOutError(std::string("The command file cannot be kept in a temporary file: ") +
                          std::strerror(error ? error : EIO));
    }
    std::FILE* m_file = nullptr;
};

} // namespace

void setSpoolLimit(std::int64_t bytes) {
    spoolLimit = bytes;
}

PassResult drawingPass(PassFields& fields, TSurface& image, const std::string& fileName,
                       const std::function<void()>& beforeDrawing, PassControl* control) {
    PassResult result;

    // 1. Clear the drawing area with whatever brush the canvas has now.
    image.Canvas().FillRect(image.ClientRect());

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
        // separator; a manual field takes that separator where it takes the point.
        const std::string& separator = DefaultFormatSettings.DecimalSeparator;
        Val(withPoint(fields.text(PassField::dlzkaKroku), separator), KROK, C1);
        Val(withPoint(fields.text(PassField::uholDolava), separator), UHOLLEFT, C2);
        Val(withPoint(fields.text(PassField::uholDoprava), separator), UHOLRIGHT, C3);
        valid = C1 == 0 && C2 == 0 && C3 == 0;
        if (C1 != 0) result.invalid.push_back(PassField::dlzkaKroku);
        if (C2 != 0) result.invalid.push_back(PassField::uholDolava);
        if (C3 != 0) result.invalid.push_back(PassField::uholDoprava);
    } else {
        source = spool.keep(fileName, control);
        if (source.empty()) source = fileName;
        NASTAV(fields, image, source, UHOLLEFT, UHOLRIGHT, &result.distance, control);
        image.Canvas().FillRect(image.ClientRect());
        KROK = CalibrationPlan::step;
        valid = true;
        result.calibrated = true;
        result.angle = UHOLLEFT;
    }

    // 6.-8. The file is opened even when nothing is drawn, so a missing file
    // is always reported; it is closed on every path.
    TTextFile F(control);
    F.Reset(source);
    if (beforeDrawing) beforeDrawing();
    if (valid)
        replayCommands(F, *R, KROK, UHOLLEFT, UHOLRIGHT,
                       control && control->paced() ? control : nullptr);
    F.Close();
    result.endX = R->X();
    result.endY = R->Y();
    result.endHeading = R->H();

    // 9. The robot is released with its owner, on every path.
    return result;
}
