// Arbitrary bytes as a command file, replayed with arbitrary step and angles
// (any double: NaN, infinities, subnormals, 1e308) by a robot on a small
// raster. The replay finishes, or stops with one of the runtime's errors.
#include "FuzzSurface.h"
#include "mainwindow/DrawingPass.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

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
    TRobot robot;
    TTextFile file;
    try {
        file.Reset(path);
        replayCommands(file, robot, values[0], values[1], values[2]);
    } catch (const EInvalidOp&) {
    }
    return 0;
}
