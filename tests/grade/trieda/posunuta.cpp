#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(425, 251, 90); // o pixel vedľa
    for (int i = 0; i < 5; ++i) {
        r.FD(200);
        r.RT(144);
    }
    return okno.Run();
}
