#include "pass/Calibration.h"

#include "pass/PassFields.h"
#include "platform/Conversions.h"
#include "platform/Rounding.h"
#include "platform/Surface.h"
#include "turtle/RobotUnit.h"

namespace {
// The trial robots' lines are wiped before anything is shown, so they are
// not drawn at all; what else their steps leave on the canvas is set here:
// the brush solid, their pen, and the pen where the last of them ended.
void leaveCanvasAsTrialsDo(TCanvas& c, const TRobot& trial, const RobotPose& last) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Pen.Color = trial.penColor();
    c.Pen.Width = trial.penWidth();
    c.MoveTo(roundToInt64(last.x), roundToInt64(last.y));
}
} // namespace

void NASTAV(PassFields& fields, TSurface& image, const std::string& fileName, double& L, double& R,
            double* bestDistance, ReadMonitor* monitor, WorkerPool* pool) {
    const double targetX = image.Width() / 2; // whole-number halves
    const double targetY = image.Height() / 2;

    // Every candidate starts where a new robot stands, and all of them
    // replay one reading of the file.
    const TRobot trial;
    const AngleChoice choice =
        chooseAngle(fileName, trial.X(), trial.Y(), trial.H(), targetX, targetY, monitor, pool);
    if (choice.stepped) leaveCanvasAsTrialsDo(image.Canvas(), trial, choice.last);
    const double ANGLE = choice.angle;

    fields.setText(PassField::suradnicaX, IntToStr(image.Width() / 2));
    fields.setText(PassField::suradnicaY, IntToStr(image.Height() / 2));
    fields.setText(PassField::uholDolava, FloatToStr(ANGLE));
    fields.setText(PassField::uholDoprava, FloatToStr(ANGLE));
    fields.setText(PassField::uhol, "0");
    L = ANGLE;
    R = ANGLE;
    if (bestDistance) *bestDistance = choice.distance;
}
