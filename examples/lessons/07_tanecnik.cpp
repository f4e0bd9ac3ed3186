// Lekcia 7: robot s vlastnou akciou.
//
// ACTION je prázdna operácia, ktorú si robot naplní sám. Tanečník pri nej
// urobí malý krok a otočí sa; program potom len opakuje ACTION.
#include <robot/robot.h>

class TTanecnik : public TRobot {
public:
    using TRobot::TRobot;
    void ACTION() override {
        FD(krok);
        RT(uhol);
        krok += 0.01;
    }

private:
    double krok = 1, uhol = 7;
};

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TTanecnik r;
    r.SETPC(0x800080); // fialová
    for (int i = 0; i < 1500; ++i)
        r.ACTION();
    return okno.Run();
}
