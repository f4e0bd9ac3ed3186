// Measures a click on "kresli" against the arithmetic every replay must do.
//
//   pass_bench                 all sizes, each in a child process of its own
//   pass_bench --letters N     one size only
//   pass_bench --runs N        N runs of each figure, not seven
//   pass_bench --lanes N       the calibration's candidates N at a time in
//                              vector lanes (1: none), not the pool's choice
//   pass_bench --pattern P     another file: P is flfr ("FLFR" over and
//                              over), random (F, L and R at random) or a
//                              command file's path, repeated up to the size
//   taskset -c 0 pass_bench    the same on one core (one worker)
//
// For each size it prints one line:
//   letters=N threads=T floor_ms=... auto_ms=... manual_ms=... fresh_ms=...
//   auto_over_floor=... fresh_over_floor=... read_per_click=... cancel_ms=...
//   peak_rss_mib=...
// floor: the pass's arithmetic alone (a sine, a cosine and two products per
// F, a normalised turn per L or R) for 32 replays over the bytes in memory,
// on one thread. auto: a click with the check box clear (the calibration of
// 31 candidates on T workers, and the drawing), manual: a click with it
// ticked; both read the file from disk. fresh: robot-render drawing the
// same file in a process of its own, timed whole, start and PNG included.
// Each figure is the median of seven runs (the ratios: of the runs' own).
// read_per_click: the bytes an automatic click reads, in file sizes.
// cancel_ms: from a stop asked halfway through the calibration to the
// click's end, every worker stopped (the longest of three).
// peak_rss_mib is the process's peak after a pass of each kind, before the
// floor loads the file's bytes.
#include "mainwindow/PassWatch.h"
#include "mainwindow/unit1.h"
#include "platform/DesktopStart.h"
#include "platform/ErrorReport.h"
#include "replay/CalibrationPlan.h"
#include "replay/WorkerPool.h"
#include "turtle/RobotUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int defaultRepetitions = 7;

// By default "FL" over and over with an "R" now and then: the heading
// changes between most steps, so no replay can reuse a sine. Otherwise the
// pattern's bytes over and over. Made a chunk at a time, so the passes'
// memory figure holds no copy of the file.
template <class Sink> void forEachChunk(const std::string& pattern, long letters, Sink&& sink) {
    std::string chunk;
    long i = 0, made = 0;
    std::size_t at = 0;
    while (made < letters) {
        chunk.clear();
        while (chunk.size() < 65536 && made + long(chunk.size()) < letters) {
            if (!pattern.empty()) {
                chunk += pattern[at];
                at = (at + 1) % pattern.size();
                continue;
            }
            chunk += 'F';
            chunk += (i++ % 7 == 6) ? 'R' : 'L';
        }
        chunk.resize(std::size_t(std::min<long>(long(chunk.size()), letters - made)));
        made += long(chunk.size());
        sink(chunk);
    }
}

void writeCommands(const std::string& pattern, const std::string& path, long letters) {
    std::ofstream out(path, std::ios::binary);
    forEachChunk(pattern, letters, [&](const std::string& chunk) { out << chunk; });
}

