// Lekcia 12: obrázok rastie tam, kam kliknete.
//
// okno.onClick dostane funkciu, ktorá dostane x a y bodu plochy, kam sa
// kliklo (ľavým tlačidlom myši). Robot tam preskočí a nakreslí kvet:
// šesť lupeňov z kruhov (CIRCLE) a stred (POINT). Každý ďalší kvet má
// inú farbu, zmiešanú z červenej, zelenej a modrej (RGB).
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r;
    r.PU();
    int kvety = 0;
    okno.onClick([&](double x, double y) {
        r.PU();
        r.SETXY(x, y);
        r.PD();
        r.SETPC(RGB(40 * kvety % 256, 120, 255 - 30 * kvety % 256));
        for (int i = 0; i < 6; ++i) {
            r.CIRCLE(20);
            r.RT(60);
        }
        r.SETPC(clYellow);
        r.POINT(10);
        ++kvety;
    });
    return okno.Run();
}
