// Any sequence of robot operations with any arguments on a small raster:
// no crash, no hang, no memory error. Each operation takes an opcode byte,
// then its arguments from the next bytes.
#include "FuzzSurface.h"
#include "platform/Errors.h"

#include <cstdint>
#include <cstring>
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TImage& image = fuzzSurface();
    // The raster is shared by all inputs, so the last drawing is painted over; FILL, for one,
    // depends on the colours it finds.
    image.Canvas().Brush.Color = clWhite;
    image.Canvas().Brush.Style = TBrushStyle::bsSolid;
    image.Canvas().FillRect(image.ClientRect());
    Input in{data, size};
    TRobot robot(in.real(), in.real(), in.real());
    // Each pass takes at least the opcode byte, so the loop ends however little its operations
    // read.
    while (in.left > 0) {
        // Caught inside the loop, an error ends just one operation, and the same robot goes on
        // with the remaining bytes.
        try {
            // The modulus must equal the number of cases: byte 20 gives ACTION, 21 is FD again.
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
                // Read into a variable first because C++ leaves the order of argument evaluation
                // open; x then comes before y with any compiler.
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
                // Keeps the low 24 bits, the blue, green and red of a colour.
                robot.SETPC(TGraphicsColor(in.whole()) & 0xFFFFFF);
                break;
            case 12:
                robot.SETPW(in.whole());
                break;
            case 13:
                robot.POINT(in.real());
                break;
            case 14: {
                // The length byte is capped by what remains: 200 with 5 bytes left makes a 5-byte
                // text. min takes left by reference, so it sees the count after the length byte is
                // gone.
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
                // The answers of DIST and ISNEAR are dropped; the calls only have to return.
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
    return 0;
}
