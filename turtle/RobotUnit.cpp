#include "turtle/RobotUnit.h"

#include "turtle/KeptOperations.h"

#include "platform/CanvasLog.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <typeinfo>

TSurface* MYIMAGE = nullptr;

namespace {
// The thread that bound the surface: the only one whose robots may draw on
// it, as the canvas and its raster are no one else's.
std::thread::id surfaceThread;

[[noreturn]] void refuseThread() {
    throw std::logic_error("TRobot: robot kreslí iba vo vlákne, v ktorom vzniklo okno "
                           "(TRobotWindow), a v inom vlákne ho nemožno ovládať; "
                           "volajte jeho príkazy z toho vlákna, napríklad z funkcie main");
}

void requireSurfaceThread() {
    if (std::this_thread::get_id() != surfaceThread) [[unlikely]]
        refuseThread();
}

TCanvas& canvas() {
    return MYIMAGE->Canvas();
}

// Where the robot's position rounds to.
template <typename State> void rememberPixel(State& state, double x, double y) {
    state.pixelX = roundToInt64(x);
    state.pixelY = roundToInt64(y);
    state.pixelValid = true;
}

// One operation of a robot, as a surface that keeps its drawing counts it:
// whatever other operations it calls are part of it.
class Operation {
public:
    Operation(const TRobot& robot, const char* name, double a = 0, double b = 0, int count = 1)
        : m_robot(robot), m_log(MYIMAGE ? MYIMAGE->log() : nullptr) {
        requireSurfaceThread();
        if (m_log) [[unlikely]]
            begin({name, {a, b}, count});
    }
    // An operation that ends otherwise than by done() (an exception went
    // through it) is told as failed: no watcher hears of it, and a
    // program's error names it.
    ~Operation() {
        if (m_log) [[unlikely]]
            m_log->end(m_robot.X(), m_robot.Y(), m_robot.H(), !m_done);
    }
    void done() { m_done = true; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    bool kept() const { return m_log != nullptr; }
    // Where this operation ends by the robot's own arithmetic.
    void expect(CanvasLog::Plain operation, double argument, double x, double y, double heading) {
        m_log->expect(operation, argument, x, y, heading);
    }

private:
    void begin(const CanvasLog::Call& call) {
        m_log->begin(m_robot.X(), m_robot.Y(), m_robot.H(), call);
    }
    const TRobot& m_robot;
    CanvasLog* m_log;
    bool m_done = false;
};
} // namespace

void requireRobotSurface(const TSurface& surface) {
    if (MYIMAGE != &surface)
        throw std::logic_error("the robots draw on another surface than the one given");
}

void bindSurface(TSurface* surface) {
    if (MYIMAGE) return requireSurfaceThread();
    if (!surface) surface = findSurface();
    if (!surface) {
        // No application to ask: nothing to show a box on either. The
        // usual cause is a robot made before the window, or as a global.
        std::fputs("vadná aplikácia - Robot nenašiel formulár\n"
                   "Robot kreslí do okna programu: najprv TRobotWindow okno(argc, argv); "
                   "a až potom TRobot r; (vo funkcii main, nie ako globálnu premennú)\n",
                   stderr);
        std::fflush(nullptr);
        std::_Exit(1);
    }
    surfaceThread = std::this_thread::get_id();
    TCanvas& c = surface->Canvas();
    c.Brush.Color = clWhite;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(surface->ClientRect());
    MYIMAGE = surface;
    surface->whenDestroyed([surface] {
        if (MYIMAGE == surface) MYIMAGE = nullptr;
    });
}

// What a robot keeps besides the fields of its class: the position rounded
// to pixels, kept from the last move so that each step rounds only its new
// end point.
struct TRobot::State {
    bool pixelValid = false;
    std::int64_t pixelX = 0, pixelY = 0;

