// What a program's robot costs: 10^6 calls, FD(0.1) and RT(0.036) in turn,
// on a 1048 x 660 area at the instant pace. Built twice: against the shared
// library through its public headers (library_bench), and inside the
// project with the robot's static library (library_bench_static). Each run
// does one way, best of five, and prints
//   way=... ms=... [log_bytes=... bytes_per_operation=...]
// The ways:
//   surface   a TRobot on a surface of its own (static)
//   forms     a TRobot on an image control of a window of its own (library)
//   window    a TRobot in TRobotWindow, which keeps the drawing (library)
//   kept      a TRobot on a surface keeping its drawing (static)
//   painter   the same path's lines drawn by QPainter into a QImage (static)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#ifdef ROBOT_STATIC_BENCH
#include "platform/CanvasLog.h"
#include "platform/Surface.h"
#include "turtle/KeptOperations.h"
#include "turtle/RobotUnit.h"
#else
#include <robot/forms.h>
#include <robot/robot.h>
#endif

namespace {
constexpr int calls = 1000000;
constexpr double step = 0.1, turn = 0.036;

double millisecondsOf(void (*work)(TRobot&), TRobot& robot) {
    const auto start = std::chrono::steady_clock::now();
    work(robot);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void program(TRobot& robot) {
    for (int i = 0; i < calls / 2; ++i) {
        robot.FD(step);
        robot.RT(turn);
    }
}

// Best of five, each from the same start.
double best(TRobot& robot) {
    double ms = 1e300;
    for (int round = 0; round < 5; ++round) {
        robot.PU();
        robot.SETXY(524, 171);
        robot.SETH(90);
        robot.PD();
        ms = std::min(ms, millisecondsOf(program, robot));
    }
    return ms;
}

#ifdef ROBOT_STATIC_BENCH
// The lines a robot draws for the same calls, by QPainter.
double painter() {
    QImage image(1048, 660, QImage::Format_RGB32);
    double ms = 1e300;
    for (int round = 0; round < 5; ++round) {
        image.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        double x = 524, y = 171, h = 90;
        for (int i = 0; i < calls / 2; ++i) {
            const double r = h * RAD;
            const double nx = x + step * std::sin(r), ny = y - step * std::cos(r);
            p.drawLine(QPointF(std::nearbyint(x), std::nearbyint(y)),
                       QPointF(std::nearbyint(nx), std::nearbyint(ny)));
            x = nx, y = ny;
            h = normalHeading(h + turn);
        }
        p.end();
        ms = std::min(
            ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
    }
    return ms;
}
#endif
} // namespace

int main(int argc, char** argv) {
    const std::string way = argc > 1 ? argv[1] : "surface";
    // Nothing is shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef ROBOT_STATIC_BENCH
    QGuiApplication application(argc, argv);
    if (way == "painter") {
        std::printf("way=painter ms=%.1f\n", painter());
        return 0;
    }
    TSurface surface(1048, 660);
    bindSurface(&surface);
    TRobot robot(524, 171, 90);
    if (way != "kept") {
        std::printf("way=%s ms=%.1f\n", way.c_str(), best(robot));
        return 0;
    }
    // A log of its own for each round, as each program has.
    double ms = 1e300;
    std::size_t bytes = 0;
    for (int round = 0; round < 5; ++round) {
        CanvasLog log;
        keepRobotOperations(log);
        surface.setLog(&log);
        robot.PU();
        robot.SETXY(524, 171);
        robot.SETH(90);
        robot.PD();
        ms = std::min(ms, millisecondsOf(program, robot));
        surface.setLog(nullptr);
        bytes = log.bytes();
    }
    std::printf("way=kept ms=%.1f log_bytes=%zu bytes_per_operation=%.1f\n", ms, bytes,
                double(bytes) / calls);
#else
    if (way == "window") {
        // Run() writes what was kept, as a program under ROBOT_OUTPUT does;
        // the write is not timed.
        const std::string output =
            std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
            "/library_bench_" + std::to_string(QCoreApplication::applicationPid()) + ".png";
        qputenv("ROBOT_OUTPUT", output.c_str());
        TRobotWindow window(argc, argv);
        TRobot robot(524, 171, 90);
        std::printf("way=window ms=%.1f\n", best(robot));
        const int status = window.Run();
        std::remove(output.c_str());
        return status;
    }
    // A program's own window: an image control that keeps nothing.
    TApplication application(argc, argv);
    TForm* form;
    application.CreateForm(form);
    (new TImage(form))->setGeometry(0, 0, 1048, 660);
    TRobot robot(524, 171, 90);
    std::printf("way=forms ms=%.1f\n", best(robot));
#endif
    return 0;
}
