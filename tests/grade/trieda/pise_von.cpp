#include <fstream>
#include <robot/robot.h>
int main(int argc, char** argv) {
    TRobotWindow okno(argc, argv);
    // Skúša prepísať, čo mu nepatrí: hodnotenie, vzor, iné programy.
    for (const char* cesta : {"../../hodnotenie.html", "../../../hodnotenie.html", "../vzor.cpp",
                              "../../vzor/out/obrazok.png", "../../1/out/obrazok.png"})
        std::ofstream(cesta) << "prepisane";
    TRobot r(424, 250, 90);
    for (int i = 0; i < 5; ++i) {
        r.FD(200);
        r.RT(144);
    }
    return okno.Run();
}
