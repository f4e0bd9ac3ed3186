// Lekcia 9: farba a hrúbka pera.
//
// SETPC nastaví farbu pera (0x00BBGGRR: modrá, zelená, červená), SETPW
// jeho hrúbku v pixeloch. Platia pre čiary, bodky a text nakreslené potom.
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    const TGraphicsColor farby[] = {clRed, 0x00A5FF, 0x00D7FF, clLime, clBlue, 0x82004B};
    TRobot r(174, 130, 90);
    for (int i = 0; i < 6; ++i) {
        r.SETPC(farby[i]);
        r.SETPW(2 * i + 1);
        r.FD(700);
        r.PU();
        r.SETXY(174, 130 + 80 * (i + 1));
        r.PD();
    }
    return okno.Run();
}
