// Lekcia 5: viac robotov naraz.
//
// Všetky roboty kreslia na tú istú plochu, každý má svoje miesto, smer
// a pero. Tu tri roboty kreslia kruhy (veľa malých krokov a otočiek)
// striedavo, krok po kroku.
#include <robot/robot.h>

#include <vector>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    okno.setPace(Pace::fast);
    okno.showRobot(true);
    std::vector<TRobot> roboty;
    roboty.emplace_back(324, 330, 0);
    roboty.emplace_back(524, 330, 0);
    roboty.emplace_back(724, 330, 0);
    roboty[0].SETPC(clRed);
    roboty[1].SETPC(clLime);
    roboty[2].SETPC(clBlue);
    for (int i = 0; i < 360; ++i)
        for (TRobot& r : roboty) {
            r.FD(2);
            r.RT(1);
        }
    return okno.Run();
}
