// robot-grade as a teacher runs it, through the real program: a table of
// students' programs, right and wrong, each built against this build's
// library as a student's is, run with limits and given its verdict; the
// page and the table hold them; nothing a program does reaches the
// teacher's files.
#include "RasterHelpers.h"
#include "TempDir.h"
#include "platform/Surface.h"
#include "turtle/RobotUnit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <map>
#include <string>

namespace {
struct Graded {
    int status;
    std::string out, err;
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const QString classFolder = GRADE_CLASS;
const QString referenceProgram = GRADE_REFERENCE;

// robot-grade in `dir`, as a teacher's shell runs it.
Graded grade(const TempDir& dir, const QStringList& arguments) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(dir.path("")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PKG_CONFIG_PATH", PKG_CONFIG_DIR);
    // Its working folders in the test's own: what runs from there is this
    // test's alone.
    QDir().mkpath(QString::fromStdString(dir.path("tmp")));
    env.insert("TMPDIR", QString::fromStdString(dir.path("tmp")));
    p.setProcessEnvironment(env);
    // Two at a time: the other tests run beside it.
    p.start(ROBOT_GRADE, QStringList{"--jobs", "2"} + arguments);
    p.waitForFinished(600000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

std::string read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// The table's rows: a program's name, its verdict and the other fields.
std::map<std::string, std::vector<std::string>> rows(const std::string& csv) {
    std::map<std::string, std::vector<std::string>> out;
    const QStringList lines = QString::fromStdString(csv).split("\r\n", Qt::SkipEmptyParts);
    static const QRegularExpression field("(\"(?:[^\"]|\"\")*\"|[^,]*)(?:,|$)");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields;
        auto it = field.globalMatch(lines[i]);
        while (it.hasNext() && fields.size() < 7) {
            QString f = it.next().captured(1);
            if (f.startsWith('"')) f = f.mid(1, f.size() - 2).replace("\"\"", "\"");
            fields.push_back(f.toStdString());
        }
        out[fields[0]] = fields;
    }
    return out;
}

std::string program(const std::string& name) {
    return (classFolder + "/").toStdString() + name;
}

void copy(const std::string& from, const std::string& to) {
    QDir().mkpath(QFileInfo(QString::fromStdString(to)).path());
    QFile::remove(QString::fromStdString(to));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(from), QString::fromStdString(to)));
}
} // namespace

