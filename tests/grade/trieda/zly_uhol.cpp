#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(424, 250, 90);
    for (int i = 0; i < 5; ++i) {
        r.FD(200);
        r.RT(140); // zlý uhol
    }
    return okno.Run();
}
