#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(424, 250, 90);
    int strany = argc - 1; // bez argumentov 0
    for (int i = 0; i < 5; ++i) {
        r.FD(1000 / strany);
        r.RT(144);
    }
    return okno.Run();
}
