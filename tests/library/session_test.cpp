// A listening program's sessions as a teacher and a student use them, each
// program a process of its own: a session the window recorded replays to
// the very picture the window had; a script is refused before anything is
// drawn, and its answers are read as the user writes numbers.
#include "Headless.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <string>

namespace {
struct Ran {
    int status;
    std::string err;
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

Ran run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardError().toStdString()};
}

QString lesson(const char* name) {
    return QString(LESSONS_DIR "/") + name;
}

QString lessonScript(const char* name) {
    return QString(LESSONS_SOURCE "/") + name + ".events";
}

// A lesson replaying a script without a display, its picture written.
Ran replayed(const char* name, const std::string& script, const std::string& output,
             const char* locale = "C.UTF-8") {
    QProcessEnvironment env = headlessEnvironment(output);
    env.insert("ROBOT_EVENTS", QString::fromStdString(script));
    env.insert("LC_ALL", locale);
    return run(lesson(name), {}, env);
}

void write(const std::string& path, const std::string& text) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
}

QImage picture(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

std::string read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}
} // namespace

TEST(Sessions, ASessionRecordedInTheWindowReplaysToThePictureTheWindowHad) {
    // The window's timer runs on the wall's clock, differently each time:
    // whatever happened, its recording gives the same picture.
    for (int attempt = 0; attempt < 3; ++attempt) {
        TempDir dir;
        QProcessEnvironment window = headlessEnvironment();
        window.insert("QT_QPA_PLATFORM", "offscreen");
        window.insert("ROBOT_RECORD", QString::fromStdString(dir.path("hra.events")));
        const Ran played =
            run(LISTENING_PROGRAMS, {QString::fromStdString(dir.path("okno.png"))}, window);
        ASSERT_EQ(played.status, 0) << played.err;
        const std::string recording = read(dir.path("hra.events"));
        EXPECT_TRUE(has(recording, "key Up\n")) << recording;
        EXPECT_TRUE(has(recording, "key Left\n")) << recording;
        EXPECT_TRUE(has(recording, "key c\n")) << recording;
        EXPECT_TRUE(has(recording, "click ")) << recording;
        EXPECT_TRUE(has(recording, "wait ")) << recording;

        QProcessEnvironment replay = headlessEnvironment(dir.path("znova.png"));
        replay.insert("ROBOT_EVENTS", QString::fromStdString(dir.path("hra.events")));
        const Ran again =
            run(LISTENING_PROGRAMS, {QString::fromStdString(dir.path("po.png"))}, replay);
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.err, "");
        const QImage shown = picture(dir.path("okno.png"));
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(picture(dir.path("znova.png")), shown) << recording;
    }
}

TEST(Sessions, AScriptLineThatIsNoEventEndsTheProgramBeforeItDraws) {
    struct Case {
        const char* script;
        const char* said;
    };
    for (const Case& c : {Case{"key Up\n\nkey Hore\n", "riadok 3: „Hore“ nie je názov klávesu"},
                          Case{"# ok\nclick 1\n", "riadok 2: za „click“ patria dve čísla"},
                          Case{"wait 10\nwait -10\n", "riadok 2: za „wait“ patrí počet milisekúnd"},
                          Case{"stlač Up\n", "riadok 1: „stlač“ nie je udalosť"}}) {
        TempDir dir;
        write(dir.path("zly.events"), c.script);
        const Ran ran = replayed("11_kreslitko", dir.path("zly.events"), dir.path("a.png"));
        EXPECT_EQ(ran.status, 1) << c.script;
        EXPECT_TRUE(has(ran.err, "11_kreslitko: ROBOT_EVENTS " + dir.path("zly.events") + ", "))
            << ran.err;
        EXPECT_TRUE(has(ran.err, c.said)) << ran.err;
        EXPECT_TRUE(has(ran.err, "Program sa nespustil.")) << ran.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("a.png")))) << c.script;
    }
    TempDir dir;
    const Ran missing = replayed("11_kreslitko", dir.path("nie.events"), dir.path("a.png"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(has(missing.err, "ROBOT_EVENTS " + dir.path("nie.events") +
                                     " sa nedá prečítať: No such file or directory"))
        << missing.err;
    // A folder is no empty session.
    QDir().mkpath(QString::fromStdString(dir.path("priecinok.events")));
    const Ran folder = replayed("11_kreslitko", dir.path("priecinok.events"), dir.path("a.png"));
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(has(folder.err, "sa nedá prečítať: Is a directory")) << folder.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("a.png"))));
}

