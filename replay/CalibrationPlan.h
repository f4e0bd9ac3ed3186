#pragma once

#include "replay/CandidateReplay.h"

#include <string>
#include <vector>

// How the automatic mode finds the turn angle: the file is replayed for each
// candidate angle at one step from one start, and the angle whose path ends
// nearest the target wins. Every part of it is written here once.
namespace CalibrationPlan {
// The candidates are I / 1000 degrees for I = firstAngle ... lastAngle.
constexpr int firstAngle = 50, lastAngle = 80;
constexpr int candidates = lastAngle - firstAngle + 1;
// A click in automatic mode reads the file for all candidates and once more
// to draw: that many replays' worth of work.
constexpr int replaysPerClick = candidates + 1;
constexpr double step = 0.1;
// The best distance before any candidate: only a nearer end is chosen.
constexpr double firstBest = 1000;

double angle(int I); // I / 1000, the double nearest the quotient
std::vector<double> angles();
} // namespace CalibrationPlan

// The calibration's choice: the angle whose path ends nearest the target
// (within firstBest the first nearer one wins, the smaller on ties; beyond
// it, the nearest).
struct AngleChoice {
    double angle = CalibrationPlan::angle(CalibrationPlan::firstAngle);
    double distance = 0;  // of the chosen candidate's end from the target
    bool stepped = false; // the file holds an F
    RobotPose last;       // where the last candidate ended
};
AngleChoice chooseNearest(const CandidateReplays& replays, double targetX, double targetY);

// The file replayed once for every candidate from the start, and the choice;
// its reading watched by the monitor, which may stop it, when given. The
// candidates run on the pool given, or on the shared one.
AngleChoice chooseAngle(const std::string& fileName, double startX, double startY,
                        double startHeading, double targetX, double targetY,
                        ReadMonitor* monitor = nullptr, WorkerPool* pool = nullptr);
// The same for bytes that are being made, not read, on the pool given or
// the shared one.
AngleChoice chooseAngle(const BlockSource& source, double startX, double startY,
                        double startHeading, double targetX, double targetY,
                        WorkerPool* pool = nullptr);
