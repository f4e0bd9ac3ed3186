#include "mainwindow/DrawingPass.h"

#include "mainwindow/Calibration.h"
#include "platform/Conversions.h"
#include "platform/Image.h"
#include "platform/TextFile.h"
#include "robot/BatchedWalk.h"
#include "robot/RobotUnit.h"

#include <cstdint>
#include <memory>

namespace {
template <class Turtle>
void replay(TTextFile& file, Turtle& turtle, double step, double left, double right) {
    file.ReadAll([&](char c) {
        switch (c) {
        case 'F':
            turtle.FD(step);
            break;
        case 'L':
            turtle.LT(left);
            break;
        case 'R':
            turtle.RT(right);
            break;
        default:
            break;
        }
    });
}
} // namespace

void replayCommands(TTextFile& file, TRobot& robot, double step, double left, double right) {
    if (BatchedWalk::canWalk(robot)) {
        BatchedWalk walk(robot);
        replay(file, walk, step, left, right);
    } else {
        replay(file, robot, step, left, right);
    }
}

PassResult drawingPass(PassFields& fields, TImage& image, const std::string& fileName,
                       const std::function<void()>& beforeDrawing) {
    PassResult result;

    // 1. Clear the drawing area with whatever brush the canvas has now.
    image.Canvas().FillRect(image.ClientRect());

    // 2. The start position and heading.
    std::int32_t X, Y, UHOLNATOCENIA;
    int C1, C2, C3;
    Val(fields.text(PassField::suradnicaX), X, C1);
    Val(fields.text(PassField::suradnicaY), Y, C2);
    Val(fields.text(PassField::uhol), UHOLNATOCENIA, C3);

    // 3. The robot: from the typed start when all of it is valid, else the centre.
    std::unique_ptr<TRobot> R = (C1 == 0 && C2 == 0 && C3 == 0)
                                    ? std::make_unique<TRobot>(X, Y, UHOLNATOCENIA)
                                    : std::make_unique<TRobot>();

    // 4.
    R->PD();

    // 5. The step and the angles: typed, or calibrated.
    double KROK = 0, UHOLLEFT = 0, UHOLRIGHT = 0;
    bool valid;
    if (fields.manual()) {
        Val(fields.text(PassField::dlzkaKroku), KROK, C1);
        Val(fields.text(PassField::uholDolava), UHOLLEFT, C2);
        Val(fields.text(PassField::uholDoprava), UHOLRIGHT, C3);
        valid = C1 == 0 && C2 == 0 && C3 == 0;
    } else {
        NASTAV(fields, image, fileName, UHOLLEFT, UHOLRIGHT, &result.distance);
        image.Canvas().FillRect(image.ClientRect());
        KROK = 0.1;
        valid = true;
        result.calibrated = true;
        result.angle = UHOLLEFT;
    }

    // 6.-8. The file is opened even when nothing is drawn, so a missing file
    // is always reported; it is closed on every path.
    TTextFile F;
    F.Reset(fileName);
    if (beforeDrawing) beforeDrawing();
    if (valid) replayCommands(F, *R, KROK, UHOLLEFT, UHOLRIGHT);
    F.Close();

    // 9. The robot is released with its owner, on every path.
    return result;
}
