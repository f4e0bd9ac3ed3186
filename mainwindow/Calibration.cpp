#include "mainwindow/Calibration.h"

#include "mainwindow/CandidateReplay.h"
#include "mainwindow/PassFields.h"
#include "platform/Conversions.h"
#include "platform/Image.h"
#include "platform/Rounding.h"
#include "platform/TextFile.h"
#include "robot/RobotUnit.h"

#include <cmath>
#include <vector>

namespace {
// The trial robots' lines are wiped before anything is shown, so they are
// not drawn at all; what else their steps leave on the canvas is set here:
// the brush solid, their pen, and the pen where the last of them ended.
void leaveCanvasAsTrialsDo(const TRobot& trial, const CandidateEnd& last) {
    TCanvas& c = MYIMAGE->Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Pen.Color = trial.penColor();
    c.Pen.Width = trial.penWidth();
    c.MoveTo(roundToInt64(last.x), roundToInt64(last.y));
}
} // namespace

AngleChoice chooseAngle(const std::string& fileName, double startX, double startY,
                        double startHeading, double targetX, double targetY) {
    double MIN = 1000;
    double ANGLE = 0;
    bool chosen = false;
    // When no candidate ends within MIN's first 1000 pixels, the one that
    // ends nearest still wins (the smaller angle on ties); when no distance
    // is a number at all, the smallest candidate stands.
    double nearest = INFINITY;
    double nearestAngle = 50 / 1000.0;

    std::vector<double> angles;
    for (int I = 50; I <= 80; ++I)
        angles.push_back(I / 1000.0);
    TTextFile F;
    F.Reset(fileName);
    const CandidateReplays replays = replayCandidates(F, startX, startY, startHeading, 0.1, angles);
    F.Close();

    for (std::size_t i = 0; i < angles.size(); ++i) {
        const CandidateEnd& end = replays.ends[i];
        const double d = TRobot::distance(end.x, end.y, targetX, targetY);
        if (d < MIN) {
            MIN = d;
            ANGLE = angles[i];
            chosen = true;
        }
        if (d < nearest) {
            nearest = d;
            nearestAngle = angles[i];
        }
    }
    if (!chosen) {
        ANGLE = nearestAngle;
        MIN = nearest;
    }
    return {ANGLE, MIN, replays.stepped, replays.ends.back()};
}

void NASTAV(PassFields& fields, TImage& image, const std::string& fileName, double& L, double& R,
            double* bestDistance) {
    const double targetX = image.Width() / 2; // whole-number halves
    const double targetY = image.Height() / 2;

    // Every candidate starts where a new robot stands, and all of them
    // replay one reading of the file.
    const TRobot trial;
    const AngleChoice choice =
        chooseAngle(fileName, trial.X(), trial.Y(), trial.H(), targetX, targetY);
    if (choice.stepped) leaveCanvasAsTrialsDo(trial, choice.last);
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
