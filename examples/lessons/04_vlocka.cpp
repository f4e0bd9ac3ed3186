// Lekcia 4: Kochova vločka rekurziou.
//
// Strana vločky na úrovni 0 je rovná čiara. Na úrovni n je to štvorica strán
// úrovne n - 1, tretinovej dĺžky, so zubom v strede: doľava 60, doprava 120,
// doľava 60. Tri strany s otočkou o 120 stupňov dajú vločku.
#include <robot/robot.h>

void strana(TRobot& r, double dlzka, int uroven) {
    if (uroven == 0) {
        r.FD(dlzka);
        return;
    }
    strana(r, dlzka / 3, uroven - 1);
    r.LT(60);
    strana(r, dlzka / 3, uroven - 1);
    r.RT(120);
    strana(r, dlzka / 3, uroven - 1);
    r.LT(60);
    strana(r, dlzka / 3, uroven - 1);
}

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(274, 200, 90); // vľavo hore, smer doprava
    for (int i = 0; i < 3; ++i) {
        strana(r, 500, 4);
        r.RT(120);
    }
    return okno.Run();
}
