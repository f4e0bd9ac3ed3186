// Lekcia 15: animácia po snímkach.
//
// Každých 40 milisekúnd (25 snímok za sekundu) časovač zmaže plochu a
// nakreslí novú snímku: štvorec otočený o kúsok viac ako v tej
// predchádzajúcej. Okno ukáže až celú snímku, nikdy polovicu. Po 90
// snímkach (štvrť otáčky) sa časovač zastaví a posledná snímka ostane.
// Časová os ukáže každú operáciu každej snímky.
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r;
    r.SETPW(4);
    int snimka = 0;
    okno.onTimer(40, [&] {
        okno.clear();
        r.PU();
        r.HOME();
        r.RT(snimka);
        r.FD(-100); // do ľavého dolného rohu štvorca
        r.LT(90);
        r.FD(100);
        r.RT(90);
        r.PD();
        r.SETPC(RGB(255, 2 * snimka, 0));
        for (int i = 0; i < 4; ++i) {
            r.FD(200);
            r.RT(90);
        }
        if (++snimka == 90) okno.stopTimer();
    });
    return okno.Run();
}
