#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(424, 250, 90);
    for (int i = 0; i < 5; ++i) {
        r.FDD(200); // preklep
        r.RT(144);
    }
    return okno.Run();
}
