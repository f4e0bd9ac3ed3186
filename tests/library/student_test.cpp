// Students' programs, right and wrong, as a teacher runs them: processes of
// their own, through ROBOT_OUTPUT or without a display. Whatever the
// program does wrong, it says so in Slovak and ends with a status a
// teacher's script can tell from success; nothing is written over a file
// it should not be.
#include "Headless.h"
#include "RasterHelpers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>

#include <cstdlib>
#include <string>

namespace {
struct Ran {
    int status;
    std::string err;
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One of the programs, by the scenario's name, with ROBOT_OUTPUT when
// given and no display; `program` when given is another copy of it, and
// `shell` what a teacher's shell does first (a limit).
Ran run(const std::string& scenario, const std::string& output,
        const std::string& program = STUDENT_PROGRAMS, const std::string& shell = "") {
    QProcess p;
    p.setProcessEnvironment(headlessEnvironment(output));
    p.start("/bin/sh", {"-c", QString::fromStdString(shell + " exec \"$0\" \"$1\""),
                        QString::fromStdString(program), QString::fromStdString(scenario)});
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode(),
            p.readAllStandardError().toStdString()};
}

QByteArray digest(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}
} // namespace

TEST(Students, AProgramWithoutRunIsToldWhatToWriteAndFailsUnderOutput) {
    for (const char* scenario : {"no-run", "exit-before-run"}) {
        TempDir dir;
        const Ran shown = run(scenario, "");
        EXPECT_EQ(shown.status, 0) << scenario;
        EXPECT_TRUE(has(shown.err, "student_programs: program sa skončil bez okno.Run(), preto "
                                   "sa okno neukázalo. Na koniec funkcie main napíšte: return "
                                   "okno.Run();"))
            << shown.err;
        const Ran written = run(scenario, dir.path("a.png"));
        EXPECT_EQ(written.status, 1) << scenario;
        EXPECT_TRUE(has(written.err, "preto sa obrázok nezapísal")) << written.err;
        EXPECT_FALSE(exists(dir.path("a.png")));
    }
}

TEST(Students, AProgramThatRunsSaysNothing) {
    TempDir dir;
    const Ran ran = run("square", dir.path("a.png"));
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(inkedPixels(QImage(QString::fromStdString(dir.path("a.png")))).size(), 400u);
}

TEST(Students, AnErrorWritesThePictureSoFarAndSaysWhichOperationRaisedIt) {
    TempDir dir;
    const Ran ran = run("divide-by-zero", dir.path("a.png"));
    EXPECT_EQ(ran.status, 1);
    EXPECT_TRUE(has(ran.err, "student_programs: Program student_programs zastavila chyba v "
                             "operácii FD(inf) (9. operácia robota): číslo, ktoré robot dostal, "
                             "nie je konečné"))
        << ran.err;
    // The square drawn before it is in the picture.
    EXPECT_EQ(inkedPixels(QImage(QString::fromStdString(dir.path("a.png")))).size(), 400u);
}

// An animation of more colours than a GIF's frame holds is written, each
// frame reduced to a palette of 256; its last frame is the picture, each
// pixel near its colour.
TEST(Students, AnAnimationOfManyColoursIsWrittenWithAPaletteAFrame) {
    TempDir dir;
    const Ran png = run("colours", dir.path("a.png"));
    ASSERT_EQ(png.status, 0) << png.err;
    const QImage picture =
        QImage(QString::fromStdString(dir.path("a.png"))).convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    ASSERT_GT(colours.size(), 256); // the PNG keeps them all
    const Ran gif = run("colours", dir.path("a.gif"));
    ASSERT_EQ(gif.status, 0) << gif.err;
    QImageReader reader(QString::fromStdString(dir.path("a.gif")));
    QImage last;
    for (int k = 0; k < reader.imageCount(); ++k)
        last = reader.read();
    last = last.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(last.size(), picture.size());
    int far = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y), b = last.pixel(x, y);
            far += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                       std::abs(qBlue(a) - qBlue(b)) >
                   48;
        }
    EXPECT_LT(far, picture.width() * picture.height() / 1000);
    // The white paper and the black square stay exactly what they are.
    EXPECT_EQ(last.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(620, 230), qRgb(0, 0, 0));
    EXPECT_EQ(last.pixel(620, 230), qRgb(0, 0, 0));
}

TEST(Students, OperationsAfterRunAreInTheNextRunsPicture) {
    TempDir dir;
    const Ran ran = run("after-run", dir.path("a.png"));
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_GT(inkedPixels(QImage(QString::fromStdString(dir.path("a.png")))).size(), 430u);
}

TEST(Students, TheOutputIsNeverTheProgramItself) {
    TempDir dir;
    const std::string copy = dir.path("program");
    ASSERT_TRUE(QFile::copy(STUDENT_PROGRAMS, QString::fromStdString(copy)));
    const QByteArray before = digest(copy);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(
        QFile::link(QString::fromStdString(copy), QString::fromStdString(dir.path("link.png"))));
    for (const std::string& output : {copy, dir.path("link.png")}) {
        const Ran ran = run("square", output, copy);
        EXPECT_EQ(ran.status, 1) << output;
        EXPECT_TRUE(has(ran.err, "je samotný program: obrázok by ho prepísal")) << ran.err;
        EXPECT_EQ(digest(copy), before) << output;
    }
}

TEST(Students, AnOutputOfAKindThereIsNoneOfIsRefused) {
    TempDir dir;
    for (const char* name : {"a.jpg", "a.png.", "a", "a.svgz"}) {
        const Ran ran = run("square", dir.path(name));
        EXPECT_EQ(ran.status, 1) << name;
        EXPECT_TRUE(has(ran.err, "obrázok sa zapisuje ako PNG, SVG alebo GIF")) << ran.err;
        EXPECT_FALSE(exists(dir.path(name))) << name;
    }
}

TEST(Students, AnAnimationThatCannotFitIsRefusedWithWhatItNeeds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#endif
    TempDir dir;
    const Ran ran = run("huge-area", dir.path("a.gif"), STUDENT_PROGRAMS, "ulimit -v 2000000;");
    EXPECT_EQ(ran.status, 1);
    EXPECT_TRUE(has(ran.err, "animácia plochy 16384 x 16384 pixelov potrebuje 2.1 GB pamäte"))
        << ran.err;
    EXPECT_FALSE(exists(dir.path("a.gif")));
}

TEST(Students, WithoutADisplayTheProgramSaysHowToWriteThePicture) {
    const Ran ran = run("square", "");
    EXPECT_EQ(ran.status, 1);
    EXPECT_TRUE(has(ran.err, "student_programs: okno potrebuje pracovnú plochu a žiadny displej "
                             "sa nepodarilo otvoriť; ROBOT_OUTPUT=SÚBOR.png"))
        << ran.err;
}

TEST(Students, ARobotBeforeTheWindowIsToldToMakeTheWindowFirst) {
    const Ran ran = run("robot-before-window", "");
    EXPECT_EQ(ran.status, 1);
    EXPECT_TRUE(has(ran.err, "vadná aplikácia - Robot nenašiel formulár\n"
                             "Robot kreslí do okna programu: najprv TRobotWindow okno(argc, "
                             "argv);"))
        << ran.err;
}
