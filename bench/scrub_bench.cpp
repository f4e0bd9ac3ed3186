// How fast the timeline shows the picture after any letter, and what its
// kept pictures cost. For each size, a file of "FL" with an "R" now and
// then (the heading changes between most steps) is drawn by a manual pass
// from the centre; the timeline is then made, and shown at 40 letters
// chosen at random and at 40 steps forward or back from them:
//   letters=N pictures=K build_ms=... move_median_ms=... move_max_ms=...
//   step_median_ms=... step_max_ms=... kept_mib=...
// kept_mib: the resident memory the made timeline added. Then the drawing
// growing as an animated GIF over 8 and 60 seconds, written to a file:
//   animation letters=N seconds=S frames=F write_ms=... gif_kib=... added_mib=...
// added_mib: the resident memory the write added, which stays flat.
//
//   scrub_bench                 10^6, 10^7 and 10^8 letters
//   scrub_bench --letters N     one size
#include "pass/DrawingPass.h"
#include "pass/Growth.h"
#include "pass/PassFields.h"
#include "pass/Timeline.h"
#include "platform/GifFile.h"
#include "platform/OutputFile.h"
#include "platform/Surface.h"
#include "turtle/RobotUnit.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

class Fields : public PassFields {
public:
    std::string text(PassField f) const override { return m_texts.at(f); }
    void setText(PassField f, const std::string& t) override { m_texts[f] = t; }
    bool manual() const override { return true; }

private:
    std::map<PassField, std::string> m_texts{
        {PassField::suradnicaX, "x"},    {PassField::suradnicaY, "y"},
        {PassField::uhol, "uhol"},       {PassField::dlzkaKroku, "0.1"},
        {PassField::uholDolava, "0.06"}, {PassField::uholDoprava, "0.06"}};
};

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void measure(long letters, const QTemporaryDir& dir) {
    const std::string path = dir.filePath("figure.txt").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        std::string chunk;
        for (long n = 0; n < letters;) {
            chunk.clear();
            for (int i = 0; i < 1 << 16 && n < letters; ++i, ++n)
                chunk += n % 97 == 0 ? 'R' : (n % 2 ? 'L' : 'F');
            out << chunk;
        }
    }
    TSurface surface(1048, 660);
    bindSurface(&surface);
    Fields fields;
    const PassResult r = drawingPass(fields, surface, path);
    const TimelineStart start = drawnBy(path, r);
    const double before = residentMiB();
    auto clock = std::chrono::steady_clock::now();
    const Timeline timeline(start, surface);
    const double buildMs = msSince(clock);
    const double kept = residentMiB() - before;

    std::mt19937_64 random(17);
    std::vector<double> moves, steps;
    for (int i = 0; i < 40; ++i) {
        const std::uint64_t n = random() % r.drawn.letters;
        clock = std::chrono::steady_clock::now();
        timeline.show(surface, n);
        moves.push_back(msSince(clock));
        clock = std::chrono::steady_clock::now();
        timeline.show(surface, i % 2 ? timeline.stepForward(n) : timeline.stepBack(n));
        steps.push_back(msSince(clock));
    }
    std::printf("letters=%ld pictures=%zu build_ms=%.1f move_median_ms=%.1f move_max_ms=%.1f "
                "step_median_ms=%.1f step_max_ms=%.1f kept_mib=%.1f\n",
                letters, timeline.pictures(), buildMs, median(moves),
                *std::max_element(moves.begin(), moves.end()), median(steps),
                *std::max_element(steps.begin(), steps.end()), kept);
    std::fflush(stdout);

    for (const double seconds : {8.0, 60.0}) {
        const std::string gifPath = dir.filePath("growth.gif").toStdString();
        const double resident = residentMiB();
        clock = std::chrono::steady_clock::now();
        Growth growth(start, seconds);
        OutputFile out(gifPath);
        if (!out.create()) std::abort();
        GifWriter gif(out, surface.picture().width(), surface.picture().height());
        while (const auto frame = growth.next(surface)) {
            const QRect part = frame->part();
            gif.addFrame(surface.picture().copy(part), part.topLeft(), frame->delay);
        }
        gif.finish();
        if (!out.commit()) std::abort();
        const double writeMs = msSince(clock);
        std::ifstream written(gifPath, std::ios::binary | std::ios::ate);
        std::printf("animation letters=%ld seconds=%.0f frames=%d write_ms=%.1f gif_kib=%.1f "
                    "added_mib=%.1f\n",
                    letters, seconds, growth.frames(), writeMs, double(written.tellg()) / 1024,
                    residentMiB() - resident);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes{1'000'000, 10'000'000, 100'000'000};
    if (argc == 3 && std::string(argv[1]) == "--letters") sizes = {std::atol(argv[2])};
    const QTemporaryDir dir;
    for (long letters : sizes)
        measure(letters, dir);
    return 0;
}
