#pragma once

#include "mainwindow/CandidateReplay.h"

#include <string>

class PassFields;
class TImage;

// The calibration's choice, which needs no window: the file replayed once
// for the 31 angles 0.050 ... 0.080 at a step of 0.1 from the start, and the
// angle whose path ends nearest the target (within 1000 pixels the first
// nearer one wins, the smaller on ties; beyond, the nearest).
struct AngleChoice {
    double angle = 0.05;
    double distance = 0;  // of the chosen candidate's end from the target
    bool stepped = false; // the file holds an F
    CandidateEnd last;    // where the last candidate ended
};
AngleChoice chooseAngle(const std::string& fileName, double startX, double startY,
                        double startHeading, double targetX, double targetY);

// Replays the command file with the 31 turn angles 0.050 ... 0.080 from the
// centre and picks the one whose path ends nearest the centre. Writes the
// centre, that angle twice and the heading 0 into the fields, and hands the
// angle back for both turns. bestDistance, when given, receives how far the
// chosen candidate ended from the target.
void NASTAV(PassFields& fields, TImage& image, const std::string& fileName, double& L, double& R,
            double* bestDistance = nullptr);
