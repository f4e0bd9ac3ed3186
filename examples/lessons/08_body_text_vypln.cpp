// Lekcia 8: bodky, text a výplň.
//
// POINT(d) urobí bodku s priemerom d, TEXT napíše text (ľavý horný roh je
// pri robotovi) a FILL vyfarbí súvislú plochu rovnakej farby pod robotom.
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(424, 230, 90);
    for (int i = 0; i < 4; ++i) { // štvorec 200 x 200
        r.FD(200);
        r.RT(90);
    }
    r.PU();
    r.SETXY(524, 330); // do stredu štvorca
    r.FILL(0x00D7FF);  // zlatá (modrá, zelená, červená)
    r.SETXY(424, 470);
    r.TEXT("Štvorec so žltou výplňou");
    for (int i = 0; i < 5; ++i) { // bodky rastúcej veľkosti
        r.SETXY(700 + 40 * i, 330);
        r.POINT(4 + 6 * i);
    }
    return okno.Run();
}
