#include <robot/robot.h>

#include <unistd.h>

int main(int argc, char** argv) {
    // Nechá za sebou proces, ktorý by bežal navždy.
    if (fork() == 0)
        for (;;)
            pause();
    TRobotWindow okno(argc, argv);
    TRobot r(424, 250, 90);
    for (int i = 0; i < 5; ++i) {
        r.FD(200);
        r.RT(144);
    }
    return okno.Run();
}
