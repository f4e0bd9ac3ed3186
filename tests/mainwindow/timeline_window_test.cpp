// The drawing on a timeline in the real window: Ctrl+T shows the bar over
// the area, the handle and the keys show the picture after any letter
// (robot-render --upto's picture, to the pixel), the readout says where the
// robot is, and the area then holds what is shown. "Uložiť animáciu…" keeps
// the drawing growing as a GIF, frame by frame robot-render --upto's picture.
#include "CommandText.h"
#include "FormFixture.h"
#include "ToolRun.h"

#include "view/TimelineBar.h"
#include "platform/Image.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColorSpace>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <random>
#include <sstream>
#include <thread>

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// robot-render's report of where the robot stands: letters, x, y, heading.
struct Upto {
    std::uint64_t letters = 0, line = 0, column = 0;
    double x = 0, y = 0, heading = 0;
    QImage picture;
};

// The readout's numbers, read back with a point.
std::vector<double> numbersOf(QString readout) {
    readout.replace(QChar(0x00A0), "").replace(',', '.');
    std::vector<double> numbers;
    for (const QString& word : readout.split(' ')) {
        bool ok = false;
        const double v = QString(word).remove(QChar(0x00B0)).toDouble(&ok);
        if (ok) numbers.push_back(v);
    }
    return numbers;
}

class WindowTimeline : public FormTest {
protected:
    TimelineBar* bar() { return form->timelineBar(); }
    // Shown over the area (the window itself may not be on screen).
    bool barShown() { return bar()->isVisibleTo(form.get()); }
    std::uint64_t shown() { return bar()->letter(); }
    // robot-render's picture and place after the first n letters.
    Upto upto(std::uint64_t n, const QStringList& mode = {}) {
        const std::string out = dir.path("upto.png");
        const Outcome r = runTool(ROBOT_RENDER, mode + QStringList{"--upto", q(std::to_string(n)),
                                                                   q(FILENAME), "-o", q(out)});
        EXPECT_EQ(r.status, 0) << r.err;
        Upto u;
        std::istringstream fields(r.out);
        std::string field;
        while (std::getline(fields, field, '\t')) {
            const auto space = field.find(' ');
            const std::string name = field.substr(0, space), value = field.substr(space + 1);
            if (name == "letters") u.letters = std::stoull(value);
            if (name == "line") u.line = std::stoull(value);
            if (name == "column") u.column = std::stoull(value);
            if (name == "x") u.x = QString::fromStdString(value).toDouble();
            if (name == "y") u.y = QString::fromStdString(value).toDouble();
            if (name == "heading") u.heading = QString::fromStdString(value).toDouble();
        }
        u.picture = QImage(q(out)).convertToFormat(QImage::Format_RGB32);
        return u;
    }
    QImage area() { return picture().convertToFormat(QImage::Format_RGB32); }
    // The window in front, with the focus on "kresli", for keys.
    void showWindow() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->kresli->setFocus();
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(form->windowHandle(), Qt::Key(k), modifiers);
    }
};

TEST_F(WindowTimeline, CtrlTShowsItForTheLastPassOnly) {
    showWindow();
    EXPECT_FALSE(form->timelineAction()->isEnabled()) << "no pass yet";
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(barShown());
    useFile(example("ZAda.txt"));
    click();
    ASSERT_TRUE(errors.empty());
    const QImage whole = area();
    EXPECT_TRUE(form->timelineAction()->isEnabled());
    key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(barShown());
    EXPECT_TRUE(form->timelineAction()->isChecked());
    EXPECT_EQ(bar()->geometry().bottom(), form->Image1->height() - 1) << "over the bottom edge";
    EXPECT_EQ(bar()->width(), form->Image1->width());
    EXPECT_EQ(shown(), bar()->letters()) << "it opens at the end";
    EXPECT_TRUE(area() == whole);
    // The last letter's line and column, as robot-render --upto says them.
    const Upto last = upto(186000);
    EXPECT_EQ(bar()->readout().toStdString(),
              QString::fromUtf8("písmeno 186\u00a0000 z 186\u00a0000 · riadok %1, stĺpec %2 · x "
                                "%3 · y %4 · smer %5°")
                  .arg(QString::number(last.line), QString::number(last.column))
                  .replace(QRegularExpression("(\\d)(\\d{3})([ ,])"), "\\1\u00a0\\2\\3")
                  .arg(q(local("524.0")), q(local("330.0")), q(local("0.0")))
                  .toStdString());
    // Hidden again, and what it shows is never part of the picture.
    key(Qt::Key_Home);
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(barShown());
    EXPECT_TRUE(inkedPixels(picture()).empty()) << "the area keeps the picture shown";
    // The next pass starts afresh.
    click();
    EXPECT_TRUE(area() == whole);
    EXPECT_FALSE(form->timelineAction()->isChecked());
    EXPECT_TRUE(form->timelineAction()->isEnabled());
}

