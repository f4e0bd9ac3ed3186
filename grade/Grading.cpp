#include "grade/Grading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

QString verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::match:
        return QString::fromUtf8("zhoda");
    case Verdict::differs:
        return QString::fromUtf8("líši sa");
    case Verdict::noCompile:
        return QString::fromUtf8("nedá sa preložiť");
    case Verdict::crashed:
        return QString::fromUtf8("spadol");
    case Verdict::tooLong:
        return QString::fromUtf8("bežal priveľmi dlho");
    case Verdict::tooMuchMemory:
        return QString::fromUtf8("zabral priveľa pamäte");
    case Verdict::noRun:
        return QString::fromUtf8("nedošiel k okno.Run()");
    case Verdict::noPicture:
        return QString::fromUtf8("nezapísal obrázok");
    }
    return {};
}

const char* verdictKey(Verdict verdict) {
    switch (verdict) {
    case Verdict::match:
        return "match";
    case Verdict::differs:
        return "differs";
    case Verdict::noCompile:
        return "no-compile";
    case Verdict::crashed:
        return "crashed";
    case Verdict::tooLong:
        return "too-long";
    case Verdict::tooMuchMemory:
        return "too-much-memory";
    case Verdict::noRun:
        return "no-run";
    case Verdict::noPicture:
        return "no-picture";
    }
    return "";
}

QString firstCompileError(const std::string& messages, const QString& shownName) {
    static const QRegularExpression error("^([^:\\n]+):(\\d+)(?::\\d+)?: (?:fatal )?error: (.*)$",
                                          QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(messages.data(), qsizetype(messages.size()));
    const QRegularExpressionMatch m = error.match(text);
    if (m.hasMatch()) {
        const QString file = QFileInfo(m.captured(1)).fileName() == "program.cpp"
                                 ? shownName
                                 : QFileInfo(m.captured(1)).fileName();
        return QString("%1:%2: %3").arg(file, m.captured(2), m.captured(3).trimmed());
    }
    return lastLines(messages, 3);
}

QString lastLines(const std::string& err, int lines) {
    QStringList all =
        QString::fromUtf8(err.data(), qsizetype(err.size())).split('\n', Qt::SkipEmptyParts);
    while (all.size() > lines)
        all.removeFirst();
    return all.join('\n');
}

namespace {
bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

void clearFolder(const QString& path) {
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

// A file name as a program's: its base name, with nothing a command line
// could take for an option.
QString programName(const QString& file) {
    QString name = QFileInfo(file).completeBaseName();
    name.replace(QRegularExpression("[^A-Za-z0-9_.+-]"), "_");
    if (name.isEmpty() || name.startsWith('-') || name.startsWith('.')) name.prepend("program_");
    return name;
}

QString signalText(int signal) {
    const char* name = sigabbrev_np(signal);
    return QString::fromUtf8("signál SIG%1 (%2)")
        .arg(QString::fromLatin1(name ? name : "?"), QString::fromUtf8(strsignal(signal)));
}
} // namespace

Graded gradeProgram(const std::string& source, const std::string& folder, const GradeSetup& setup,
                    const QImage* reference) {
    Graded g;
    g.source = source;
    g.name = QFileInfo(QString::fromStdString(source)).fileName();
    const QString base = QString::fromStdString(folder);
    const QString build = base + "/build", run = base + "/run", out = base + "/out";
    for (const QString& f : {build, run, out})
        clearFolder(f);
    // The program's own copy, built where nothing else is.
    const QString copy = build + "/program.cpp";
    QFile::remove(copy);
    if (!QFile::copy(QString::fromStdString(source), copy)) {
        g.verdict = Verdict::noCompile;
        g.detail = QString::fromUtf8("súbor sa nedá prečítať");
        return g;
    }
    std::ifstream in(source);
    std::stringstream text;
    text << in.rdbuf();
    const bool forms = has(text.str(), "#include <robot/forms.h>");
    // The program is named as its file, so that what the library says of it
    // names the student's program.
    const QString binary = build + "/" + programName(g.name);
    std::vector<std::string> compile{setup.compiler, "-std=c++20", "-O1",
                                     "program.cpp",  "-o",         binary.toStdString()};
    for (const std::string& flag : forms ? setup.formsFlags : setup.robotFlags)
        compile.push_back(flag);
    ProcessLimits compiling;
    compiling.seconds = setup.compileSeconds;
    compiling.memoryBytes = std::uint64_t(4) << 30;
    compiling.fileBytes = std::uint64_t(512) << 20;
    const ProcessEnd built = runLimited(compile, build.toStdString(), setup.environment, compiling);
    if (built.timedOut || built.signal || built.status != 0) {
        g.verdict = Verdict::noCompile;
        g.detail = built.timedOut ? QString::fromUtf8("preklad trval priveľmi dlho")
                                  : firstCompileError(built.err, g.name);
        return g;
    }

    const std::string picture = (out + "/obrazok.png").toStdString();
    std::vector<std::string> env = setup.environment;
    env.push_back("ROBOT_OUTPUT=" + picture);
    if (!setup.events.empty()) env.push_back("ROBOT_EVENTS=" + setup.events);
    const ProcessEnd ran = runLimited({binary.toStdString()}, run.toStdString(), env, setup.limits);
    const std::string& err = ran.err;
    g.detail = lastLines(err).remove(
        QRegularExpression("^" + QRegularExpression::escape(programName(g.name)) + ": ",
                           QRegularExpression::MultilineOption));
    if (ran.timedOut || ran.signal == SIGXCPU || ran.signal == SIGKILL) {
        g.verdict = Verdict::tooLong;
        g.detail = QString::fromUtf8("zastavený po %1 s (--time)")
                       .arg(QString::number(setup.limits.seconds, 'g', 6));
        return g;
    }
    if (has(err, "došla pamäť") || has(err, "bad_alloc") || has(err, "Cannot allocate memory") ||
        has(err, "nezmestí do pamäte")) {
        g.verdict = Verdict::tooMuchMemory;
        return g;
    }
    if (has(err, "bez okno.Run()")) {
        g.verdict = Verdict::noRun;
        return g;
    }
    if (ran.signal) {
        g.verdict = Verdict::crashed;
        g.detail = signalText(ran.signal) + (g.detail.isEmpty() ? "" : "\n" + g.detail);
        return g;
    }
    if (ran.status != 0) {
        g.verdict = Verdict::crashed;
        if (g.detail.isEmpty())
            g.detail = QString::fromUtf8("skončil so stavom %1").arg(ran.status);
        return g;
    }
    // Read back only as the picture the library wrote.
    g.picture = QImage(QString::fromStdString(picture), "PNG");
    if (g.picture.isNull()) {
        g.verdict = Verdict::noPicture;
        return g;
    }
    if (reference) {
        g.ink = compareInk(*reference, g.picture, setup.exact);
        g.verdict = g.ink.matches() ? Verdict::match : Verdict::differs;
    } else {
        g.verdict = Verdict::match;
    }
    return g;
}

std::vector<Graded> gradeClass(const std::vector<std::string>& sources, const std::string& work,
                               const GradeSetup& setup, const QImage& reference, unsigned jobs,
                               const std::function<void(const Graded&, std::size_t)>& told) {
    std::vector<Graded> graded(sources.size());
    std::atomic<std::size_t> next{0};
    std::mutex telling;
    std::size_t done = 0;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < sources.size();) {
            graded[i] =
                gradeProgram(sources[i], work + "/" + std::to_string(i + 1), setup, &reference);
            const std::lock_guard<std::mutex> lock(telling);
            if (told) told(graded[i], ++done);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, jobs); ++t)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    return graded;
}
