// Watching it draw: the paced drawing on a clock the test drives, the robot
// over the picture, the zoomed view, and the picture that follows its file.
#include "FormFixture.h"
#include "ShownNames.h"
#include "TestClock.h"
#include "ToolRun.h"

#include "mainwindow/FileWatch.h"
#include "mainwindow/PassWatch.h"
#include "view/TimelineBar.h"
#include "turtle/RobotUnit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>

namespace {

class WatchDrawing : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        services().paceClock = &clock;
    }
    void chooseSpeed(const QString& name) {
        for (QAction* a : form->speedMenu()->actions())
            if (a->text() == name) a->trigger();
    }
    void key(Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, {});
        QApplication::sendEvent(form->kresli, &press);
    }
    // A straight line to the right: step 1 from (100, 300).
    void straightLine(int steps) {
        useFile(repeat("F", steps));
        manual("1", "90", "90");
        start("100", "300", "90");
    }
    // The line's end: its rows only, as this is asked at every frame.
    static int rightmostInk(const QImage& image) {
        int right = -1;
        for (int y = 299; y <= 301; ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) right = std::max(right, x);
        return right;
    }
    TestClock clock;
};

TEST_F(WatchDrawing, ThePathGrowsAtTheChosenSpeed) {
    struct Case {
        const char* speed;
        double pixelsPerSecond;
    } cases[] = {{"&Pomaly", 50}, {"&Stredne", 500}, {"&Rýchlo", 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        chooseSpeed(c.speed);
        EXPECT_EQ(form->drawingSpeed(), c.pixelsPerSecond);
        straightLine(900);
        clock.now = 0;
        std::vector<std::pair<double, int>> seen; // simulated seconds, rightmost pixel
        clock.onSleep = [&](double) { seen.push_back({clock.now, rightmostInk(picture())}); };
        click();
        ASSERT_GE(seen.size(), 5u);
        for (auto [t, right] : seen) {
            // Up to speed x t, within a step (and the pixel a step ends on).
            const double length = std::min(900.0, c.pixelsPerSecond * t);
            EXPECT_NEAR(right, 100 + length, 2) << "at " << t << " s";
        }
        // At least 30 pictures a second.
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_LE(seen[i].first - seen[i - 1].first, 1 / 30.0 + 1e-9);
        EXPECT_NEAR(seen.back().first, 900 / c.pixelsPerSecond, 0.02);
    }
}

TEST_F(WatchDrawing, APacedPictureIsTheInstantOne) {
    for (bool manualMode : {false, true}) {
        SCOPED_TRACE(manualMode);
        useFile(example("vlocka-0.06.txt"));
        if (manualMode) manual("0.1", "0.06", "0.06");
        chooseSpeed("&Okamžite");
        click();
        const QImage instant = picture().copy();
        chooseSpeed("&Rýchlo");
        int frames = 0;
        clock.onSleep = [&](double) { ++frames; };
        click();
        EXPECT_GT(frames, 20);
        EXPECT_EQ(picture(), instant);
        EXPECT_FALSE(inkedPixels(instant).empty());
        form->CheckBox1->setChecked(false);
    }
}

TEST_F(WatchDrawing, SpacePausesAndResumesEscapeStopsAndKeepsTheDrawing) {
    chooseSpeed("&Pomaly");
    straightLine(400); // 8 s
    int atPause = -1, afterPause = -1, atStop = -1;
    bool paused = false, resumed = false, stopped = false;
    // The corner of the area says how to pause and stop, then that it is paused.
    auto corner = [&] { return form->Image1->note(TImage::Corner::bottomLeft).toStdString(); };
    std::vector<std::string> notes;
    clock.onSleep = [&](double t) {
        if (t >= 1 && !paused) {
            notes.push_back(corner());
            paused = true;
            key(Qt::Key_Space);
            atPause = rightmostInk(picture());
            notes.push_back(corner());
        } else if (t >= 4 && !resumed) {
            // Three seconds paused, and nothing was added.
            resumed = true;
            afterPause = rightmostInk(picture());
            key(Qt::Key_Space);
            notes.push_back(corner());
        } else if (t >= 5 && !stopped) {
            stopped = true;
            atStop = rightmostInk(picture());
            key(Qt::Key_Escape);
        }
    };
    click();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Súbor: " + isolated("ZAda.txt") +
                             " · medzerník pozastaví, Esc zastaví, Ctrl+1 až Ctrl+4 zmení rýchlosť",
                         "Pozastavené: medzerník pokračuje, Esc zastaví", ""}));
    EXPECT_EQ(corner(), "") << "the drawing has ended";
    EXPECT_TRUE(inkedPixels(picture()).size() < 210) << "no note in the picture";
    EXPECT_NEAR(atPause, 150, 2);
    EXPECT_EQ(afterPause, atPause);
    EXPECT_NEAR(atStop, 200, 2); // one second more after the pause
    // What was drawn stays, and no more.
    EXPECT_EQ(rightmostInk(picture()), atStop);
    EXPECT_TRUE(errors.empty());
}