TEST(Grade, EveryProgramOfTheClassGetsItsVerdict) {
    TempDir dir;
    const std::string referenceBefore = read(referenceProgram.toStdString());
    const Graded g = grade(dir, {"--reference", referenceProgram, "--time", "3", classFolder});
    // A program that does not compile: not every program was built.
    EXPECT_EQ(g.status, 1) << g.err;
    EXPECT_TRUE(has(g.out, "robot-grade: 18 programs: ")) << g.out;
    const auto table = rows(read(dir.path("hodnotenie.csv")));
    struct Case {
        const char* program;
        const char* verdict;
        const char* note = "";
    };
    for (const Case& c : {
             Case{"spravna.cpp", "match"},
             Case{"ine_poradie.cpp", "match"},
             Case{"posunuta.cpp", "match"},
             Case{"hrubsia_o_pixel.cpp", "match"},
             Case{"pise_do_priecinka.cpp", "match"},
             Case{"pise_von.cpp", "match"},
             Case{"spusta_proces.cpp", "match"},
             Case{"zly_uhol.cpp", "differs"},
             Case{"cervena.cpp", "differs"},
             Case{"hrubsia.cpp", "differs"},
             Case{"chyba_prekladu.cpp", "no-compile", "chyba_prekladu.cpp:7: "},
             Case{"delenie_nulou.cpp", "crashed", "signál SIGFPE"},
             Case{"delenie_nulou_desatinne.cpp", "crashed", "zastavila chyba v operácii FD(inf)"},
             Case{"chyba_po_ceste.cpp", "crashed", "v operácii FD(inf) (7. operácia robota)"},
             Case{"nekonecna.cpp", "too-long", "zastavený po 3 s"},
             Case{"pamat.cpp", "too-much-memory", "došla pamäť"},
             Case{"bez_run.cpp", "no-run", "bez okno.Run()"},
             Case{"bez_obrazka.cpp", "no-picture"},
         }) {
        ASSERT_TRUE(table.count(c.program)) << c.program;
        const std::vector<std::string>& row = table.at(c.program);
        EXPECT_EQ(row[1], c.verdict) << c.program << ": " << row[6];
        EXPECT_TRUE(has(row[6], c.note)) << c.program << ": " << row[6];
    }
    EXPECT_EQ(table.size(), 18u); // the reference is not graded against itself
    // The shares: the whole star in another colour is all missing and all
    // extra; a wrong angle about two thirds of each.
    EXPECT_EQ(table.at("cervena.cpp")[3], "1.0000");
    EXPECT_EQ(table.at("cervena.cpp")[5], "1.0000");
    // The table writes a point in every locale; read it so.
    EXPECT_GT(QString::fromStdString(table.at("zly_uhol.cpp")[3]).toDouble(), 0.3);
    EXPECT_EQ(table.at("hrubsia.cpp")[2], "0");
    EXPECT_EQ(table.at("spravna.cpp")[2], "0");

    // The page: one row a student, in Slovak, the pictures inlined.
    const std::string page = read(dir.path("hodnotenie.html"));
    EXPECT_TRUE(has(page, "<html lang=\"sk\">"));
    EXPECT_TRUE(has(page, "Hodnotenie triedy: vzor.cpp"));
    for (const char* word :
         {"zhoda", "líši sa", "nedá sa preložiť", "spadol", "bežal priveľmi dlho",
          "zabral priveľa pamäte", "nedošiel k okno.Run()", "nezapísal obrázok"})
        EXPECT_TRUE(has(page, word)) << word;
    EXPECT_TRUE(has(page, "líši sa<br>chýba ")) << "shares";
    // Nine that drew, and one shown as far as it got before its error.
    EXPECT_EQ(QString::fromStdString(page).count("data:image/png;base64,"), 10 * 3);
    // The compiler's quotes follow its locale.
    EXPECT_TRUE(has(page, "chyba_prekladu.cpp:7: ") && has(page, "has no member named"));
    EXPECT_FALSE(has(page, "src=\"http")); // nothing from elsewhere
    // What the programs tried outside their folders reached nothing of the
    // teacher's.
    EXPECT_EQ(read(referenceProgram.toStdString()), referenceBefore);
    EXPECT_FALSE(has(page, "prepisane"));
    EXPECT_EQ(QDir(QString::fromStdString(dir.path(""))).entryList(QDir::Files),
              (QStringList{"hodnotenie.csv", "hodnotenie.html"}));
    // Nothing a program started, nor an endless loop, outlives the grading:
    // no process runs a program built in this test's working folders, and
    // the folders are gone (what a program wrote above its own may stay).
    const QString work = QString::fromStdString(dir.path("tmp"));
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        const QString exe = QFileInfo("/proc/" + pid + "/exe").symLinkTarget();
        EXPECT_FALSE(exe.startsWith(work)) << exe.toStdString();
    }
    EXPECT_TRUE(QDir(work).entryList({"robot-grade-*"}, QDir::AllEntries).isEmpty());
}

TEST(Grade, APictureIsAReferenceAndExactAsksForEqualPictures) {
    TempDir dir;
    {
        // The reference star, drawn here by the same operations.
        TSurface surface(1048, 660);
        bindSurface(&surface);
        TRobot r(424, 250, 90);
        for (int i = 0; i < 5; ++i) {
            r.FD(200);
            r.RT(144);
        }
        ASSERT_TRUE(surface.picture().save(QString::fromStdString(dir.path("vzor.png"))));
    }
    const QStringList few{QString::fromStdString(program("spravna.cpp")),
                          QString::fromStdString(program("ine_poradie.cpp")),
                          QString::fromStdString(program("posunuta.cpp")),
                          QString::fromStdString(program("hrubsia_o_pixel.cpp"))};
    const Graded byInk = grade(dir, QStringList{"--reference", "vzor.png"} + few);
    EXPECT_EQ(byInk.status, 0) << byInk.err;
    auto table = rows(read(dir.path("hodnotenie.csv")));
    for (const char* p : {"spravna.cpp", "ine_poradie.cpp", "posunuta.cpp", "hrubsia_o_pixel.cpp"})
        EXPECT_EQ(table.at(p)[1], "match") << p;
    const Graded exact = grade(
        dir, QStringList{"--reference", "vzor.png", "--exact", "--report", "presne.html"} + few);
    EXPECT_EQ(exact.status, 0) << exact.err;
    table = rows(read(dir.path("presne.csv")));
    EXPECT_EQ(table.at("spravna.cpp")[1], "match");
    EXPECT_EQ(table.at("ine_poradie.cpp")[1], "match");
    EXPECT_EQ(table.at("posunuta.cpp")[1], "differs");
    EXPECT_EQ(table.at("hrubsia_o_pixel.cpp")[1], "differs");
}