// The bytes a --pattern names; empty for the default.
std::string patternBytes(const std::string& name) {
    if (name.empty()) return {};
    if (name == "flfr") return "FLFR";
    if (name == "random") {
        std::string bytes;
        std::uint64_t state = 20261218;
        for (int i = 0; i < (1 << 20); ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            bytes += "FLR"[(state >> 33) % 3];
        }
        return bytes;
    }
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty()) {
        std::fprintf(stderr, "pass_bench: cannot read the pattern '%s'\n", name.c_str());
        std::exit(2);
    }
    return bytes;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double timeMs(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The arithmetic of one replay and nothing else.
double replayFloor(const std::string& bytes, double step, double angle) {
    double x = 524, y = 330, h = 0;
    for (const char c : bytes) {
        if (c == 'F') {
            const double r = h * RAD;
            x = x + step * std::sin(r);
            y = y - step * std::cos(r);
        } else if (c == 'L' || c == 'R') {
            h = c == 'L' ? h - angle : h + angle;
            while (h < 0)
                h += 360;
            while (h >= 360)
                h -= 360;
        }
    }
    return x + y;
}

double floorMs(const std::string& bytes) {
    volatile double sink = 0;
    return timeMs([&] {
        for (const double angle : CalibrationPlan::angles())
            sink = sink + replayFloor(bytes, CalibrationPlan::step, angle);
        sink = sink + replayFloor(bytes, 0.1, 0.06);
    });
}

// The bytes this process has read from files so far.
std::uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// robot-render beside this program, on the file, as a whole process.
double freshProcessMs(const std::string& file, const std::string& png) {
    const std::string render =
        QCoreApplication::applicationDirPath().toStdString() + "/robot-render";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {render.c_str(), file.c_str(), "-o", png.c_str(), nullptr};
    pid_t child = -1;
    int status = 0;
    const double ms = timeMs([&] {
        if (posix_spawn(&child, render.c_str(), &actions, nullptr, const_cast<char**>(argv),
                        environ) == 0)
            waitpid(child, &status, 0);
    });
    posix_spawn_file_actions_destroy(&actions);
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double peakRssMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int runOne(int argc, char** argv, long letters, const std::string& pattern, int repetitions,
           int lanes) {
    dropSessionNotes();
    TApplication application(argc, argv);
    Application->Initialize();
    Services services;
    services.errorBox = [](const QString&, const QString& text) {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        return ErrorAnswer::Ok;
    };
    WorkerPool workers(WorkerPool::calibrationThreads(0), lanes);
    services.workers = &workers;
    auto owned = std::make_unique<TForm1>(nullptr, services);
    TForm1* form = owned.get();

    QTemporaryDir dir;
    const std::string path = dir.filePath("ZAda.txt").toStdString();
    writeCommands(pattern, path, letters);
    FILENAME = path;
    form->dlzkaKroku->setText("0.1");
    form->uholDolava->setText("0.06");
    form->uholDoprava->setText("0.06");

    // One pass of each kind first: the memory they need is what the figure
    // reports, taken before the floor loads its copy of the file.
    form->kresli->click();
    form->CheckBox1->setChecked(true);
    form->kresli->click();
    const double passRss = peakRssMib();
    // The file's bytes, for the floor only; the passes read the file itself.
    std::string bytes;
    bytes.reserve(std::size_t(letters));
    forEachChunk(pattern, letters, [&](const std::string& chunk) { bytes += chunk; });
    // The three are taken in turns, and the ratio is each run's own (its
    // floor and click back to back), so a slower spell of the shared
    // machine that starts halfway through weighs on both sides alike.
    const std::string png = dir.filePath("ZAda.png").toStdString();
    std::vector<double> floors, autos, manuals, freshes, ratios, freshRatios;
    std::uint64_t readPerClick = 0;
    for (int i = 0; i < repetitions; ++i) {
        floors.push_back(floorMs(bytes));
        form->CheckBox1->setChecked(false);
        form->suradnicaX->setText("x");
        const std::uint64_t before = bytesRead();
        autos.push_back(timeMs([&] { form->kresli->click(); }));
        readPerClick = bytesRead() - before;
        ratios.push_back(autos.back() / floors.back());
        form->CheckBox1->setChecked(true);
        manuals.push_back(timeMs([&] { form->kresli->click(); }));
        freshes.push_back(freshProcessMs(path, png));
        freshRatios.push_back(freshes.back() / floors.back());
    }

    // Stopped halfway through the calibration's reading.
    double cancelMs = 0;
    for (int i = 0; i < 3; ++i) {
        form->CheckBox1->setChecked(false);
        std::chrono::steady_clock::time_point asked{};
        form->services().stopPass = [&](int replay, std::uint64_t read, qint64) {
            if (replay != 1 || read < std::uint64_t(letters) / 2) return false;
            asked = std::chrono::steady_clock::now();
            return true;
        };
        form->kresli->click();
        const auto ended = std::chrono::steady_clock::now();
        form->services().stopPass = {};
        if (workers.busy()) return 1;
        if (asked != std::chrono::steady_clock::time_point{})
            cancelMs = std::max(cancelMs,
                                std::chrono::duration<double, std::milli>(ended - asked).count());
    }

    std::printf("letters=%ld threads=%d floor_ms=%.1f auto_ms=%.1f manual_ms=%.1f fresh_ms=%.1f "
                "auto_over_floor=%.3f fresh_over_floor=%.3f read_per_click=%.2f cancel_ms=%.1f "
                "peak_rss_mib=%.1f\n",
                letters, workers.threads(), median(floors), median(autos), median(manuals),
                median(freshes), median(ratios), median(freshRatios),
                double(readPerClick) / double(letters), cancelMs, passRss);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    long only = 0;
    int runs = defaultRepetitions;
    int lanes = 0;
    std::string name;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--letters") == 0) only = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--pattern") == 0) name = argv[i + 1];
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--lanes") == 0) lanes = std::atoi(argv[i + 1]);
    }
    if (only > 0) return runOne(argc, argv, only, patternBytes(name), runs, lanes);

    // Each size in a process of its own, so each peak memory figure is its own.
    for (long letters : {10'000L, 100'000L, 1'000'000L, 10'000'000L}) {
        const pid_t child = fork();
        if (child == 0) {
            const std::string n = std::to_string(letters);
            const std::string r = std::to_string(runs), l = std::to_string(lanes);
            execl("/proc/self/exe", argv[0], "--letters", n.c_str(), "--pattern", name.c_str(),
                  "--runs", r.c_str(), "--lanes", l.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}