// Escape from the keyboard, through the system window and the shortcut map
// as a key comes, stops the drawing whatever has the focus, and whether or
// not the window is the active one; the notes' own Escape never takes it.
TEST_F(WatchDrawing, EscapeStopsItWhateverHasTheFocus) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget other;
    enum class Focus { button, field, elsewhere };
    for (const Focus focus : {Focus::button, Focus::field, Focus::elsewhere}) {
        SCOPED_TRACE(int(focus));
        chooseSpeed("&Pomaly");
        straightLine(400);
        bool pressed = false;
        clock.onSleep = [&](double t) {
            if (t < 1 || pressed) return;
            pressed = true;
            if (focus == Focus::field) form->suradnicaX->setFocus();
            if (focus == Focus::elsewhere) {
                other.show();
                other.activateWindow();
            }
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        };
        click();
        ASSERT_TRUE(pressed);
        EXPECT_LT(rightmostInk(picture()), 200) << "the drawing went on after Escape";
        other.hide();
        form->activateWindow();
    }
    EXPECT_TRUE(errors.empty());
}

// Faster or slower, or the rest at once, while it draws: by the speed
// items' keys, which the corner note names.
TEST_F(WatchDrawing, ThePaceChangesWhileTheDrawingIsWatched) {
    chooseSpeed("&Pomaly");
    straightLine(400); // from x 100 to 500
    auto press = [&](Qt::Key k) {
        QKeyEvent event(QEvent::KeyPress, k, Qt::ControlModifier);
        QApplication::sendEvent(form->kresli, &event);
    };
    int atChange = -1, afterFaster = -1;
    std::string note;
    clock.onSleep = [&](double t) {
        if (t >= 1 && atChange < 0) {
            note = form->Image1->note(TImage::Corner::bottomLeft).toStdString();
            atChange = rightmostInk(picture());
            press(Qt::Key_3); // Stredne: 500 pixels a second
        } else if (t >= 1.2 && afterFaster < 0) {
            afterFaster = rightmostInk(picture());
            press(Qt::Key_1); // Okamžite: the rest at once
        }
    };
    click();
    EXPECT_NE(note.find("Ctrl+1 až Ctrl+4 zmení rýchlosť"), std::string::npos) << note;
    EXPECT_NEAR(atChange, 150, 2);
    EXPECT_NEAR(afterFaster, 250, 3);
    EXPECT_EQ(form->Image1->note(TImage::Corner::bottomLeft), "");
    // The whole line, as an instant pass draws it.
    const QImage whole = picture().copy();
    EXPECT_EQ(form->drawingSpeed(), 0);
    click();
    EXPECT_EQ(whole, picture());
    EXPECT_TRUE(errors.empty());
}

