// Lekcia 2: špirála.
//
// Každý krok je o kúsok dlhší ako ten pred ním: robot sa točí stále
// o rovnaký uhol, ale vzďaľuje sa od stredu. Skúste iný uhol (90, 121, 60)
// alebo iný prírastok.
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    okno.setPace(Pace::fast); // aby bolo vidieť, ako špirála rastie
    TRobot r;
    double krok = 2;
    for (int i = 0; i < 150; ++i) {
        r.FD(krok);
        r.RT(91);
        krok += 2;
    }
    return okno.Run();
}