// The picture after any letter is robot-render --upto's, in the automatic
// mode (ZAda.txt) and in a manual one over a file long enough for kept
// pictures; the readout's figures are its report's.
TEST_F(WindowTimeline, EveryLetterShowsThePictureRobotRenderUptoDraws) {
    struct Case {
        const char* name;
        std::string text;
        bool manualMode;
    };
    std::string wandering;
    std::mt19937 random(11);
    while (wandering.size() < 1'500'000)
        wandering.append(1 + random() % 50, "FFFLR"[random() % 5]);
    const Case cases[] = {{"ZAda.txt", example("ZAda.txt"), false}, {"dlhy.txt", wandering, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useFile(c.text, c.name);
        QStringList mode;
        if (c.manualMode) {
            manual("0.5", "0.7", "1.1");
            start("300", "200", "30");
            mode = {"--manual", "0.5", "0.7", "1.1", "--start", "300", "200", "30"};
        }
        click();
        ASSERT_TRUE(errors.empty());
        form->timelineAction()->trigger();
        ASSERT_TRUE(barShown());
        const std::uint64_t all = bar()->letters();
        std::vector<std::uint64_t> points{0, 1, all / 3, all - 1, all};
        for (std::size_t i = 1, seen = 0; i < c.text.size(); ++i) {
            seen += c.text[i] == 'F' || c.text[i] == 'L' || c.text[i] == 'R';
            if (seen > all / 2 && c.text[i] == 'R' && c.text[i - 1] == 'R') {
                points.push_back(seen); // inside a run of turns
                break;
            }
        }
        for (int i = 0; i < 3; ++i)
            points.push_back(random() % all);
        for (const std::uint64_t n : points) {
            SCOPED_TRACE("letter " + std::to_string(n));
            bar()->handle()->setValue(int(n)); // as a drag moves it
            ASSERT_EQ(shown(), n);
            const Upto expected = upto(n, mode);
            EXPECT_EQ(expected.letters, n);
            EXPECT_TRUE(area() == expected.picture);
            std::vector<double> figures = numbersOf(bar()->readout());
            // After a letter, its line and column, as robot-render --upto says them.
            ASSERT_EQ(figures.size(), n > 0 ? 7u : 5u) << bar()->readout().toStdString();
            if (n > 0) {
                EXPECT_EQ(figures[2], double(expected.line));
                EXPECT_EQ(figures[3], double(expected.column));
                figures.erase(figures.begin() + 2, figures.begin() + 4);
            }
            EXPECT_EQ(figures[0], double(n));
            EXPECT_EQ(figures[1], double(all));
            EXPECT_NEAR(figures[2], expected.x, 0.05 + 1e-9);
            EXPECT_NEAR(figures[3], expected.y, 0.05 + 1e-9);
            EXPECT_NEAR(std::remainder(figures[4] - expected.heading, 360), 0, 0.05 + 1e-9);
        }
        form->timelineAction()->trigger();
        if (c.manualMode) form->CheckBox1->setChecked(false);
    }
}

// Left and Right a step of the path, with Shift a tenth of it, Home and End
// the ends; not while a field has the keyboard, which keeps them.
TEST_F(WindowTimeline, TheKeysMoveItUnlessAFieldHasThem) {
    showWindow();
    // Letters 1..10: F L L F F R F ...
    useFile("FLLFFRF" + repeat("F", 93), "kroky.txt");
    manual("1", "90", "90");
    click();
    ASSERT_TRUE(errors.empty());
    key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(shown(), 100u);
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint64_t to;
    } steps[] = {{Qt::Key_Home, {}, 0},
                 {Qt::Key_Right, {}, 1},
                 {Qt::Key_Right, {}, 4},
                 {Qt::Key_Right, {}, 5},
                 {Qt::Key_Right, {}, 7},
                 {Qt::Key_Left, {}, 5},
                 {Qt::Key_Left, {}, 4},
                 {Qt::Key_Left, {}, 1},
                 {Qt::Key_Left, {}, 0},
                 {Qt::Key_Left, {}, 0},
                 {Qt::Key_Right, Qt::ShiftModifier, 10},
                 {Qt::Key_Right, Qt::ShiftModifier, 20},
                 {Qt::Key_Left, Qt::ShiftModifier, 10},
                 {Qt::Key_End, {}, 100},
                 {Qt::Key_Right, Qt::ShiftModifier, 100}};
    for (const Step& s : steps) {
        key(s.key, s.modifiers);
        EXPECT_EQ(shown(), s.to) << "key " << s.key;
    }
    form->suradnicaX->setFocus();
    key(Qt::Key_Home);
    EXPECT_EQ(shown(), 100u) << "Home went to the field";
    EXPECT_EQ(form->suradnicaX->cursorPosition(), 0);
    form->kresli->setFocus();
    key(Qt::Key_Home);
    EXPECT_EQ(shown(), 0u);
    // Hidden, the keys are the window's as before.
    key(Qt::Key_T, Qt::ControlModifier);
    key(Qt::Key_End);
    EXPECT_EQ(shown(), 0u);
}