TEST_F(WatchDrawing, NoProgressWindowCoversAPacedDrawing) {
    chooseSpeed("&Pomaly");
    // Several buffers of the file, each a moment a long pass shows its progress.
    useFile(repeat("F", 200000));
    manual("0.001", "90", "90");
    start("100", "300", "90");
    bool waited = false, covered = false;
    clock.onSleep = [&](double) {
        // Past the moment a long pass shows its progress window.
        if (!waited) QThread::msleep(700);
        waited = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) covered = true;
    };
    click();
    EXPECT_TRUE(waited);
    EXPECT_FALSE(covered);
    EXPECT_NEAR(rightmostInk(picture()), 300, 1);
}

// The robot's own arithmetic for a line of steps to the right.
std::pair<double, double> endOfLine(int steps) {
    double x = 100, y = 300;
    for (int i = 0; i < steps; ++i) {
        x = x + 1 * std::sin(90 * RAD);
        y = y - 1 * std::cos(90 * RAD);
    }
    return {x, y};
}

TEST_F(WatchDrawing, TheMarkerIsTheRobotAndNeverPartOfThePicture) {
    form->show();
    form->showRobotAction()->setChecked(true);
    chooseSpeed("&Pomaly");
    straightLine(200);
    std::vector<std::pair<double, double>> marks;
    clock.onSleep = [&](double) {
        if (const auto& m = form->Image1->marker()) {
            EXPECT_EQ(m->heading, 90);
            marks.push_back({m->x, m->y});
        }
    };
    click();
    ASSERT_GT(marks.size(), 10u);
    // It moves with the pen: each mark is where the robot was after some step.
    for (auto [x, y] : marks) {
        const int steps = int(std::lround(x - 100));
        EXPECT_EQ(std::make_pair(x, y), endOfLine(steps));
    }
    // After the pass, at the robot's end and heading.
    ASSERT_TRUE(form->Image1->marker());
    EXPECT_EQ(std::make_pair(form->Image1->marker()->x, form->Image1->marker()->y), endOfLine(200));
    EXPECT_EQ(form->Image1->marker()->heading, 90);
    // On the screen, not in the raster, the clipboard or a saved picture.
    EXPECT_TRUE(hasRed(form->Image1->grab().toImage()));
    EXPECT_FALSE(hasRed(picture()));
    form->copyAction()->trigger();
    EXPECT_FALSE(hasRed(QGuiApplication::clipboard()->image()));
    services().choosePicture = [&](QWidget*, const QString&) {
        return std::optional<PictureChoice>(
            PictureChoice{QString::fromStdString(dir.path("s.png")), false});
    };
    form->saveAction()->trigger();
    EXPECT_FALSE(hasRed(QImage(QString::fromStdString(dir.path("s.png")))));
    // Off, and gone with the next clearing of the area.
    form->showRobotAction()->setChecked(false);
    EXPECT_FALSE(form->Image1->marker());
    form->showRobotAction()->setChecked(true);
    EXPECT_TRUE(form->Image1->marker());
    useFile("");
    click();
    EXPECT_EQ(form->Image1->marker()->x, 100);
}

TEST_F(WatchDrawing, AZoomedViewShowsEachRasterPixelAsASquare) {
    form->show();
    straightLine(300);
    click();
    TImage& area = *form->Image1;
    // The wheel over the area zooms around the pointer.
    const QPointF pointer(250, 310);
    const QPointF held = area.toRaster(pointer);
    for (int notch = 0; notch < 2; ++notch) {
        QWheelEvent wheel(pointer, area.mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&area, &wheel);
    }
    EXPECT_EQ(area.zoom(), 4);
    EXPECT_EQ(area.toRaster(pointer), held);
    const QImage view = area.grab().toImage();
    // Raster pixel (x, y) fills the square from ((x, y) - origin) x 4.
    for (auto [x, y] : {std::pair{220, 300}, std::pair{200, 301}, std::pair{230, 299}}) {
        const QColor expected = picture().pixelColor(x, y);
        const QPointF at = area.toWidget(QPointF(x, y));
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx)
                EXPECT_EQ(view.pixelColor(int(at.x()) + dx, int(at.y()) + dy), expected)
                    << x << "," << y;
    }
    EXPECT_EQ(picture().size(), QSize(1048, 660)) << "the raster is unchanged";
    // Up to 32 times, and back.
    for (int i = 0; i < 5; ++i)
        area.zoomAt(pointer, area.zoom() * 2);
    EXPECT_EQ(area.zoom(), 32);
    form->originalSizeAction()->trigger();
    EXPECT_EQ(area.zoom(), 1);
    EXPECT_EQ(area.viewOrigin(), QPointF(0, 0));
    // Once the note naming the file is clicked away, the view is the raster.
    QTest::mouseClick(&area, Qt::LeftButton, {}, QPoint(500, 100));
    EXPECT_EQ(area.grab().toImage().convertToFormat(QImage::Format_RGB32), picture());
}

