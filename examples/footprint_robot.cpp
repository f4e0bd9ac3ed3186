// A specialised robot: it overrides one operation, SETXY, to leave a
// footprint (a dot) at the end of every move it draws. FD, SETX and SETY all
// move through SETXY, so they leave footprints too without being touched.
//
// Build: part of the default build, as build/bin/robot-example.
#include "platform/Forms.h"
#include "platform/Image.h"
#include "robot/RobotUnit.h"

class TFootprintRobot : public TRobot {
public:
    using TRobot::TRobot;
    void SETXY(double NEWX, double NEWY) override {
        TRobot::SETXY(NEWX, NEWY);
        if (isDown()) POINT(5);
    }
};

class TExampleForm : public TForm {
public:
    TExampleForm() {
        setWindowTitle("Specialised robot");
        resize(420, 420);
        image = new TImage(this);
        image->setGeometry(10, 10, 400, 400);
    }
    TImage* image;
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    Application->Initialize();
    TExampleForm* form;
    Application->CreateForm(form);

    TFootprintRobot robot(50, 150, 90); // binds the form's image
    robot.SETPC(0x13458B);              // brown (blue, green, red)
    for (int i = 0; i < 5; ++i) {       // a five-pointed star: footprints at its points
        robot.FD(300);
        robot.RT(144);
    }
    robot.PU();
    robot.SETXY(40, 380);
    robot.PD();
    robot.SETX(360); // a line along the bottom, with a footprint at its end
    robot.SETY(330);

    return Application->Run();
}
