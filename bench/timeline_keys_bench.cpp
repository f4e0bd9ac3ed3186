// How long every key of the timeline keeps the real window busy, at 10^8
// letters, for files whose F are everywhere or almost nowhere. For each
// file a manual pass draws it, Ctrl+T makes the timeline (a watched replay,
// the window painting meanwhile: said apart as build_ms), and then each key
// is pressed from the end, from the middle and from the start; the slowest
// of those is given:
//   file=NAME letters=N build_ms=... End=... Home=... Left=... Right=...
//   ShiftLeft=... ShiftRight=...   (milliseconds)
// Then the same file drawn at a pace, with Ctrl+T and the steps taken
// during the drawing:
//   paced file=NAME CtrlT=... Left=... Right=... ShiftRight=...
//
//   timeline_keys_bench                 10^8 letters
//   timeline_keys_bench --letters N     another length
#include "view/PaceClock.h"
#include "view/PictureMenu.h"
#include "view/TimelineBar.h"
#include "mainwindow/unit1.h"
#include "platform/DesktopStart.h"
#include "platform/Forms.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Move = PictureMenu::Move;

// A clock on which a paced drawing never waits: the bench acts at its
// first sleeps.
class BenchClock : public PaceClock {
public:
    double seconds() override { return now; }
    void sleep(double s) override {
        if (onSleep) onSleep();
        now += s;
    }
    double now = 0;
    std::function<void()> onSleep;
};

void writeFile(const std::string& path, long letters, const std::string& kind) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk(1 << 20, 'L');
    if (kind == "F-then-L") out << 'F';
    if (kind == "FL") {
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = i % 97 == 0 ? 'R' : (i % 2 ? 'L' : 'F');
    }
    long left = letters - (kind == "FL" ? 0 : 1);
    for (; left >= long(chunk.size()); left -= long(chunk.size()))
        out.write(chunk.data(), std::streamsize(chunk.size()));
    out.write(chunk.data(), left);
    if (kind == "L-then-F") out << 'F';
}

double timed(const std::function<void()>& act) {
    QElapsedTimer clock;
    clock.start();
    act();
    return double(clock.nsecsElapsed()) / 1e6;
}

void measure(long letters, const std::string& kind, const QTemporaryDir& dir) {
    const std::string path = dir.filePath(QString::fromStdString(kind + ".txt")).toStdString();
    writeFile(path, letters, kind);
    BenchClock clock;
    Services services;
    services.paceClock = &clock;
    TForm1 form(nullptr, services);
    form.CheckBox1->setChecked(true);
    form.dlzkaKroku->setText("0.1");
    form.uholDolava->setText("0.06");
    form.uholDoprava->setText("0.06");
    FILENAME = path;
    form.kresliClick(nullptr);
    const double build = timed([&] { form.timelineAction()->trigger(); });
    const std::vector<std::pair<const char*, Move>> keys{{"End", Move::end},
                                                         {"Home", Move::start},
                                                         {"Left", Move::stepBack},
                                                         {"Right", Move::stepForward},
                                                         {"ShiftLeft", Move::tenthBack},
                                                         {"ShiftRight", Move::tenthForward}};
    std::printf("file=%s letters=%ld build_ms=%.1f", kind.c_str(), letters, build);
    const std::uint64_t all = form.timelineBar()->letters();
    for (const auto& [name, move] : keys) {
        double slowest = 0;
        for (const std::uint64_t from : {all, all / 2, std::uint64_t(0)}) {
            form.pictureActions().showLetter(from);
            slowest = std::max(
                slowest, timed([&, move = move] { form.pictureActions().moveTimeline(move); }));
        }
        std::printf(" %s=%.1f", name, slowest);
    }
    std::printf("\n");
    std::fflush(stdout);

    // At a pace: the timeline asked for and walked while the drawing is on.
    form.timelineAction()->trigger(); // hidden
    for (QAction* a : form.speedMenu()->actions())
        if (a->text() == "&Pomaly") a->trigger();
    double ctrlT = 0, left = 0, right = 0, tenth = 0;
    bool asked = false;
    clock.onSleep = [&] {
        if (std::exchange(asked, true)) return;
        ctrlT = timed([&] { form.timelineAction()->trigger(); });
        right = timed([&] { form.pictureActions().moveTimeline(Move::stepForward); });
        left = timed([&] { form.pictureActions().moveTimeline(Move::stepBack); });
        tenth = timed([&] { form.pictureActions().moveTimeline(Move::tenthForward); });
        for (QAction* a : form.speedMenu()->actions())
            if (a->text() == "&Okamžite") a->trigger(); // the rest at once
    };
    form.kresliClick(nullptr);
    std::printf("paced file=%s CtrlT=%.1f Right=%.1f Left=%.1f ShiftRight=%.1f\n", kind.c_str(),
                ctrlT, right, left, tenth);
    std::fflush(stdout);
    for (QAction* a : form.speedMenu()->actions())
        if (a->text() == "&Okamžite") a->trigger();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    dropSessionNotes();
    TApplication application(argc, argv);
    Application->Initialize();
    long letters = 100'000'000;
    if (argc == 3 && std::string(argv[1]) == "--letters") letters = std::atol(argv[2]);
    const QTemporaryDir dir;
    for (const char* kind : {"F-then-L", "L-then-F", "FL"})
        measure(letters, kind, dir);
    return 0;
}