// Seen from the back of a classroom: the marker is at least 16 pixels from
// tail to tip on the screen at every zoom, with a white halo that shows it
// on black lines.
TEST_F(WatchDrawing, TheMarkerIsLargeAndOutlinedAtEveryZoom) {
    form->show();
    form->showRobotAction()->setChecked(true);
    straightLine(200); // heading 90: the marker points right
    click();
    TImage& area = *form->Image1;
    ASSERT_TRUE(area.marker());
    for (int zoom : {1, 4}) {
        SCOPED_TRACE(zoom);
        area.zoomAt(area.toWidget({300, 300}), zoom);
        const QPoint at = area.toWidget({area.marker()->x + 0.5, area.marker()->y + 0.5}).toPoint();
        const QImage view = area.grab().toImage();
        int left = INT_MAX, right = INT_MIN, white = 0;
        for (int y = at.y() - 20; y <= at.y() + 20; ++y)
            for (int x = at.x() - 20; x <= at.x() + 20; ++x) {
                if (!view.rect().contains(x, y)) continue;
                const QColor c = view.pixelColor(x, y);
                // Its red and its dark red outline, not the black line.
                if (c.red() >= 80 && c.red() > c.green() + 40 && c.green() < 80 && c.blue() < 80) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
                // The halo: white where the line would otherwise be, beside it.
                if (std::min({c.red(), c.green(), c.blue()}) > 220 && std::abs(y - at.y()) <= 1 &&
                    x >= at.x() - 12 && x < at.x() - 2)
                    ++white;
            }
        EXPECT_GE(right - left + 1, 16);
        EXPECT_GT(white, 0);
    }
}

