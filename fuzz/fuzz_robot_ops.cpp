// Any sequence of robot operations with any arguments on a small raster:
// no crash, no hang, no memory error. Each operation takes an opcode byte,
// then its arguments from the next bytes. The drawing is kept as a
// program's window keeps it (plain steps and turns as a byte each, by a
// robot of TRobot's own class, or every operation whole, by a derived one),
// and the marks kept, made again on a clean area, give the very pixels.
#include "FuzzSurface.h"
#include "platform/CanvasLog.h"
#include "platform/Errors.h"
#include "turtle/KeptOperations.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
struct Input {
    const std::uint8_t* p;
    std::size_t left;
    double real() {
        // Zeroed first, so a read that runs short leaves the remaining bytes 0, and an exhausted
        // input yields 0.
        double v = 0;
        take(&v, sizeof v);
        return v;
    }
    std::int32_t whole() {
        std::int32_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    std::uint8_t byte() {
        std::uint8_t v = 0;
        take(&v, 1);
        return v;
    }
    void take(void* out, std::size_t n) {
        // Clamping to what is left keeps p within the input; p and left must move together.
        n = std::min(n, left);
        std::memcpy(out, p, n);
        p += n, left -= n;
    }
};
// Takes every call itself: each of its operations is kept whole.
class DerivedRobot : public TRobot {
public:
    using TRobot::TRobot;
};

void clean(TImage& image) {
    image.Canvas().Brush.Color = clWhite;
    image.Canvas().Brush.Style = TBrushStyle::bsSolid;
    image.Canvas().FillRect(image.ClientRect());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TImage& image = fuzzSurface();
    clean(image);
    Input in{data, size};
    const std::uint8_t how = in.byte();
    CanvasLog log;
    keepRobotOperations(log);
    // Now and then a budget the drawing passes.
    if (how & 2) log.setBudget(std::size_t(96) << 10);
    image.surface().setLog(&log);
    std::unique_ptr<TRobot> made;
    if (how & 1)
        made = std::make_unique<DerivedRobot>(in.real(), in.real(), in.real());
    else
        made = std::make_unique<TRobot>(in.real(), in.real(), in.real());
    TRobot& robot = *made;
    while (in.left > 0) {
        try {
            switch (in.byte() % 21) {
            case 0:
                robot.FD(in.real());
                break;
            case 1:
                robot.RT(in.real());
                break;
            case 2:
                robot.LT(in.real());
                break;
            case 3:
                robot.SETH(in.real());
                break;
            case 4: {
                double x = in.real();
                robot.SETXY(x, in.real());
                break;
            }
            case 5:
                robot.SETX(in.real());
                break;
            case 6:
                robot.SETY(in.real());
                break;
            case 7: {
                double x = in.real();
                robot.MOVEXY(x, in.real());
                break;
            }
            case 8:
                robot.PU();
                break;
            case 9:
                robot.PD();
                break;
            case 10:
                robot.SETPEN(in.byte() & 1);
                break;
            case 11:
                robot.SETPC(TGraphicsColor(in.whole()) & 0xFFFFFF);
                break;
            case 12:
                robot.SETPW(in.whole());
                break;
            case 13:
                robot.POINT(in.real());
                break;
            case 14: {
                std::string text(std::min<std::size_t>(in.byte(), in.left), '\0');
                in.take(text.data(), text.size());
                robot.TEXT(text);
                break;
            }
            case 15: {
                double x = in.real();
                robot.TOWARDS(x, in.real());
                break;
            }
            case 16:
                robot.FILL(TGraphicsColor(in.whole()) & 0xFFFFFF);
                break;
            case 17: {
                double x = in.real();
                (void)robot.DIST(x, in.real());
                break;
            }
            case 18: {
                double x = in.real();
                (void)robot.ISNEAR(x, in.real());
                break;
            }
            case 19:
                robot.DRAW();
                break;
            case 20:
                robot.ACTION();
                break;
            }
        } catch (const EInvalidOp&) {
            // the runtime's error for what cannot be rounded to a pixel
        }
    }
    image.surface().setLog(nullptr);
    if (log.full()) return 0; // what was kept is not the whole drawing
    const QImage drawn = image.picture().copy();
    clean(image);
    log.replay(image.Canvas(), 0, log.marks());
    if (!(image.picture() == drawn)) {
        std::fprintf(stderr, "the kept marks make other pixels than were drawn\n");
        std::abort();
    }
    return 0;
}