    // A plain robot's step or turn told to a log that keeps the drawing
    // whole (see below); false where it cannot be.
    static bool keptForward(TRobot& robot, double D);
    static bool keptTurn(TRobot& robot, double ANGLE, CanvasLog::Plain operation, const char* name);
};

TRobot::TRobot() : TRobot(0, 0, 0) {
    FX = MYIMAGE->Width() / 2.0;
    FY = MYIMAGE->Height() / 2.0;
}

TRobot::TRobot(double NEWX, double NEWY, double ANGLE)
    : FX(NEWX), FY(NEWY), FH(ANGLE), FDOWN(true), FPC(clBlack), FPW(1),
      m_state(std::make_unique<State>()) {
    bindSurface(nullptr);
}

TRobot::TRobot(const TRobot& other)
    : FX(other.FX), FY(other.FY), FH(other.FH), FDOWN(other.FDOWN), FPC(other.FPC), FPW(other.FPW),
      VALUE(other.VALUE), m_state(std::make_unique<State>(*other.m_state)) {}

TRobot& TRobot::operator=(const TRobot& other) {
    FX = other.FX, FY = other.FY, FH = other.FH, FDOWN = other.FDOWN;
    FPC = other.FPC, FPW = other.FPW, VALUE = other.VALUE;
    *m_state = *other.m_state;
    return *this;
}

TRobot::~TRobot() = default;

void keepRobotOperations(CanvasLog& log) {
    log.setStepper([](CanvasLog::Plain operation, double argument, CanvasLog::Step& pose) {
        switch (operation) {
        case CanvasLog::Plain::forward: {
            const double h = pose.heading * RAD;
            const StepEnd to = stepEnd(pose.x, pose.y, argument, std::sin(h), std::cos(h));
            pose.x = to.x, pose.y = to.y;
            return;
        }
        case CanvasLog::Plain::right:
            pose.heading = normalHeading(pose.heading + argument);
            return;
        case CanvasLog::Plain::left:
            pose.heading = normalHeading(pose.heading - argument);
            return;
        }
    });
}

namespace {
// The log that takes a plain operation of this robot whole: one that keeps
// the drawing, of a robot whose operations are all its class's own (so no
// override is skipped), starting where the log's last step ended.
CanvasLog* plainLog(const TRobot& robot, double x, double y, double heading) {
    CanvasLog* log = MYIMAGE ? MYIMAGE->log() : nullptr;
    if (!log) [[likely]]
        return nullptr;
    if (typeid(robot) != typeid(TRobot) || !log->takesPlain(x, y, heading)) return nullptr;
    return log;
}

// Far inside what a pixel's coordinate rounds from without an error.
bool roundsSafely(double x, double y) {
    constexpr double limit = 0x1p62;
    return std::abs(x) < limit && std::abs(y) < limit;
}
} // namespace

// A plain robot's step on a surface that keeps the drawing, as FD's
// operation and SETXY's would do it, told to the log whole: a byte, not the
// bookkeeping of two operations and a mark. False where it cannot be.
bool TRobot::State::keptForward(TRobot& robot, double D) {
    double &FX = robot.FX, &FY = robot.FY;
    const double FH = robot.FH;
    if (!robot.FDOWN) return false;
    CanvasLog* log = plainLog(robot, FX, FY, FH);
    if (!log) return false;
    const double h = FH * RAD;
    const StepEnd to = stepEnd(FX, FY, D, std::sin(h), std::cos(h));
    if (!roundsSafely(to.x, to.y) || !roundsSafely(FX, FY)) return false;
    TCanvas& c = canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Pen.Color = robot.FPC;
    c.Pen.Width = robot.FPW;
    State& at = *robot.m_state;
    if (!at.pixelValid) rememberPixel(at, FX, FY);
    c.MoveTo(at.pixelX, at.pixelY);
    const std::int64_t x = roundToInt64(to.x), y = roundToInt64(to.y);
    if (c.observed() && (x != at.pixelX || y != at.pixelY))
        c.setExactLine({FX, FY, nullptr, 0, to.x, to.y});
    FX = to.x;
    FY = to.y;
    at.pixelX = x, at.pixelY = y;
    log->plainLineNext();
    c.LineTo(x, y);
    log->keptPlain(CanvasLog::Plain::forward, D, FX, FY, FH, "FD");
    return true;
}

bool TRobot::State::keptTurn(TRobot& robot, double ANGLE, CanvasLog::Plain operation,
                             const char* name) {
    CanvasLog* log = plainLog(robot, robot.FX, robot.FY, robot.FH);
    if (!log) return false;
    const double to = operation == CanvasLog::Plain::right ? robot.FH + ANGLE : robot.FH - ANGLE;
    // A turn that fails (to an infinite heading) is the general path's.
    if (!(std::abs(to) < 360.0 * 1024)) return false;
    robot.FH = normalHeading(to);
    log->keptPlain(operation, ANGLE, robot.FX, robot.FY, robot.FH, name);
    return true;
}

// FD, RT and LT tell a surface that keeps the drawing where they end by
// the arithmetic above, so that it can keep the operation, not its pose.
void TRobot::FD(double D) {
    if (MYIMAGE && MYIMAGE->log()) [[unlikely]] {
        requireSurfaceThread();
        if (State::keptForward(*this, D)) return;
    }
    Operation operation(*this, "FD", D);
    const double h = FH * RAD;
    const StepEnd to = stepEnd(FX, FY, D, std::sin(h), std::cos(h));
    if (operation.kept()) [[unlikely]]
        operation.expect(CanvasLog::Plain::forward, D, to.x, to.y, FH);
    SETXY(to.x, to.y);
    operation.done();
}

void TRobot::RT(double ANGLE) {
    if (MYIMAGE && MYIMAGE->log()) [[unlikely]] {
        requireSurfaceThread();
        if (State::keptTurn(*this, ANGLE, CanvasLog::Plain::right, "RT")) return;
    }
    Operation operation(*this, "RT", ANGLE);
    if (operation.kept()) [[unlikely]]
        operation.expect(CanvasLog::Plain::right, ANGLE, FX, FY, normalHeading(FH + ANGLE));
    SETH(FH + ANGLE);
    operation.done();
}

void TRobot::LT(double ANGLE) {
    if (MYIMAGE && MYIMAGE->log()) [[unlikely]] {
        requireSurfaceThread();
        if (State::keptTurn(*this, ANGLE, CanvasLog::Plain::left, "LT")) return;
    }
    Operation operation(*this, "LT", ANGLE);
    if (operation.kept()) [[unlikely]]
        operation.expect(CanvasLog::Plain::left, ANGLE, FX, FY, normalHeading(FH - ANGLE));
    SETH(FH - ANGLE);
    operation.done();
}

void TRobot::SETH(double ANGLE) {
    Operation operation(*this, "SETH", ANGLE);
    FH = normalHeading(ANGLE);
    operation.done();
}

void TRobot::SETXY(double NEWX, double NEWY) {
    Operation operation(*this, "SETXY", NEWX, NEWY, 2);
    if (!FDOWN) {
        MOVEXY(NEWX, NEWY);
        operation.done();
        return;
    }
    TCanvas& c = canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Pen.Color = FPC;
    c.Pen.Width = FPW;
    State& at = *m_state;
    if (!at.pixelValid) rememberPixel(at, FX, FY);
    c.MoveTo(at.pixelX, at.pixelY);
    const std::int64_t x = roundToInt64(NEWX), y = roundToInt64(NEWY);
    // Told only for a line that will be drawn, so that it goes with that one.
    if (c.observed() && (x != at.pixelX || y != at.pixelY))
        c.setExactLine({FX, FY, nullptr, 0, NEWX, NEWY});
    FX = NEWX;
    FY = NEWY;
    at.pixelX = x, at.pixelY = y;
    c.LineTo(x, y);
    operation.done();
}

void TRobot::SETX(double NEWX) {
    Operation operation(*this, "SETX", NEWX);
    SETXY(NEWX, FY);
    operation.done();
}

void TRobot::SETY(double NEWY) {
    Operation operation(*this, "SETY", NEWY);
    SETXY(FX, NEWY);
    operation.done();
}

void TRobot::MOVEXY(double NEWX, double NEWY) {
    Operation operation(*this, "MOVEXY", NEWX, NEWY, 2);
    FX = NEWX;
    FY = NEWY;
    rememberPixel(*m_state, FX, FY);
    canvas().MoveTo(m_state->pixelX, m_state->pixelY);
    operation.done();
}

void TRobot::PU() {
    FDOWN = false;
}

void TRobot::PD() {
    FDOWN = true;
}

void TRobot::SETPEN(bool DOWN) {
    if (DOWN)
        PD();
    else
        PU();
}

void TRobot::SETPC(TGraphicsColor NEWCOLOR) {
    FPC = NEWCOLOR;
}

void TRobot::SETPW(std::int32_t NEWWIDTH) {
    // A negative width is the thinnest pen: a dot of it would otherwise be
    // a box turned inside out, for INT_MIN the whole area.
    FPW = std::max<std::int32_t>(NEWWIDTH, 0);
}

void TRobot::TOWARDS(double ANYX, double ANYY) {
    Operation operation(*this, "TOWARDS", ANYX, ANYY, 2);
    const double dx = ANYX - FX;
    const double dy = FY - ANYY;
    double a;
    if (dy == 0)
        a = dx == 0 ? 0 : (dx < 0 ? 270 : 90);
    else if (dy > 0)
        a = dx >= 0 ? DEG * std::atan(dx / dy) : 360 - DEG * std::atan(-dx / dy);
    else
        a = dx >= 0 ? 180 - DEG * std::atan(-dx / dy) : 180 + DEG * std::atan(dx / dy);
    SETH(a);
    operation.done();
}

double TRobot::DIST(double ANYX, double ANYY) {
    return pointDistance(FX, FY, ANYX, ANYY);
}

bool TRobot::ISNEAR(double ANYX, double ANYY) {
    return (ANYX - FX) * (ANYX - FX) + (ANYY - FY) * (ANYY - FY) < 100;
}

void TRobot::POINT(double NEWWIDTH) {
    Operation operation(*this, "POINT", NEWWIDTH);
    std::int64_t w = roundToInt64(std::abs(NEWWIDTH));
    if (w == 0) w = FPW;
    const std::int64_t R1 = (w + 1) / 2;
    const std::int64_t R2 = w - R1 + 1;
    const std::int64_t x = roundToInt64(FX), y = roundToInt64(FY);
    TCanvas& c = canvas();
    c.Brush.Color = FPC;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Pen.Color = FPC;
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Width = 1;
    // Box corners saturate far off the surface instead of wrapping around.
    auto corner = [](std::int64_t a, std::int64_t b, bool add) {
        std::int64_t out;
        if (add ? __builtin_add_overflow(a, b, &out) : __builtin_sub_overflow(a, b, &out))
            return (add ? b > 0 : b < 0) ? INT64_MAX : INT64_MIN;
        return out;
    };
    c.Ellipse(corner(x, R1, false), corner(y, R1, false), corner(x, R2, true), corner(y, R2, true));
    operation.done();
}

void TRobot::TEXT(const std::string& NEWTEXT) {
    Operation operation(*this, "TEXT", 0, 0, 0);
    TCanvas& c = canvas();
    c.Font.Color = FPC;
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(roundToInt64(FX), roundToInt64(FY), QString::fromStdString(NEWTEXT));
    operation.done();
}

void TRobot::TEXT(const std::string& NEWTEXT, int SIZE) {
    Operation operation(*this, "TEXT", double(SIZE));
    if (SIZE < 1 || SIZE > 1000)
        throw std::invalid_argument("TRobot::TEXT: veľkosť písma " + std::to_string(SIZE) +
                                    " nie je od 1 do 1000 pixelov");
    TCanvas& c = canvas();
    // The size is this text's alone: the next TEXT without one has the
    // usual font again.
    const QFont usual = c.Font.Font;
    c.Font.Font.setPixelSize(SIZE);
    c.Font.Color = FPC;
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextOut(roundToInt64(FX), roundToInt64(FY), QString::fromStdString(NEWTEXT));
    c.Font.Font = usual;
    operation.done();
}

void TRobot::HOME() {
    Operation operation(*this, "HOME", 0, 0, 0);
    SETXY(MYIMAGE->Width() / 2.0, MYIMAGE->Height() / 2.0);
    SETH(0);
    operation.done();
}

namespace {
// Steps of a whole circle of radius r: each chord's middle strays at most a
// tenth of a pixel from the circle, and a small circle is still round.
int circleSteps(double r) {
    constexpr int fewest = 16, most = 8192;
    if (!(r > 0.1)) return fewest;
    const double steps = std::ceil(std::numbers::pi / std::acos(1 - 0.1 / r));
    return int(std::clamp(steps, double(fewest), double(most)));
}
} // namespace

void TRobot::CIRCLE(double R) {
    Operation operation(*this, "CIRCLE", R);
    ARC(R, 360);
    operation.done();
}

void TRobot::ARC(double R, double ANGLE) {
    Operation operation(*this, "ARC", R, ANGLE, 2);
    if (!std::isfinite(R) || !std::isfinite(ANGLE)) throw EInvalidOp();
    const bool right = R >= 0;
    auto turn = [&](double by) { right ? RT(by) : LT(by); };
    if (R == 0 || ANGLE == 0) {
        turn(ANGLE);
        operation.done();
        return;
    }
    // Turns beyond a whole one walk the same circle again: once is enough.
    const double whole = ANGLE > 0 ? 360 : -360;
    const bool closed = std::abs(ANGLE) >= 360;
    if (closed) ANGLE = std::fmod(ANGLE, 360);
    const double startX = FX, startY = FY, startH = FH;
    const double extent = closed ? whole : ANGLE;
    const int steps =
        std::max(1, int(std::ceil(circleSteps(std::abs(R)) * std::abs(extent) / 360)));
    const double by = extent / steps;
    const double chord = 2 * std::abs(R) * std::sin(std::abs(by) / 2 * RAD) * (by < 0 ? -1 : 1);
    // Each chord from the middle of its turn: the polygon's corners lie on
    // the circle, the robot leaves along it.
    turn(by / 2);
    for (int i = 0; i < steps; ++i) {
        FD(chord);
        turn(i + 1 < steps ? by : by / 2);
    }
    if (closed) {
        // A whole circle strays from its start only by the rounding of its
        // steps (under 1e-8 pixels): the robot stands where it started.
        // A robot of one's own whose steps lead elsewhere stays there.
        constexpr double near = 1e-6;
        if (std::abs(FX - startX) < near && std::abs(FY - startY) < near) MOVEXY(startX, startY);
        if (std::abs(std::remainder(FH - startH, 360)) < near) SETH(startH);
        if (ANGLE != 0) ARC(R, ANGLE);
    }
    operation.done();
}

void TRobot::FILL(TGraphicsColor NEWCOLOR) {
    Operation operation(*this, "FILL", double(NEWCOLOR));
    const std::int64_t x = roundToInt64(FX), y = roundToInt64(FY);
    TCanvas& c = canvas();
    c.Brush.Color = NEWCOLOR;
    c.Brush.Style = TBrushStyle::bsSolid;
    const TGraphicsColor under = c.Pixels(x, y);
    c.FloodFill(x, y, under, TFillStyle::fsSurface);
    operation.done();
}

void TRobot::DRAW() {
    Operation operation(*this, "DRAW", 0, 0, 0);
    POINT(0);
    operation.done();
}

void TRobot::ACTION() {}
