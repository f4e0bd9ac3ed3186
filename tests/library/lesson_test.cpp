// The lessons as a teacher runs them: without a display, their pictures
// written by ROBOT_OUTPUT, compared with what the same robot operations
// draw here.
#include "Headless.h"
#include "RasterHelpers.h"
#include "TempDir.h"
#include "platform/Surface.h"
#include "turtle/RobotUnit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <string>

namespace {
struct LessonRun {
    int status;
    std::string err;
};

// A lesson with ROBOT_OUTPUT (when given) and no display at all.
LessonRun lesson(const std::string& name, const std::string& output) {
    QProcess p;
    p.setProcessEnvironment(headlessEnvironment(output));
    p.start(QString(LESSONS_DIR "/") + QString::fromStdString(name), {});
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardError().toStdString()};
}

QImage written(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// The window's area, drawn on here by the same robot operations.
struct Area {
    Area() : surface(1048, 660) { bindSurface(&surface); }
    QImage picture() const { return surface.picture().convertToFormat(QImage::Format_RGB32); }
    TSurface surface;
};

int count(const QImage& picture, QRgb colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) == colour;
    return n;
}
} // namespace

TEST(Lessons, TheSquareAndTheStarAreWhatTheRobotDraws) {
    TempDir dir;
    const LessonRun run = lesson("01_stvorec_a_hviezda", dir.path("a.png"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Area area;
    TRobot r;
    for (int i = 0; i < 4; ++i) {
        r.FD(100);
        r.RT(90);
    }
    TRobot star(700, 250, 90);
    for (int i = 0; i < 5; ++i) {
        star.FD(200);
        star.RT(144);
    }
    const QImage made = written(dir.path("a.png"));
    EXPECT_EQ(made, area.picture());
    // The square's box, exactly: from the centre up 100 and right 100.
    QRect square;
    for (auto [x, y] : inkedPixels(made.copy(400, 200, 300, 200)))
        square |= QRect(x + 400, y + 200, 1, 1);
    EXPECT_EQ(square.left(), 524);
    EXPECT_EQ(square.top(), 230);
    EXPECT_EQ(square.right(), 624);
    EXPECT_EQ(square.bottom(), 330);
    // The star's points.
    for (auto [x, y] : {std::pair{700, 250}, std::pair{900, 250}})
        EXPECT_EQ(made.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

TEST(Lessons, TheFillTheDotsAndTheTextAreWhatTheRobotDraws) {
    TempDir dir;
    const LessonRun run = lesson("08_body_text_vypln", dir.path("a.png"));
    ASSERT_EQ(run.status, 0) << run.err;
    Area area;
    TRobot r(424, 230, 90);
    for (int i = 0; i < 4; ++i) {
        r.FD(200);
        r.RT(90);
    }
    r.PU();
    r.SETXY(524, 330);
    r.FILL(0x00D7FF);
    r.SETXY(424, 470);
    r.TEXT("Štvorec so žltou výplňou");
    for (int i = 0; i < 5; ++i) {
        r.SETXY(700 + 40 * i, 330);
        r.POINT(4 + 6 * i);
    }
    const QImage made = written(dir.path("a.png"));
    EXPECT_EQ(made, area.picture());
    // The fill's area: the square's inside, 199 x 199 pixels.
    EXPECT_EQ(count(made, qRgb(255, 0xD7, 0)), 199 * 199);
}

TEST(Lessons, EveryLessonDrawsWithoutADisplay) {
    TempDir dir;
    for (const char* name : {"02_spirala", "03_strom", "04_vlocka", "05_viac_robotov", "06_stopy",
                             "07_tanecnik", "09_farby_a_hrubka"}) {
        const std::string out = dir.path(std::string(name) + ".png");
        const LessonRun run = lesson(name, out);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        const QImage made = written(out);
        ASSERT_FALSE(made.isNull()) << name;
        EXPECT_EQ(made.size(), QSize(1048, 660)) << name;
        EXPECT_GT(inkedPixels(made).size(), 100u) << name;
    }
}

TEST(Headless, TheFilesExtensionChoosesTheFormat) {
    TempDir dir;
    ASSERT_EQ(lesson("01_stvorec_a_hviezda", dir.path("a.svg")).status, 0);
    ASSERT_EQ(lesson("08_body_text_vypln", dir.path("b.svg")).status, 0);
    ASSERT_EQ(lesson("01_stvorec_a_hviezda", dir.path("c.gif")).status, 0);
    ASSERT_EQ(lesson("01_stvorec_a_hviezda", dir.path("d.PNG")).status, 0);
    auto bytes = [&](const char* name) {
        QFile f(QString::fromStdString(dir.path(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Thin black lines are the SVG's own lines; a fill goes in as the picture.
    EXPECT_TRUE(bytes("a.svg").contains("<polyline") || bytes("a.svg").contains("<path"));
    EXPECT_FALSE(bytes("a.svg").contains("data:image/png"));
    EXPECT_TRUE(bytes("b.svg").contains("data:image/png;base64,"));
    EXPECT_TRUE(bytes("c.gif").startsWith("GIF89a"));
    EXPECT_GT(bytes("c.gif").count("\x21\xF9\x04"), 10); // a frame each
    EXPECT_TRUE(bytes("d.PNG").startsWith("\x89PNG"));
}

TEST(Headless, AFailedWriteIsSaidAndLeavesNoFile) {
    TempDir dir;
    const LessonRun missing = lesson("01_stvorec_a_hviezda", dir.path("no/such/folder/a.png"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("01_stvorec_a_hviezda: obrázok sa nedá zapísať do "),
              std::string::npos)
        << missing.err;
    QDir(QString::fromStdString(dir.path(""))).mkdir("taken.png");
    const LessonRun folder = lesson("01_stvorec_a_hviezda", dir.path("taken.png"));
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("obrázok sa nedá zapísať"), std::string::npos) << folder.err;
    EXPECT_EQ(QDir(QString::fromStdString(dir.path(""))).entryList(QDir::Files).size(), 0);
}

TEST(Headless, WithoutADisplayOrAnOutputTheProgramSaysSo) {
    const LessonRun run = lesson("01_stvorec_a_hviezda", "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("01_stvorec_a_hviezda: okno potrebuje pracovnú plochu"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ROBOT_OUTPUT=SÚBOR.png"), std::string::npos);
    const LessonRun own = lesson("10_vlastne_okno", "");
    EXPECT_EQ(own.status, 1);
    EXPECT_NE(own.err.find("10_vlastne_okno: okno potrebuje pracovnú plochu"), std::string::npos)
        << own.err;
}
