#pragma once

#include "turtle/Geometry.h"

#include <cstddef>
#include <functional>
#include <vector>

class ReadMonitor;
class TTextFile;
class WorkerPool;

struct CandidateReplays {
    std::vector<RobotPose>
        ends;             // where each candidate's robot ended, one per angle, in the angles' order
    bool stepped = false; // the file holds at least one F
};

// Replays the open command file once for all the angles together, reading
// it once: for each angle, what replayCommands does to a plain robot with
// its pen down, starting at (x, y, heading), with that angle for both
// turns. The arithmetic is the robot's own, operation for operation, so
// every end is the one that robot reaches, bit for bit, however many
// workers share the angles. Nothing is drawn.
//
// The reading thread keeps reading and the file's ReadMonitor keeps being
// told: while it waits for the workers it calls the monitor's waiting(),
// and whatever that throws ends the replays (every worker stops within a
// millisecond or so) and comes out of here.
CandidateReplays replayCandidates(TTextFile& file, double x, double y, double heading, double step,
                                  const std::vector<double>& angles, WorkerPool* pool = nullptr);

// The same over bytes that are not in a file: the source hands them to its
// argument a block at a time, and whatever it throws ends the replays. The
// monitor, when given, is told of the waits for the workers, and may stop
// the replays as the file's does. The candidates run on the pool given, or
// on the shared one; a pool runs one caller's replays at a time.
using Blocks = std::function<void(const char* bytes, std::size_t count)>;
using BlockSource = std::function<void(const Blocks& blocks)>;
CandidateReplays replayCandidates(const BlockSource& source, double x, double y, double heading,
                                  double step, const std::vector<double>& angles,
                                  ReadMonitor* monitor = nullptr, WorkerPool* pool = nullptr);