// Paused to explain, the view is zoomed in and back; nothing else acts.
TEST_F(WatchDrawing, APacedDrawingCanBeZoomedWhileItIsWatched) {
    form->show();
    chooseSpeed("&Pomaly");
    straightLine(300);
    TImage& area = *form->Image1;
    bool done = false;
    int zoomedTo = 0;
    clock.onSleep = [&](double t) {
        if (t < 1 || done) return;
        done = true;
        key(Qt::Key_Space);
        const QPointF at(150, 300);
        QWheelEvent wheel(at, area.mapToGlobal(at), {}, {0, 240}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&area, &wheel);
        zoomedTo = area.zoom();
        QKeyEvent back(QEvent::KeyPress, Qt::Key_0, Qt::ControlModifier);
        QApplication::sendEvent(form->kresli, &back);
        // A click on zavriet is still swallowed.
        const QPointF centre(form->zavriet->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, centre, form->zavriet->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, centre, form->zavriet->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(form->zavriet, &press);
        QApplication::sendEvent(form->zavriet, &release);
        key(Qt::Key_Space);
    };
    click();
    EXPECT_TRUE(done);
    EXPECT_EQ(zoomedTo, 4);
    EXPECT_EQ(area.zoom(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NEAR(rightmostInk(picture()), 399, 1) << "the drawing went on to its end";
}

// On the timeline a paced drawing is followed by the handle, and moving the
// handle draws it again there, at once, and on at its pace from there:
// paused if it was.
TEST_F(WatchDrawing, TheTimelineFollowsAPacedDrawingAndMovesIt) {
    chooseSpeed("&Stredne");
    const std::string text = repeat("F", 400) + repeat("L", 90) + repeat("F", 200);
    useFile(text, "cesta.txt");
    manual("1", "1", "1");
    start("100", "300", "90");
    const std::string file = FILENAME;
    auto upto = [&](std::uint64_t n) {
        const std::string out = dir.path("upto.png");
        const Outcome r =
            runTool(ROBOT_RENDER, {"--manual", "1", "1", "1", "--start", "100", "300", "90",
                                   "--upto", QString::number(n), QString::fromStdString(file), "-o",
                                   QString::fromStdString(out)});
        EXPECT_EQ(r.status, 0) << r.err;
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    };
    TimelineBar* bar = form->timelineBar();
    std::vector<std::uint64_t> before, after;
    int sleeps = 0;
    bool pausedAfterJump = false, pictureAtJump = false;
    clock.onSleep = [&](double) {
        ++sleeps;
        if (sleeps == 3) {
            ASSERT_TRUE(form->timelineAction()->isEnabled());
            form->timelineAction()->trigger();
            ASSERT_TRUE(bar->isVisibleTo(form.get()));
            EXPECT_EQ(bar->letters(), 690u);
        } else if (sleeps > 3 && sleeps < 10) {
            before.push_back(bar->letter());
        } else if (sleeps == 10) {
            key(Qt::Key_Space);
        } else if (sleeps == 12) {
            bar->handle()->setValue(100); // as a drag moves it
        } else if (sleeps == 14) {
            // At once up to letter 100; its next step (101) is drawn, paused.
            pausedAfterJump = bar->letter() == 101;
            pictureAtJump = picture().convertToFormat(QImage::Format_RGB32) == upto(101);
        } else if (sleeps == 16) {
            pausedAfterJump = pausedAfterJump && bar->letter() == 101;
            key(Qt::Key_Space);
        } else if (sleeps > 16) {
            after.push_back(bar->letter());
        }
    };
    click();
    ASSERT_TRUE(errors.empty());
    EXPECT_GT(sleeps, 30);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(std::is_sorted(before.begin(), before.end()));
    EXPECT_GT(before.back(), before.front()) << "the handle follows the drawing";
    EXPECT_TRUE(pausedAfterJump) << "paused at the letter moved to";
    EXPECT_TRUE(pictureAtJump) << "the picture there is robot-render --upto's";
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
    EXPECT_GE(after.front(), 101u);
    EXPECT_LT(after.front(), 200u) << "it goes on from there, at its pace";
    EXPECT_GT(after.back(), 500u);
    // The whole picture, which the bar now walks.
    EXPECT_TRUE(picture().convertToFormat(QImage::Format_RGB32) == upto(690));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisibleTo(form.get()));
    EXPECT_EQ(bar->letter(), 690u);
    bar->handle()->setValue(400);
    EXPECT_TRUE(picture().convertToFormat(QImage::Format_RGB32) == upto(400));
}

// While a paced drawing is watched the keys reach the timeline through the
// watch: Shift+Right is a tenth, not the step of Right; and the note in the
// area's bottom corner stands above the bar.
TEST_F(WatchDrawing, TheTimelinesKeysAndTheNoteDuringAPacedDrawing) {
    chooseSpeed("&Stredne");
    straightLine(1000);
    TimelineBar* bar = form->timelineBar();
    auto press = [&](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(form->kresli, &event);
    };
    int sleeps = 0;
    std::uint64_t paused = 0;
    std::vector<std::uint64_t> seen;
    bool noteAbove = false;
    clock.onSleep = [&](double) {
        ++sleeps;
        if (sleeps == 3) {
            form->timelineAction()->trigger();
            const QRect note = form->Image1->noteRect(TImage::Corner::bottomLeft);
            noteAbove = !note.isEmpty() && note.bottom() < bar->geometry().top();
            key(Qt::Key_Space);
        } else if (sleeps == 5) {
            paused = bar->letter();
            press(Qt::Key_Right, Qt::ShiftModifier);
        } else if (sleeps == 8) {
            seen.push_back(bar->letter());
            press(Qt::Key_Right, {});
        } else if (sleeps == 11) {
            seen.push_back(bar->letter());
            key(Qt::Key_Space);
        }
    };
    click();
    EXPECT_TRUE(noteAbove);
    ASSERT_GT(paused, 0u);
    // The letter moved to is drawn at once; its next step waits, paused.
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{paused + 101, paused + 103}));
    // After the pass too; without the bar the note is back in its corner.
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isVisibleTo(form.get()));
    form->Image1->setNote(TImage::Corner::bottomLeft, "poznámka");
    const int over = form->Image1->noteRect(TImage::Corner::bottomLeft).bottom();
    form->timelineAction()->trigger();
    EXPECT_EQ(form->Image1->noteRect(TImage::Corner::bottomLeft).bottom() - over,
              TimelineBar::barHeight);
}

