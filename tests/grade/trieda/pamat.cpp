#include <robot/robot.h>
#include <vector>
int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    std::vector<char> obrovske(std::size_t(8) << 30, 1); // 8 GiB
    TRobot r(424, 250, 90);
    r.FD(obrovske[0]);
    return okno.Run();
}
