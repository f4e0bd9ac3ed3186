#include "mainwindow/unit1.h"
#include "platform/DesktopStart.h"

#include <QtGlobal>

int main(int, char** argv) {
    // The program reads no arguments, and Qt's own (-reverse, -qwindowtitle,
    // ...) may not change its window either: Qt sees the program's name only.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    requireDesktop();
    TApplication application(qtArgc, qtArgv);
    dropSessionNotes();
    // The icon resource is registered before the application loads it.
    Q_INIT_RESOURCE(resources);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
