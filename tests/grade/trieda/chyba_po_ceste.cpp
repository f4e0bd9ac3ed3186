#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(424, 250, 90);
    double dlzka = 200;
    for (int i = 0; i < 5; ++i) {
        r.FD(dlzka);
        r.RT(144);
        dlzka /= (2 - i); // pri i == 2 delí nulou
    }
    return okno.Run();
}
