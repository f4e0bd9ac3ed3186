// Lekcia 1: štvorec a hviezda.
//
// Robot stojí v strede plochy a pozerá hore (smer 0). FD(d) ide o d pixelov
// dopredu a kreslí, RT(uhol) sa otočí doprava, LT(uhol) doľava.
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv); // okno s plochou 1048 x 660
    TRobot r;                      // robot v strede plochy, smer 0

    // Štvorec: štyri strany, po každej otočka o 90 stupňov.
    for (int i = 0; i < 4; ++i) {
        r.FD(100);
        r.RT(90);
    }

    // Hviezda: päť čiar, po každej otočka o 144 stupňov.
    TRobot hviezda(700, 250, 90);
    for (int i = 0; i < 5; ++i) {
        hviezda.FD(200);
        hviezda.RT(144);
    }
    return okno.Run();
}
