// Arbitrary bytes as a command file, replayed with arbitrary step and angles
// (any double: NaN, infinities, subnormals, 1e308) by a robot on a small
// raster. The replay finishes, or stops with one of the runtime's errors,
// and a plain robot (which replays in batches, a run of one letter in one
// step) ends exactly as a derived one (which takes every call itself): same
// pixels, same state. The calibration's walk of the same file, with the
// first angle for both turns, ends where a derived robot with that angle does.
#include "FuzzSurface.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "replay/CandidateReplay.h"
#include "replay/Replay.h"
#include "replay/WorkerPool.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

class VirtualRobot : public TRobot {
public:
    using TRobot::TRobot;
};

struct Outcome {
    QImage picture;
    double state[3];
    bool threw = false;
};

template <class Robot>
Outcome replayWith(const std::string& path, const double (&values)[3], double heading = 0) {
    TImage& image = fuzzSurface();
    TCanvas& canvas = image.Canvas();
    canvas.Pen = TPen{};
    canvas.Brush = TBrush{};
    canvas.FillRect(image.ClientRect());
    canvas.MoveTo(0, 0);
    Outcome out;
    Robot robot(image.Width() / 2.0, image.Height() / 2.0, heading);
    TTextFile file;
    try {
        file.Reset(path);
        replayCommands(file, robot, values[0], values[1], values[2]);
    } catch (const EInvalidOp&) {
        out.threw = true;
    }
    out.picture = image.picture().copy();
    out.state[0] = robot.X(), out.state[1] = robot.Y(), out.state[2] = robot.H();
    return out;
}

// Bit for bit, except that any NaN stands for any other: which NaN an
// operation gives may depend on how the compiler laid out the code.
bool sameState(const double (&a)[3], const double (&b)[3]) {
    for (int i = 0; i < 3; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0 &&
            !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSurface();
    double values[3] = {0.1, 0.06, 0.06};
    const std::size_t head = std::min(size, sizeof values);
    std::memcpy(values, data, head);
    static const std::string path = "/dev/shm/fuzz_replay_" + std::to_string(getpid()) + ".txt";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + head, 1, size - head, f);
        std::fclose(f);
    }
    const Outcome plain = replayWith<TRobot>(path, values);
    const Outcome derived = replayWith<VirtualRobot>(path, values);
    if (plain.threw != derived.threw || !(plain.picture == derived.picture) ||
        !sameState(plain.state, derived.state)) {
        std::fprintf(stderr, "plain and derived robots differ\n");
        std::abort();
    }
    // A candidate turns both ways by its one angle, from a heading of the
    // input's own choosing in [0, 360).
    const double heading = size > 0 ? double(data[size - 1]) * 1.4 : 0;
    const double same[3] = {values[0], values[1], values[1]};
    const Outcome alone = replayWith<VirtualRobot>(path, same, heading);
    if (alone.threw) return 0; // a candidate's walk draws nothing to round
    TTextFile file;
    const TImage& image = fuzzSurface();
    // In vector lanes where the processor has them: one candidate in a
    // group of eight, or alone with its sines in batches along the file.
    static WorkerPool lanes(1, 8), alone1(1, 1);
    for (WorkerPool* pool : {&lanes, &alone1}) {
        file.Reset(path);
        const CandidateReplays walked = replayCandidates(
            file, image.Width() / 2.0, image.Height() / 2.0, heading, values[0], {values[1]}, pool);
        file.Close();
        const double end[3] = {walked.ends[0].x, walked.ends[0].y, walked.ends[0].heading};
        if (!sameState(end, alone.state)) {
            std::fprintf(stderr, "the candidate's walk and a robot differ\n");
            std::abort();
        }
    }
    return 0;
}
