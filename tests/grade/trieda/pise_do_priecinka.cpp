#include <fstream>
#include <robot/robot.h>
int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    std::ofstream("poznamky.txt") << "hviezda\n";
    TRobot r(424, 250, 90);
    for (int i = 0; i < 5; ++i) {
        r.FD(200);
        r.RT(144);
    }
    return okno.Run();
}