TEST(Sessions, AnAnswerIsReadWithThePointOrTheUsersCommaAndOneNoQuestionTookIsSaid) {
    TempDir dir;
    write(dir.path("bodka.events"), "answer 6\nanswer 120.5\nanswer Zuzka\n");
    write(dir.path("ciarka.events"), "answer 6\nanswer 120,5\nanswer Zuzka\n");
    write(dir.path("navyse.events"), "answer 6\nanswer 120.5\nanswer Zuzka\nanswer 7\nanswer 8\n");
    const Ran point = replayed("14_kviz", dir.path("bodka.events"), dir.path("bodka.png"));
    ASSERT_EQ(point.status, 0) << point.err;
    EXPECT_EQ(point.err, "");
    const Ran comma =
        replayed("14_kviz", dir.path("ciarka.events"), dir.path("ciarka.png"), "sk_SK.UTF-8");
    ASSERT_EQ(comma.status, 0) << comma.err;
    EXPECT_EQ(comma.err, "");
    EXPECT_EQ(picture(dir.path("ciarka.png")), picture(dir.path("bodka.png")));
    // Where the comma is no separator, the answer is no number: the
    // question is asked again, and takes the next answer.
    const Ran c = replayed("14_kviz", dir.path("ciarka.events"), dir.path("c.png"));
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_TRUE(has(c.err, "ROBOT_EVENTS, riadok 2: „120,5“ nie je číslo")) << c.err;
    EXPECT_TRUE(has(c.err, "otázka „Ako sa voláš?“ nemá odpoveď")) << c.err;
    const Ran left = replayed("14_kviz", dir.path("navyse.events"), dir.path("n.png"));
    EXPECT_EQ(left.status, 0) << left.err;
    EXPECT_TRUE(has(left.err, "ROBOT_EVENTS: 2 odpovedí answer nevzala žiadna otázka (prvá na "
                              "riadku 4)"))
        << left.err;
}

TEST(Sessions, ARecordingNeverReplacesTheProgramItsScriptOrItsPicture) {
    TempDir dir;
    write(dir.path("s.events"), "key Up\n");
    struct Case {
        QString record;
        const char* said;
    };
    for (const Case& c :
         {Case{lesson("11_kreslitko"), "je samotný program"},
          Case{QString::fromStdString(dir.path("s.events")), "je skript ROBOT_EVENTS"}}) {
        QProcessEnvironment env = headlessEnvironment(dir.path("a.png"));
        env.insert("ROBOT_EVENTS", QString::fromStdString(dir.path("s.events")));
        env.insert("ROBOT_RECORD", c.record);
        const QByteArray before = QByteArray::fromStdString(read(c.record.toStdString()));
        const Ran ran = run(lesson("11_kreslitko"), {}, env);
        EXPECT_EQ(ran.status, 1);
        EXPECT_TRUE(has(ran.err, c.said)) << ran.err;
        EXPECT_EQ(QByteArray::fromStdString(read(c.record.toStdString())), before);
    }
    // A session replayed headless is recorded as it was replayed.
    QProcessEnvironment env = headlessEnvironment(dir.path("a.png"));
    env.insert("ROBOT_EVENTS", lessonScript("15_animacia"));
    env.insert("ROBOT_RECORD", QString::fromStdString(dir.path("znova.events")));
    const Ran ran = run(lesson("15_animacia"), {}, env);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(read(dir.path("znova.events")), "wait 4000\n");
}
