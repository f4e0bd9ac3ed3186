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

// A lesson with ROBOT_OUTPUT (when given) and no display at all; a
// listening lesson replays its own session (ROBOT_EVENTS).
LessonRun lesson(const std::string& name, const std::string& output, bool session = false) {
    QProcess p;
    QProcessEnvironment env = headlessEnvironment(output);
    if (session) env.insert("ROBOT_EVENTS", QString(LESSONS_SOURCE "/%1.events").arg(name.c_str()));
    p.setProcessEnvironment(env);
    p.start(QString(LESSONS_DIR "/") + QString::fromStdString(name), {});
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardError().toStdString()};
}

// The file's own pixel format is converted to the one Area::picture() gives, so that the two can
// be compared directly. A file that is missing or unreadable gives a null image.
QImage written(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// The window's area, drawn on here by the same robot operations.
struct Area {
    // Robots draw on the bound surface, so an Area has to be made before the first robot and stay
    // in scope while they draw. The size is that of the lessons' pictures; any other would make
    // the comparison fail.
    Area() : surface(1048, 660) { bindSurface(&surface); }
    QImage picture() const { return surface.picture().convertToFormat(QImage::Format_RGB32); }
    TSurface surface;
};

// The area white again, as okno.clear() makes it.
void clear(TSurface& surface) {
    TCanvas& c = surface.Canvas();
    c.Brush.Color = clWhite;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(surface.ClientRect());
}

// A lesson's session: its keys, and the waits between them.
std::vector<std::pair<std::string, int>> session(const std::string& name) {
    QFile f(QString(LESSONS_SOURCE "/%1.events").arg(name.c_str()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    std::vector<std::pair<std::string, int>> events;
    for (const QByteArray& whole : f.readAll().split('\n')) {
        const qsizetype comment = whole.indexOf('#');
        const QList<QByteArray> words =
            (comment < 0 ? whole : whole.left(comment)).simplified().split(' ');
        if (words.size() == 2) events.emplace_back(words[0].toStdString(), words[1].toInt());
        if (words.size() == 2 && words[0] == "key") events.back().first = words[1].toStdString();
    }
    return events;
}

// The colour needs full opacity, as qRgb gives it, because pixel() returns an RGB32 picture's
// colours that way.
int count(const QImage& picture, QRgb colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) == colour;
    return n;
}
} // namespace

// The lesson runs in its own process and writes its picture; the same steps are then repeated
// here, and the two must agree pixel for pixel. A change to the lesson's figure needs the same
// change here.
TEST(Lessons, TheSquareAndTheStarAreWhatTheRobotDraws) {
    TempDir dir;
    const LessonRun run = lesson("01_stvorec_a_hviezda", dir.path("a.png"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Area area;
    // Made without arguments, the robot stands in the centre of the area, 524,330, and faces up,
    // which the box checked below confirms.
    TRobot r;
    for (int i = 0; i < 4; ++i) {
        r.FD(100);
        r.RT(90);
    }
    // Heading 90 is to the right, so the first side ends at 900,250. Five turns of 144 degrees
    // make 720, two whole turns, which closes the star.
    TRobot star(700, 250, 90);
    for (int i = 0; i < 5; ++i) {
        star.FD(200);
        star.RT(144);
    }
    const QImage made = written(dir.path("a.png"));
    EXPECT_EQ(made, area.picture());
    // The square's box, exactly: from the centre up 100 and right 100.
    QRect square;
    // The cut-out covers x from 400 to 699 and so leaves out the star, which begins at 700. Its
    // pixels are counted from its own corner, so 400 and 200 are added back. An empty QRect joined
    // with another gives the other, so no start value is needed.
    for (auto [x, y] : inkedPixels(made.copy(400, 200, 300, 200)))
        square |= QRect(x + 400, y + 200, 1, 1);
    EXPECT_EQ(square.left(), 524);
    EXPECT_EQ(square.top(), 230);
    // QRect's right and bottom are the last column and row inside it, so these are the pixels of
    // the lines themselves.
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
    // With the pen up, the way to the centre leaves no line across the square, which would divide
    // the area to be filled.
    r.PU();
    r.SETXY(524, 330);
    // The lowest byte is red: 0x00D7FF is red 255, green D7 and blue 0. The square's sides lie on
    // columns 424 and 624, which leaves 425 to 623 inside, 199 columns, and as many rows.
    r.FILL(0x00D7FF);
    r.SETXY(424, 470);
    r.TEXT("Štvorec so žltou výplňou");
    // The dots stand 40 pixels apart, from x 700 to 860, and grow from 4 to 28 in steps of 6.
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
        // These lessons are not drawn again here, so this only rules out an empty or nearly empty
        // picture.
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
        // A file that cannot be opened gives no bytes, so the checks for what a file must contain
        // fail on it.
        QFile f(QString::fromStdString(dir.path(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Thin black lines are the SVG's own lines; a fill goes in as the picture.
    EXPECT_TRUE(bytes("a.svg").contains("<polyline") || bytes("a.svg").contains("<path"));
    EXPECT_FALSE(bytes("a.svg").contains("data:image/png"));
    EXPECT_TRUE(bytes("b.svg").contains("data:image/png;base64,"));
    EXPECT_TRUE(bytes("c.gif").startsWith("GIF89a"));
    // These three bytes open the block that GIF89a puts before a frame to hold its delay, so
    // counting them counts the frames.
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

TEST(Lessons, TheListeningLessonsReplayTheirSessionsToWhatTheRobotDraws) {
    TempDir dir;
    auto made = [&](const char* name) {
        const LessonRun run = lesson(name, dir.path(std::string(name) + ".png"), true);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "") << name;
        return written(dir.path(std::string(name) + ".png"));
    };
    {
        // The arrows and Space, as its session presses them.
        Area area;
        TRobot r;
        r.SETPW(2);
        for (const auto& [key, ms] : session("11_kreslitko")) {
            if (key == "Up") r.FD(20);
            if (key == "Down") r.FD(-20);
            if (key == "Left") r.LT(15);
            if (key == "Right") r.RT(15);
            if (key == "Space") r.SETPEN(!r.isDown());
        }
        const QImage picture = made("11_kreslitko");
        EXPECT_EQ(picture, area.picture());
        EXPECT_GT(inkedPixels(picture).size(), 200u);
    }
    {
        // A flower at each click.
        Area area;
        TRobot r;
        r.PU();
        int k = 0;
        for (auto [x, y] : {std::pair{300, 200}, {524, 200}, {748, 200}, {524, 420}}) {
            r.PU();
            r.SETXY(x, y);
            r.PD();
            r.SETPC(RGB(40 * k % 256, 120, 255 - 30 * k % 256));
            for (int i = 0; i < 6; ++i) {
                r.CIRCLE(20);
                r.RT(60);
            }
            r.SETPC(clYellow);
            r.POINT(10);
            ++k;
        }
        EXPECT_EQ(made("12_klikanie"), area.picture());
    }
    {
        // The last of the animation's 90 frames, alone on the area.
        Area area;
        TRobot r;
        r.SETPW(4);
        clear(area.surface);
        r.PU();
        r.HOME();
        r.RT(89);
        r.FD(-100);
        r.LT(90);
        r.FD(100);
        r.RT(90);
        r.PD();
        r.SETPC(RGB(255, 178, 0));
        for (int i = 0; i < 4; ++i) {
            r.FD(200);
            r.RT(90);
        }
        EXPECT_EQ(made("15_animacia"), area.picture());
    }
    {
        // Six sides of 120.5, the name the session answered.
        Area area;
        TRobot r(524, 560, 90);
        r.SETPW(3);
        r.SETPC(clNavy);
        for (int i = 0; i < 6; ++i) {
            r.FD(120.5);
            r.LT(60);
        }
        r.PU();
        r.SETXY(20, 20);
        r.TEXT("Zuzka: 6-uholník so stranou 120", 28);
        EXPECT_EQ(made("14_kviz"), area.picture());
    }
}

TEST(Lessons, TheGameOnATimerPlaysItsSessionToTheScoreTheRobotCounts) {
    // The game's rules, on the session's clock: the target moves every
    // 100 ms, the player by the keys; the frame drawn anew at each step.
    Area area;
    TRobot hrac(524, 500, 0), ciel(524, 200, 90), pisar(20, 20, 0);
    hrac.PU(), ciel.PU(), pisar.PU();
    int skore = 0, kroky = 0;
    bool koniec = false;
    auto nakresli = [&] {
        clear(area.surface);
        ciel.SETPC(clRed);
        ciel.POINT(16);
        hrac.SETPC(clBlue);
        hrac.POINT(12);
        pisar.SETPC(clBlack);
        pisar.TEXT("Skóre: " + std::to_string(skore), 24);
        if (koniec) {
            pisar.SETXY(400, 300);
            pisar.TEXT("Koniec hry", 48);
            pisar.SETXY(20, 20);
        }
    };
    auto krok = [&] {
        ciel.FD(6);
        ciel.RT(4);
        if (ciel.X() < 40 || ciel.X() > 1008 || ciel.Y() < 60 || ciel.Y() > 620) ciel.RT(180);
        if (hrac.ISNEAR(ciel.X(), ciel.Y())) {
            ++skore;
            ciel.SETXY(1048 - ciel.X(), 660 - ciel.Y());
        }
        if (++kroky == 300) koniec = true;
        nakresli();
    };
    nakresli();
    long now = 0, due = 100;
    for (const auto& [what, ms] : session("13_chyt_ciel")) {
        if (what == "wait") {
            for (const long until = now + ms; !koniec && due <= until; due += 100)
                krok();
            now += ms;
        }
        if (what == "Left") hrac.LT(20);
        if (what == "Right") hrac.RT(20);
        if (what == "Up") hrac.FD(15);
    }
    EXPECT_TRUE(koniec);
    EXPECT_EQ(skore, 3);
    TempDir dir;
    const LessonRun run = lesson("13_chyt_ciel", dir.path("hra.png"), true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(written(dir.path("hra.png")), area.picture());
}

TEST(Lessons, CirclesArcsAndColoursAreWhatTheRobotDraws) {
    TempDir dir;
    ASSERT_EQ(lesson("16_kruhy_a_obluky", dir.path("a.png")).status, 0);
    Area area;
    const TGraphicsColor farby[] = {clBlack, clMaroon,  clGreen,  clOlive,         clNavy, clPurple,
                                    clTeal,  clGray,    clSilver, clRed,           clLime, clYellow,
                                    clBlue,  clFuchsia, clAqua,   RGB(255, 128, 0)};
    TRobot r(100, 120, 90);
    r.SETPW(3);
    for (int i = 0; i < 16; ++i) {
        r.PU();
        r.SETXY(80 + 110 * (i % 8), 140 + 140 * (i / 8));
        r.SETH(90);
        r.PD();
        r.SETPC(farby[i]);
        r.CIRCLE(-45);
    }
    TRobot d(224, 620, 0);
    d.SETPW(8);
    const TGraphicsColor duha[] = {clRed, RGB(255, 128, 0), clYellow, clLime, clBlue, clPurple};
    for (int i = 0; i < 6; ++i) {
        d.PU();
        d.SETXY(224 + 10 * i, 620);
        d.SETH(0);
        d.PD();
        d.SETPC(duha[i]);
        d.ARC(300 - 10 * i, 180);
    }
    const QImage made = written(dir.path("a.png"));
    EXPECT_EQ(made, area.picture());
    // Each colour as named: olive's circle, the orange arc's top.
    EXPECT_GT(count(made, qRgb(128, 128, 0)), 100);
    EXPECT_EQ(made.pixel(524, 330), qRgb(255, 128, 0));
}
