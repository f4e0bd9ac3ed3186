#include <cstdlib>
#include <robot/robot.h>
int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(424, 250, 90);
    r.FD(200);
    std::_Exit(0); // skončí skôr, ako sa obrázok zapíše
    return okno.Run();
}