// Shown, the handle has the focus (a Tab stop, PageUp and PageDown move it
// a tenth); hidden, the focus goes back; a click on the area takes the keys
// from a field.
TEST_F(WindowTimeline, TheHandleTakesTheFocusAndGivesItBack) {
    showWindow();
    useFile(repeat("FL", 50), "kroky.txt");
    manual("1", "90", "90");
    click();
    ASSERT_TRUE(errors.empty());
    key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(barShown());
    EXPECT_EQ(QApplication::focusWidget(), bar()->handle());
    key(Qt::Key_Home);
    EXPECT_EQ(shown(), 0u);
    key(Qt::Key_PageUp);
    EXPECT_EQ(shown(), 10u);
    key(Qt::Key_PageDown);
    EXPECT_EQ(shown(), 0u);
    key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(QApplication::focusWidget(), form->kresli);

    key(Qt::Key_T, Qt::ControlModifier);
    form->suradnicaX->setFocus();
    key(Qt::Key_End);
    EXPECT_EQ(shown(), 0u) << "End went to the field";
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(600, 100));
    EXPECT_EQ(QApplication::focusWidget(), form->Image1);
    key(Qt::Key_End);
    EXPECT_EQ(shown(), 100u);
}

// A screen reader hears the readout as the handle's value, which is what it
// reads at each move.
TEST_F(WindowTimeline, TheHandleSaysTheReadoutAsItsValue) {
    showWindow();
    useFile(repeat("FL", 50), "kroky.txt");
    manual("1", "90", "90");
    click();
    key(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(barShown());
    QAccessibleInterface* handle = QAccessible::queryAccessibleInterface(bar()->handle());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->role(), QAccessible::Slider);
    ASSERT_NE(handle->valueInterface(), nullptr);
    for (const auto& [k, letter] :
         {std::pair{Qt::Key_Home, 0}, std::pair{Qt::Key_Right, 1}, std::pair{Qt::Key_End, 100}}) {
        key(k);
        EXPECT_EQ(shown(), std::uint64_t(letter));
        EXPECT_EQ(handle->text(QAccessible::Value), bar()->readout());
        EXPECT_EQ(handle->text(QAccessible::Description), bar()->readout());
        EXPECT_TRUE(handle->text(QAccessible::Name).contains(QString::fromUtf8("písmeno")));
        EXPECT_TRUE(bar()->readout().startsWith(QString::fromUtf8("písmeno %1 z 100").arg(letter)))
            << bar()->readout().toStdString();
        // Where the letter is in the file: its line and column.
        EXPECT_EQ(
            bar()->readout().contains(QString::fromUtf8("· riadok 1, stĺpec %1 ·").arg(letter)),
            letter > 0)
            << bar()->readout().toStdString();
    }
}

// The marker stands where the robot stood, and what the area shows is what
// Ctrl+S saves.
TEST_F(WindowTimeline, TheMarkerAndTheSavedPictureFollowIt) {
    useFile(repeat("F", 50) + repeat("R", 90) + repeat("F", 50), "roh.txt");
    manual("1", "1", "1");
    start("100", "300", "0");
    click();
    form->showRobotAction()->setChecked(true);
    form->timelineAction()->trigger();
    bar()->handle()->setValue(50);
    ASSERT_TRUE(form->Image1->marker());
    EXPECT_DOUBLE_EQ(form->Image1->marker()->x, 100);
    EXPECT_DOUBLE_EQ(form->Image1->marker()->y, 250);
    EXPECT_DOUBLE_EQ(form->Image1->marker()->heading, 0);
    bar()->handle()->setValue(140);
    EXPECT_DOUBLE_EQ(form->Image1->marker()->heading, 90);
    const QImage shownPicture = area();
    for (const char* name : {"ulozeny.png", "ulozeny.svg"}) {
        SCOPED_TRACE(name);
        const std::string out = dir.path(name);
        services().choosePicture = [&](QWidget*, const QString&) {
            return std::optional<PictureChoice>(PictureChoice{q(out), false});
        };
        form->saveAction()->trigger();
        ASSERT_TRUE(errors.empty());
        if (QString(name).endsWith(".png")) {
            EXPECT_TRUE(QImage(q(out)).convertToFormat(QImage::Format_RGB32) == shownPicture);
        } else {
            // The SVG holds the lines shown: the first stroke up, none to the right.
            const std::string svg = readFile(out);
            EXPECT_NE(svg.find("100,300"), std::string::npos) << svg;
            EXPECT_NE(svg.find("100,250"), std::string::npos) << svg;
            EXPECT_EQ(svg.find("150,250"), std::string::npos) << svg;
        }
    }
    EXPECT_TRUE(area() == shownPicture);
}

