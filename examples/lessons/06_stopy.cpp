// Lekcia 6: špecializovaný robot so stopami.
//
// TStopar prepíše jedinú operáciu, SETXY, aby na konci každého kroku
// nechal stopu (bodku). FD, SETX a SETY chodia cez SETXY, takže aj ony
// nechajú stopy, hoci ich nikto neprepísal.
#include <robot/robot.h>

class TStopar : public TRobot {
public:
    using TRobot::TRobot;
    void SETXY(double NEWX, double NEWY) override {
        TRobot::SETXY(NEWX, NEWY);
        if (isDown()) POINT(7);
    }
};

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TStopar r(374, 480, 90);
    r.SETPC(0x13458B);            // hnedá (modrá, zelená, červená)
    for (int i = 0; i < 5; ++i) { // hviezda so stopami na cípoch
        r.FD(300);
        r.RT(144);
    }
    r.PU();
    r.SETXY(300, 600);
    r.PD();
    r.SETX(750); // čiara dole, so stopou na konci
    return okno.Run();
}
