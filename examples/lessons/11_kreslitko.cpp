// Lekcia 11: kreslítko ovládané šípkami.
//
// Program nekreslí hneď všetko: povie oknu, čo má urobiť, keď niekto
// stlačí kláves (onKey), a potom čaká v okno.Run(). Šípka hore posunie
// robota dopredu, šípky vľavo a vpravo ho otočia, šípka dole ho vráti
// späť. Medzerník zdvihne alebo položí pero, kláves c zmaže plochu.
//
// Bez okna sa dá celé sedenie prehrať zo skriptu udalostí:
//   ROBOT_EVENTS=11_kreslitko.events ROBOT_OUTPUT=kreslitko.png ./11_kreslitko
#include <robot/robot.h>

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r;
    r.SETPW(2);
    okno.onKey("Up", [&] { r.FD(20); });
    okno.onKey("Down", [&] { r.FD(-20); });
    okno.onKey("Left", [&] { r.LT(15); });
    okno.onKey("Right", [&] { r.RT(15); });
    okno.onKey("Space", [&] { r.SETPEN(!r.isDown()); });
    okno.onKey("c", [&] { okno.clear(); });
    return okno.Run();
}
