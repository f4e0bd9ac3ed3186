// robot-grade: a class's robot programs built, run and compared with the
// teacher's, on one page.
#include "app/GradeOptions.h"
#include "grade/GradeReport.h"
#include "grade/Grading.h"
#include "platform/OutputFile.h"
#include "platform/Paths.h"
#include "platform/StandardStreams.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sched.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "robot-grade: %s\n", text.c_str());
    std::exit(1);
}

[[noreturn]] void badArguments(const std::string& text) {
    std::fprintf(stderr, "robot-grade: %s\nTry 'robot-grade --help'.\n", text.c_str());
    std::exit(2);
}

// pkg-config's flags for a package, split as a shell would split them
// (they hold no quotes).
std::optional<std::vector<std::string>> packageFlags(const std::string& package) {
    const std::string command = "pkg-config --cflags --libs " + package + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        text.append(buffer, n);
    if (pclose(p) != 0) return std::nullopt;
    std::vector<std::string> flags;
    std::istringstream words(text);
    for (std::string w; words >> w;)
        flags.push_back(w);
    return flags;
}

// The teacher's environment without a display, nor a session of the
// teacher's own to replay or record.
std::vector<std::string> programEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" ||
            name.rfind("ROBOT_", 0) == 0)
            continue;
        env.push_back(v);
    }
    return env;
}

// Every program named, and every .cpp of each folder named, in order;
// the reference is not graded against itself.
std::vector<std::string> programsOf(const GradeOptions& o) {
    const auto reference = fileIdOf(o.reference, true);
    std::vector<std::string> sources;
    std::set<FileId> seen;
    auto add = [&](const QString& path) {
        const std::string p = QFileInfo(path).absoluteFilePath().toStdString();
        const auto id = fileIdOf(p, true);
        if (!id || (reference && *id == *reference) || !seen.insert(*id).second) return;
        sources.push_back(p);
    };
    for (const std::string& given : o.programs) {
        const QFileInfo info(QString::fromStdString(given));
        if (info.isDir()) {
            QStringList files = QDir(info.filePath()).entryList({"*.cpp"}, QDir::Files, QDir::Name);
            for (const QString& f : files)
                add(QDir(info.filePath()).filePath(f));
        } else if (info.isFile() && given.size() > 4 && given.ends_with(".cpp")) {
            add(info.filePath());
        } else if (!info.exists()) {
            badArguments("no such file or folder: " + given);
        } else {
            badArguments("not a .cpp program nor a folder of them: " + given);
        }
    }
    return sources;
}

void writeFile(const std::string& path, const std::string& text) {
    OutputFile file(path);
    if (!file.create()) fail("cannot write " + path + ": " + file.errorText());
    file.write(text.data(), text.size());
    if (!file.commit()) fail("cannot write " + path + ": " + file.errorText());
}

// The cores this process may run on (taskset, a container's share), not
// all the machine has: one job each.
unsigned coresAvailable() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string withoutExtension(const std::string& path) {
    return path.substr(0, path.size() - std::string(".html").size());
}
} // namespace

int main(int argc, char** argv) {
    reserveStandardStreams();
    const auto parsed = parseGradeArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* exit = std::get_if<ArgumentsExit>(&parsed)) {
        if (exit->status == 0) {
            std::fputs(exit->text.c_str(), stdout);
            return 0;
        }
        badArguments(exit->text);
    }
    const GradeOptions& o = std::get<GradeOptions>(parsed);
    if (!QFileInfo::exists(QString::fromStdString(o.reference)))
        badArguments("no such reference: " + o.reference);
    GradeSetup setup;
    if (!o.events.empty()) {
        const QFileInfo events(QString::fromStdString(o.events));
        if (!events.isFile() || !events.isReadable())
            badArguments("cannot read the events script " + o.events);
        setup.events = events.absoluteFilePath().toStdString();
    }
    const std::vector<std::string> sources = programsOf(o);
    if (sources.empty()) badArguments("no .cpp program to grade in what was named");

    const char* cxx = std::getenv("CXX");
    setup.compiler = findProgram(cxx && *cxx ? cxx : "g++");
    if (setup.compiler.empty())
        fail(std::string("no C++ compiler ") + (cxx && *cxx ? cxx : "g++") +
             ": install g++ (or name one in $CXX)");
    const auto robot = packageFlags("robot");
    const auto forms = packageFlags("robot-forms");
    if (!robot) fail("pkg-config does not know the robot library: install librobot-dev");
    setup.robotFlags = *robot;
    setup.formsFlags = forms.value_or(*robot);
    setup.exact = o.exact;
    setup.limits.seconds = o.seconds;
    setup.limits.memoryBytes = o.memoryMiB << 20;
    setup.limits.fileBytes = o.outputMiB << 20;
    setup.environment = programEnvironment();

    endRunningOnSignals();
    adoptWhatProgramsLeave();
    QTemporaryDir work(QDir::temp().filePath("robot-grade-XXXXXX"));
    if (!work.isValid()) fail("cannot make a working folder: " + work.errorString().toStdString());
    const std::string workPath = work.path().toStdString();

    QImage reference;
    const QString referenceName = QFileInfo(QString::fromStdString(o.reference)).fileName();
    if (o.reference.ends_with(".png")) {
        reference = QImage(QString::fromStdString(o.reference), "PNG");
        if (reference.isNull()) fail("cannot read the reference picture " + o.reference);
    } else {
        const Graded r = gradeProgram(
            QFileInfo(QString::fromStdString(o.reference)).absoluteFilePath().toStdString(),
            workPath + "/vzor", setup, nullptr);
        if (r.picture.isNull() || r.verdict != Verdict::match)
            fail("the reference " + o.reference +
                 " did not draw: " + verdictText(r.verdict).toStdString() +
                 (r.detail.isEmpty() ? "" : ": " + r.detail.toStdString()));
        reference = r.picture;
    }

    const unsigned jobs = o.jobs ? o.jobs : coresAvailable();
    const bool progress = isatty(STDERR_FILENO);
    const std::vector<Graded> graded = gradeClass(
        sources, workPath, setup, reference, jobs, [&](const Graded& g, std::size_t done) {
            if (progress)
                std::fprintf(stderr, "\rrobot-grade: %zu/%zu %s\033[K", done, sources.size(),
                             g.name.toStdString().c_str());
        });
    if (progress) std::fputs("\r\033[K", stderr);

    writeFile(o.report, classPage(graded, reference, referenceName));
    writeFile(withoutExtension(o.report) + ".csv", classTable(graded));

    std::map<Verdict, int> counts;
    for (const Graded& g : graded)
        ++counts[g.verdict];
    std::string summary;
    for (Verdict v : {Verdict::match, Verdict::differs, Verdict::noCompile, Verdict::crashed,
                      Verdict::tooLong, Verdict::tooMuchMemory, Verdict::noRun, Verdict::noPicture})
        if (counts[v])
            summary +=
                (summary.empty() ? "" : ", ") + std::to_string(counts[v]) + " " + verdictKey(v);
    std::printf("robot-grade: %zu %s: %s; the page is %s\n", graded.size(),
                graded.size() == 1 ? "program" : "programs", summary.c_str(), o.report.c_str());
    return counts[Verdict::noCompile] ? 1 : 0;
}
