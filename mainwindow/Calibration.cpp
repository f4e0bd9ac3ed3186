#include "mainwindow/Calibration.h"

#include "mainwindow/DrawingPass.h"
#include "platform/Conversions.h"
#include "platform/Image.h"
#include "platform/TextFile.h"
#include "robot/RobotUnit.h"

#include <cmath>

void NASTAV(PassFields& fields, TImage& image, const std::string& fileName, double& L, double& R,
            double* bestDistance) {
    double MIN = 1000;
    double ANGLE = 0;
    bool chosen = false;
    // When no candidate ends within MIN's first 1000 pixels, the one that
    // ends nearest still wins (the smaller angle on ties); when no distance
    // is a number at all, the smallest candidate stands.
    double nearest = INFINITY;
    double nearestAngle = 50 / 1000.0;

    const double targetX = image.Width() / 2; // whole-number halves
    const double targetY = image.Height() / 2;
    for (int I = 50; I <= 80; ++I) {
        TRobot ROBOT;
        TTextFile F;
        F.Reset(fileName);
        replayCommands(F, ROBOT, 0.1, I / 1000.0, I / 1000.0);
        const double d = ROBOT.DIST(targetX, targetY);
        if (d < MIN) {
            MIN = d;
            ANGLE = I / 1000.0;
            chosen = true;
        }
        if (d < nearest) {
            nearest = d;
            nearestAngle = I / 1000.0;
        }
        F.Close();
    }
    if (!chosen) {
        ANGLE = nearestAngle;
        MIN = nearest;
    }

    fields.setText(PassField::suradnicaX, IntToStr(image.Width() / 2));
    fields.setText(PassField::suradnicaY, IntToStr(image.Height() / 2));
    fields.setText(PassField::uholDolava, FloatToStr(ANGLE));
    fields.setText(PassField::uholDoprava, FloatToStr(ANGLE));
    fields.setText(PassField::uhol, "0");
    L = ANGLE;
    R = ANGLE;
    if (bestDistance) *bestDistance = MIN;
}