class FollowedFile : public WatchDrawing {
protected:
    // The file written anew, and the watch told as the system would tell it.
    void rewrite(const std::string& bytes) {
        std::ofstream(FILENAME, std::ios::binary | std::ios::trunc) << bytes;
        form->fileWatch()->check();
    }
    int passes = 0;
    // A pass opens its file once, before a byte of it is read.
    void countPasses() {
        services().stopPass = [this](int replay, std::uint64_t bytes, qint64) {
            if (replay == 1 && bytes == 0) ++passes;
            return false;
        };
    }
};

TEST_F(FollowedFile, AWrittenFileIsDrawnAgainOnceItRests) {
    manual("1", "90", "90");
    start("100", "300", "90");
    useFile(repeat("F", 50));
    form->followFileAction()->setChecked(true);
    click();
    // A line's last pixel is its end's, which the next line would start on.
    EXPECT_EQ(rightmostInk(picture()), 149);
    rewrite(repeat("F", 120));
    EXPECT_TRUE(form->fileWatch()->settling());
    EXPECT_EQ(rightmostInk(picture()), 149) << "not before it rests";
    form->fileWatch()->settle();
    EXPECT_EQ(rightmostInk(picture()), 219);
    // Removed, then written again, as editors save.
    QFile::remove(QString::fromStdString(FILENAME));
    form->fileWatch()->check();
    EXPECT_FALSE(form->fileWatch()->settling());
    rewrite(repeat("F", 30));
    form->fileWatch()->settle();
    EXPECT_EQ(rightmostInk(picture()), 129);
    // Off: nothing follows.
    form->followFileAction()->setChecked(false);
    rewrite(repeat("F", 10));
    EXPECT_FALSE(form->fileWatch()->settling());
    EXPECT_TRUE(errors.empty());
}

TEST_F(FollowedFile, AChangeDuringAPassIsDrawnOnceAfterIt) {
    manual("1", "90", "90");
    start("100", "300", "90");
    useFile(repeat("F", 50));
    form->followFileAction()->setChecked(true);
    chooseSpeed("&Pomaly");
    bool written = false;
    clock.onSleep = [&](double) {
        if (written) return;
        written = true;
        rewrite(repeat("F", 20));
        form->fileWatch()->settle();
        rewrite(repeat("F", 80));
        form->fileWatch()->settle();
    };
    countPasses();
    click();
    EXPECT_TRUE(written);
    EXPECT_EQ(passes, 1);
    QApplication::processEvents(); // the pass that waited
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(rightmostInk(picture()), 179);
    QApplication::processEvents();
    EXPECT_EQ(passes, 2) << "once";
}

TEST_F(FollowedFile, TheWatchFollowsTheFileName) {
    form->followFileAction()->setChecked(true);
    useFile("FF", "prvy.txt");
    click();
    EXPECT_EQ(form->fileWatch()->path().toStdString(), FILENAME);
    const std::string second = dir.write("druhy.txt", "FF");
    services().chooseFile = [&](QWidget*, const QString&) {
        return std::optional<QString>(QString::fromStdString(second));
    };
    form->nacitajSubor->click();
    EXPECT_EQ(form->fileWatch()->path().toStdString(), second);
}

} // namespace
