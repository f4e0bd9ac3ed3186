#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    // Z druhého vrcholu a naopak: tie isté čiary v inom poradí.
    TRobot r(424, 250, 90);
    r.PU();
    r.FD(200);
    r.PD();
    r.RT(180);
    for (int i = 0; i < 5; ++i) {
        r.FD(200);
        r.LT(144);
    }
    return okno.Run();
}
