// Lekcia 14: kvíz, robot sa pýta.
//
// okno.askNumber sa opýta na číslo (desatinné môže byť s čiarkou aj s
// bodkou) a okno.askText na text. Kto otázku zruší, dostane predvolenú
// odpoveď, druhý argument. Robot potom nakreslí mnohouholník s toľkými
// stranami, koľko ste napísali, a podpíše ho vaším menom.
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(524, 560, 90);
    int strany = int(okno.askNumber("Koľko strán má mať mnohouholník?", 5));
    if (strany < 3) strany = 3;
    if (strany > 60) strany = 60;
    double dlzka = okno.askNumber("Aká dlhá má byť strana?", 100);
    std::string meno = okno.askText("Ako sa voláš?", "robot");
    r.SETPW(3);
    r.SETPC(clNavy);
    for (int i = 0; i < strany; ++i) {
        r.FD(dlzka);
        r.LT(360.0 / strany);
    }
    r.PU();
    r.SETXY(20, 20);
    r.TEXT(meno + ": " + std::to_string(strany) + "-uholník so stranou " +
               std::to_string(int(dlzka)),
           28);
    return okno.Run();
}
