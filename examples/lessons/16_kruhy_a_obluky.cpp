// Lekcia 16: kruhy, oblúky a farby.
//
// CIRCLE(r) nakreslí kruh s polomerom r, ktorý sa točí doprava (so
// záporným r doľava); robot začína na kruhu a skončí presne tam, kde
// začal. ARC(r, uhol) nakreslí len kúsok kruhu. Farby sa miešajú z
// červenej, zelenej a modrej: RGB(255, 128, 0) je oranžová; šestnásť
// bežných farieb má mená clRed, clNavy, clOlive...
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    const TGraphicsColor farby[] = {clBlack, clMaroon,  clGreen,  clOlive,         clNavy, clPurple,
                                    clTeal,  clGray,    clSilver, clRed,           clLime, clYellow,
                                    clBlue,  clFuchsia, clAqua,   RGB(255, 128, 0)};
    TRobot r(100, 120, 90);
    r.SETPW(3);
    for (int i = 0; i < 16; ++i) { // šestnásť kruhov v dvoch radoch
        r.PU();
        r.SETXY(80 + 110 * (i % 8), 140 + 140 * (i / 8));
        r.SETH(90);
        r.PD();
        r.SETPC(farby[i]);
        r.CIRCLE(-45); // doľava: kruh nad robotom
    }
    // Dúha z oblúkov.
    TRobot d(224, 620, 0);
    d.SETPW(8);
    const TGraphicsColor duha[] = {clRed, RGB(255, 128, 0), clYellow, clLime, clBlue, clPurple};
    for (int i = 0; i < 6; ++i) {
        d.PU();
        d.SETXY(224 + 10 * i, 620);
        d.SETH(0);
        d.PD();
        d.SETPC(duha[i]);
        d.ARC(300 - 10 * i, 180);
    }
    return okno.Run();
}
