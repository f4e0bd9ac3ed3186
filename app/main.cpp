#include "mainwindow/unit1.h"

#include <QtGlobal>

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    // The icon resource is registered before the application loads it.
    Q_INIT_RESOURCE(resources);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
