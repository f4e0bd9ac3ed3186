// Small programs as students write them, right and wrong, each chosen by
// its name on the command line. They use the library as any program does:
// its public headers and the shared library alone.
#include <robot/robot.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void square(TRobot& r) {
    for (int i = 0; i < 4; ++i) {
        r.FD(100);
        r.RT(90);
    }
}
} // namespace

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    if (which == "robot-before-window") {
        TRobot r; // the window is made only after it
        TRobotWindow okno(argc, argv);
        return okno.Run();
    }
    const int side = which == "huge-area" ? 16384 : 0;
    TRobotWindow okno(argc, argv, side ? side : 1048, side ? side : 660);
    if (which == "endless-paced") okno.setPace(Pace::fast);
    TRobot r;
    if (which == "endless" || which == "endless-paced")
        for (;;) {
            r.FD(1);
            r.RT(1.7);
        }
    square(r);
    if (which == "no-run") return 0;
    if (which == "exit-before-run") std::exit(0);
    if (which == "divide-by-zero") {
        double d = std::strlen(which.c_str()) - which.size(); // 0, unknown to the compiler
        r.FD(100 / d);
    }
    if (which == "colours") {
        // A spiral of 600 colours over the square.
        r.PU();
        r.SETXY(524, 330);
        r.PD();
        r.SETPW(3);
        for (int i = 0; i < 600; ++i) {
            r.SETPC(
                TGraphicsColor(((i * 7) % 256) | ((i * 13) % 256) << 8 | ((i * 29) % 256) << 16));
            r.FD(0.5 + i * 0.01);
            r.RT(6);
        }
    }
    if (which == "after-run") {
        const int first = okno.Run();
        r.RT(45);
        r.FD(50);
        return first + okno.Run();
    }
    return okno.Run();
}
