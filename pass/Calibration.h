#pragma once

#include "replay/CalibrationPlan.h"

#include <string>

class PassFields;
class ReadMonitor;
class TSurface;
class WorkerPool;

// Replays the command file with the 31 turn angles 0.050 ... 0.080 from the
// centre and picks the one whose path ends nearest the centre. Writes the
// centre, that angle twice and the heading 0 into the fields, and hands the
// angle back for both turns. bestDistance, when given, receives how far the
// chosen candidate ended from the target. The reading is watched by the
// monitor, which may stop it, when given; the candidates run on the pool
// given, or on the shared one.
void NASTAV(PassFields& fields, TSurface& image, const std::string& fileName, double& L, double& R,
            double* bestDistance = nullptr, ReadMonitor* monitor = nullptr,
            WorkerPool* pool = nullptr);