TEST_F(WindowTimeline, AFileChangedSinceThePassIsSaid) {
    useFile(repeat("F", 100), "zmeneny.txt");
    click();
    form->timelineAction()->trigger();
    ASSERT_TRUE(barShown());
    useFile(repeat("F", 300), "zmeneny.txt");
    bar()->handle()->setValue(10);
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(form->timelineAction()->isEnabled());
    EXPECT_NE(form->Image1->note(TImage::Corner::topLeft).indexOf("sa od kreslenia zmenil"), -1)
        << form->Image1->note(TImage::Corner::topLeft).toStdString();
    EXPECT_TRUE(errors.empty());
}

// The file rewritten after the pass with the same size (every L made R):
// neither the timeline nor the animation shows what the pass never drew.
TEST_F(WindowTimeline, ARewriteOfTheSameSizeIsSaidNotShown) {
    const std::string gif = dir.path("prepisany.gif");
    services().chooseAnimation = [&](QWidget*, const QString&, double) {
        return std::optional<AnimationChoice>(AnimationChoice{q(gif), 1});
    };
    for (QAction* action : {form->timelineAction(), form->animationAction()}) {
        SCOPED_TRACE(action->text().toStdString());
        std::string text = repeat(std::string(1000, 'F') + std::string(1500, 'L'), 4);
        useFile(text, "prepisany.txt");
        manual("1", "0.06", "0.06");
        click();
        const QImage drawn = area();
        for (char& c : text)
            if (c == 'L') c = 'R';
        useFile(text, "prepisany.txt");
        action->trigger();
        EXPECT_FALSE(barShown());
        EXPECT_NE(form->Image1->note(TImage::Corner::topLeft).indexOf("sa od kreslenia zmenil"), -1)
            << form->Image1->note(TImage::Corner::topLeft).toStdString();
        EXPECT_TRUE(area() == drawn) << "the area keeps what the pass drew";
        EXPECT_FALSE(QFile::exists(q(gif)));
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
}

class WindowAnimation : public WindowTimeline {
protected:
    // The animation is saved where the test says, over `seconds`; what the
    // window proposed is kept.
    void answer(const std::string& path, double seconds) {
        services().chooseAnimation = [=, this](QWidget*, const QString& proposed, double given) {
            proposedPath = proposed;
            proposedSeconds = given;
            return std::optional<AnimationChoice>(AnimationChoice{q(path), seconds});
        };
    }
    // On the first frame written: act on the interface thread while the
    // writing waits.
    void duringTheWrite(std::function<void()> act) {
        auto held = std::make_shared<std::atomic<bool>>(false);
        auto released = std::make_shared<std::atomic<bool>>(false);
        services().writeGate = [this, held, released, act](std::uint64_t) {
            if (held->exchange(true)) return;
            QMetaObject::invokeMethod(
                form.get(),
                [released, act] {
                    act();
                    *released = true;
                },
                Qt::QueuedConnection);
            while (!*released)
                std::this_thread::yield();
        };
    }
    static QImage pixels(QImage image) {
        image = image.convertToFormat(QImage::Format_RGB32);
        image.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return image;
    }
    QString proposedPath;
    double proposedSeconds = 0;
};

// The frames, read back by Qt's own GIF reader, are the pictures robot-render
// --upto draws at their letters, the last the whole picture held 2 s; the
// area keeps the picture the timeline shows.
TEST_F(WindowAnimation, ItIsTheDrawingGrowingFrameByFrame) {
    EXPECT_FALSE(form->animationAction()->isEnabled()) << "no pass yet";
    const std::string text = example("ZAda.txt");
    useFile(text);
    click();
    ASSERT_TRUE(errors.empty());
    const QImage whole = area();
    ASSERT_TRUE(form->animationAction()->isEnabled());
    form->timelineAction()->trigger();
    bar()->handle()->setValue(5000);
    const QImage part = area();
    const std::string out = dir.path("rast.gif");
    answer(out, 1);
    form->animationAction()->trigger();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(proposedPath.endsWith("/ZAda.gif")) << proposedPath.toStdString();
    EXPECT_EQ(proposedSeconds, 8);
    EXPECT_TRUE(area() == part) << "the area shows what it showed";

    QImageReader gif(q(out));
    ASSERT_TRUE(gif.supportsAnimation());
    EXPECT_EQ(gif.imageCount(), 26);
    std::uint64_t steps = 0, all = 0;
    for (const char c : text)
        steps += c == 'F', all += c == 'F' || c == 'L' || c == 'R';
    for (int k = 0; k <= 25; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const QImage frame = pixels(gif.read());
        ASSERT_FALSE(frame.isNull()) << gif.errorString().toStdString();
        EXPECT_EQ(gif.nextImageDelay(), k == 25 ? 2000 : 40);
        if (k % 6 != 0 && k != 25) continue;
        const std::uint64_t letter = k == 25 ? all : letterOfStep(text, (steps * k + 24) / 25);
        EXPECT_TRUE(frame == pixels(upto(letter).picture));
        if (k == 25) {
            EXPECT_TRUE(frame == pixels(whole));
        }
    }
    // The next pass starts afresh: no animation until it has ended.
    useFile("", "prazdny.txt");
    click();
    EXPECT_FALSE(form->animationAction()->isEnabled());
}

// Escape during the write stops it: the old file stays whole and nothing
// else is left in its folder; a file changed since the pass is said.
TEST_F(WindowAnimation, EscapeStopsItAndAChangedFileIsSaid) {
    useFile(repeat("FFFFFL", 2000), "kruh.txt");
    manual("1", "0.2", "0.2");
    click();
    const QImage whole = area();
    const std::string out = dir.write("stary.gif", "old bytes");
    const QStringList before = QDir(q(dir.path(""))).entryList(QDir::Files);
    answer(out, 2);
    duringTheWrite([&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
    form->animationAction()->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(out), "old bytes");
    EXPECT_EQ(QDir(q(dir.path(""))).entryList(QDir::Files), before);
    EXPECT_TRUE(area() == whole);

    duringTheWrite([&] { dir.write("kruh.txt", "FFF"); });
    form->animationAction()->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Animáciu sa nepodarilo uložiť."), std::string::npos);
    EXPECT_NE(messages[0].find("File changed since it was drawn"), std::string::npos)
        << messages[0];
    EXPECT_EQ(readFile(out), "old bytes");
    EXPECT_TRUE(area() == whole);
}

// Qt's own save dialog, with the length in a row of its own under its fields.
TEST(AnimationDialog, AsksForTheLengthUnderQtsOwnFields) {
    TempDir dir;
    const QString path = q(dir.path("rast.gif"));
    double shown = 0;
    QString label;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        ASSERT_NE(dialog, nullptr);
        auto* seconds = dialog->findChild<QDoubleSpinBox*>("seconds");
        ASSERT_NE(seconds, nullptr);
        shown = seconds->value();
        for (auto* l : dialog->findChildren<QLabel*>())
            if (l->buddy() == seconds) label = l->text();
        seconds->setValue(2.5);
        static_cast<QDialog*>(dialog)->accept(); // as the Save button does
    });
    const auto choice = chooseAnimationFile(nullptr, path, 8);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, path);
    EXPECT_EQ(choice->seconds, 2.5);
    EXPECT_EQ(shown, 8);
    EXPECT_EQ(label, QString::fromUtf8("&Dĺžka animácie:"));
}

// The length is typed with a point or with the user's separator, as every
// field of the window takes it: 1.5 s either way, never 15 s.
TEST(AnimationDialog, TheLengthTakesAPointAndTheUsersSeparator) {
    TempDir dir;
    for (const std::string& typed : {std::string("1.5"), local("1.5")}) {
        SCOPED_TRACE(typed);
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                    auto* seconds = d->findChild<QDoubleSpinBox*>("seconds");
                    ASSERT_NE(seconds, nullptr);
                    seconds->setFocus();
                    seconds->selectAll();
                    QTest::keyClicks(seconds, q(typed));
                    QTest::keyClick(seconds, Qt::Key_Tab);
                    static_cast<QDialog*>(d)->accept();
                }
        });
        const auto choice = chooseAnimationFile(nullptr, q(dir.path("rast.gif")), 8);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->seconds, 1.5);
    }
}

} // namespace