TEST(Grade, AListeningProgramIsGradedOnTheSessionItReplays) {
    TempDir dir;
    copy(LESSONS_SOURCE "/11_kreslitko.cpp", dir.path("vzor.cpp"));
    copy(LESSONS_SOURCE "/11_kreslitko.cpp", dir.path("ziaci/rovnako.cpp"));
    // Another student turns by 10 degrees, not 15.
    std::string other = read(dir.path("vzor.cpp"));
    other.replace(other.find("r.RT(15)"), 8, "r.RT(10)");
    QFile f(QString::fromStdString(dir.path("ziaci/inak.cpp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(other.data(), qint64(other.size()));
    f.close();
    const Graded g = grade(dir, {"--reference", "vzor.cpp", "--events",
                                 LESSONS_SOURCE "/11_kreslitko.events", "ziaci"});
    EXPECT_EQ(g.status, 0) << g.err;
    const auto table = rows(read(dir.path("hodnotenie.csv")));
    EXPECT_EQ(table.at("rovnako.cpp")[1], "match");
    EXPECT_EQ(table.at("inak.cpp")[1], "differs");
}

TEST(Grade, NamesAreTextOnThePageAndQuotedInTheTable) {
    TempDir dir;
    copy(program("spravna.cpp"), dir.path("ziaci/a<b>&\"c\".cpp"));
    const Graded g = grade(dir, {"--reference", referenceProgram, "ziaci"});
    EXPECT_EQ(g.status, 0) << g.err;
    const std::string page = read(dir.path("hodnotenie.html"));
    EXPECT_TRUE(has(page, "a&lt;b&gt;&amp;&quot;c&quot;.cpp")) << page.substr(0, 2000);
    EXPECT_FALSE(has(page, "<b>&"));
    EXPECT_TRUE(has(read(dir.path("hodnotenie.csv")), "\"a<b>&\"\"c\"\".cpp\",match,"));
}

TEST(Grade, ItSaysWhatIsWrongAndWritesNoHalfPage) {
    TempDir dir;
    struct Case {
        QStringList arguments;
        int status;
        const char* said;
    };
    const QString ok = QString::fromStdString(program("spravna.cpp"));
    for (const Case& c : {
             Case{{ok}, 2, "--reference FILE is needed"},
             Case{{"--reference", referenceProgram}, 2, "no program to grade"},
             Case{{"--reference", "vzor.txt", ok},
                  2,
                  "the reference is a program (.cpp) or a picture (.png)"},
             Case{{"--reference", referenceProgram, "--time", "0", ok}, 2, "--time needs seconds"},
             Case{{"--reference", referenceProgram, "--jobs", "x", ok}, 2, "--jobs needs a whole"},
             Case{{"--reference", referenceProgram, "--bogus", ok}, 2, "unknown option --bogus"},
             Case{{"--reference", referenceProgram, "nikde"}, 2, "no such file or folder: nikde"},
             Case{{"--reference", "nie.png", ok}, 2, "no such reference: nie.png"},
             Case{{"--reference", referenceProgram, "--report", "x/y/z.html", ok},
                  1,
                  "cannot write x/y/z.html"},
             Case{{"--reference", QString::fromStdString(program("chyba_prekladu.cpp")), ok},
                  1,
                  "the reference "},
         }) {
        const Graded g = grade(dir, c.arguments);
        EXPECT_EQ(g.status, c.status) << c.said << ": " << g.err;
        EXPECT_TRUE(has(g.err, std::string("robot-grade: ") + c.said)) << g.err;
    }
    EXPECT_EQ(QDir(QString::fromStdString(dir.path(""))).entryList(QDir::Files), QStringList());
    const Graded help = grade(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(has(help.out, "Usage: robot-grade --reference REFERENCE"));
    const Graded version = grade(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(has(version.out, "robot-grade 2.")) << version.out;
}
