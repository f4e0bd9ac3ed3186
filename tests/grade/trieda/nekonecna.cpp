#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(424, 250, 90);
    for (;;) {
        r.FD(200);
        r.RT(144);
    }
    return okno.Run();
}
