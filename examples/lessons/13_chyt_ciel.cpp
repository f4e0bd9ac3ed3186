// Lekcia 13: hra, chyť cieľ.
//
// Červený cieľ sa každých 100 milisekúnd posunie (onTimer). Hráč je
// modrý robot, ktorého šípky otáčajú a šípka hore posúva. Keď je hráč pri
// cieli (ISNEAR), získa bod a cieľ odskočí inam. Každý krok časovača
// nakreslí celý obrázok znova: zmaže plochu (clear) a nakreslí cieľ,
// hráča a skóre (TEXT so zväčšeným písmom). Po 30 sekundách hra skončí.
#include <robot/robot.h>

#include <string>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot hrac(524, 500, 0);
    TRobot ciel(524, 200, 90);
    TRobot pisar(20, 20, 0);
    hrac.PU();
    ciel.PU();
    pisar.PU();
    int skore = 0, kroky = 0;
    bool koniec = false;

    auto nakresli = [&] {
        okno.clear();
        ciel.SETPC(clRed);
        ciel.POINT(16);
        hrac.SETPC(clBlue);
        hrac.POINT(12);
        pisar.SETPC(clBlack);
        pisar.TEXT("Skóre: " + std::to_string(skore), 24);
        if (koniec) {
            pisar.SETXY(400, 300);
            pisar.TEXT("Koniec hry", 48);
            pisar.SETXY(20, 20);
        }
    };
    okno.onKey("Left", [&] { hrac.LT(20); });
    okno.onKey("Right", [&] { hrac.RT(20); });
    okno.onKey("Up", [&] { hrac.FD(15); });
    okno.onTimer(100, [&] {
        // Cieľ krúži; od okrajov sa odrazí.
        ciel.FD(6);
        ciel.RT(4);
        if (ciel.X() < 40 || ciel.X() > 1008 || ciel.Y() < 60 || ciel.Y() > 620) ciel.RT(180);
        if (hrac.ISNEAR(ciel.X(), ciel.Y())) {
            ++skore;
            ciel.SETXY(1048 - ciel.X(), 660 - ciel.Y());
        }
        if (++kroky == 300) {
            koniec = true;
            okno.stopTimer();
        }
        nakresli();
    });
    nakresli();
    return okno.Run();
}
