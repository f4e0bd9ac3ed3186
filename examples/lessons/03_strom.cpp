// Lekcia 3: strom rekurziou.
//
// Strom je kmeň a na jeho konci dva menšie stromy, jeden naklonený doľava,
// druhý doprava. Funkcia strom() volá sama seba, kým sú vetvy dosť dlhé;
// na konci sa robot vráti tam, kde začal, aby mohol kresliť ďalšiu vetvu.
#include <robot/robot.h>

void strom(TRobot& r, double dlzka) {
    if (dlzka < 8) return;
    r.FD(dlzka);
    r.LT(30);
    strom(r, dlzka * 0.7);
    r.RT(60);
    strom(r, dlzka * 0.7);
    r.LT(30);
    r.PU(); // späť bez kreslenia
    r.FD(-dlzka);
    r.PD();
}

int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    TRobot r(524, 640, 0); // dole v strede, smer hore
    r.SETPC(0x1E5A2E);     // tmavozelená (modrá, zelená, červená)
    strom(r, 150);
    return okno.Run();
}
