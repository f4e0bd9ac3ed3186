// "Obrázok z pravidiel": the dialog's fields, its preview and report, its
// refusals, and the command file it writes and the window then draws.
#include "FormFixture.h"
#include "ShownNames.h"
#include "ToolRun.h"

#include "lsystem/Figure.h"
#include "lsystem/Outline.h"
#include "mainwindow/FileWatch.h"
#include "mainwindow/RulesDialog.h"
#include "mainwindow/RulesPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Finds a widget by its object name at any depth below parent; a wrong name or type gives nullptr.
// The captureless lambdas in the tables below use it, as they get just a reference to the dialog.
template <class T> T* child(QObject& parent, const char* name) {
    return parent.findChild<T*>(name);
}

// Holds a dialog made directly on the window, for an area of 1048 x 660, with the temporary folder
// and the fixture's services, so that the questions it would put to a person are answered by the
// test. Tests that open the dialog from the window's menu first reset this one.
class RulesDialogTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        dialog = std::make_unique<RulesDialog>(form.get(), 1048, 660, q(dir.path("")), services());
    }
    void TearDown() override {
        // The dialog is owned here and is also a child of form. It has to go first: deleted now,
        // it leaves the form's list of children, so the form can't delete it a second time.
        dialog.reset();
        FormTest::TearDown();
    }
    template <class T> T* field(const char* name) { return dialog->findChild<T*>(name); }
    QPushButton* writeButton() { return field<QPushButton>("write"); }
    // Waits for the worker's answer to the fields as they are now.
    void awaitPreview() {
        // The spy counts from here on, so call this straight after changing the fields, before the
        // event loop has run; an answer delivered earlier would be missed and the wait would time
        // out. The ASSERT leaves this helper, not the test that called it.
        QSignalSpy shown(dialog.get(), &RulesDialog::previewShown);
        ASSERT_TRUE(shown.wait(60000));
    }
    // The angle has its own signal, apart from the preview's, and is given twice the time.
    void awaitAngle() {
        QSignalSpy shown(dialog.get(), &RulesDialog::angleShown);
        ASSERT_TRUE(shown.wait(120000));
    }
    void choose(const char* preset) {
        QComboBox* presets = field<QComboBox>("presets");
        // Looks the preset up by its key, not by the Slovak text shown. Choosing the one already
        // chosen is no change and refills nothing, so tests that need fresh fields choose another
        // first.
        presets->setCurrentIndex(presets->findData(preset));
    }
    // The save dialog answers with this path.
    void answerSave(const std::string& path) {
        // The path is captured by value, since the service is called after answerSave has
        // returned.
        services().chooseCommandFile = [path](QWidget*, const QString&) {
            return std::optional<QString>(q(path));
        };
    }
    QStringList folderEntries() {
        // Hidden files count too, so a temporary file with a leading dot would also be found.
        return QDir(q(dir.path(""))).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<RulesDialog> dialog;
};

TEST_F(RulesDialogTest, OpensOnTheKochCurveAsRobotLsystemsPresetWithFit) {
    EXPECT_EQ(dialog->windowTitle(), "Obrázok z pravidiel");
    EXPECT_EQ(dialog->parent(), form.get());
    EXPECT_EQ(field<QComboBox>("presets")->currentText(), "Kochova krivka");
    // focusWidget() tells which child would have the focus, so the dialog needn't be shown or
    // active.
    EXPECT_EQ(dialog->focusWidget(), field<QComboBox>("presets"));
    EXPECT_TRUE(writeButton()->isDefault());
    EXPECT_EQ(writeButton()->text(), "Uložiť a &nakresliť");
    QStringList names;
    for (int i = 0; i < field<QComboBox>("presets")->count(); ++i)
        names << field<QComboBox>("presets")->itemText(i);
    EXPECT_EQ(names, QStringList({"Kochova krivka", "Kochova vločka", "Kochov ostrov",
                                  "Sierpińského trojuholník", "Sierpińského šípka", "Dračia krivka",
                                  "Lévyho krivka", "Hilbertova krivka", "Gosperova krivka",
                                  "rastlina", "ker"}));
    QStringList units;
    for (int i = 0; i < field<QComboBox>("unit")->count(); ++i)
        units << field<QComboBox>("unit")->itemText(i);
    // Steps of 0.001 from 0.05 to 0.08 make 30 intervals, 31 values with both ends.
    EXPECT_EQ(units.size(), 31);
    EXPECT_EQ(units.front().toStdString(), local("0.05"));
    EXPECT_EQ(units.back().toStdString(), local("0.08"));
}

TEST_F(RulesDialogTest, EachPresetFillsTheFields) {
    struct Case {
        const char* preset;
        const char* axiom;
        const char* rules;
        const char* turn;
        int depth;
    } cases[] = {
        {"koch", "F", "F=F+F--F+F", "60", 4},
        {"snowflake", "F--F--F", "F=F+F--F+F", "60", 3},
        {"island", "F-F-F-F", "F=F-F+F+FF-F-F+F", "90", 2},
        {"sierpinski", "F-G-G", "F=F-G+F+G-F\nG=GG", "120", 4},
        {"arrowhead", "F", "F=G-F-G\nG=F+G+F", "60", 6},
        {"dragon", "FX", "X=X+YF+\nY=-FX-Y", "90", 10},
        {"levy", "F", "F=+F--F+", "45", 10},
        {"hilbert", "X", "X=+YF-XFX-FY+\nY=-XF+YFY+FX-", "90", 5},
        {"gosper", "F", "F=F-G--G+F++FF+G-\nG=+F-GG--G-F++F+G", "60", 3},
        {"plant", "X", "X=F+[[X]-X]-F[-FX]+X\nF=FF", "25", 3},
        {"bush", "F", "F=FF-[-F+F+F]+[+F-F-F]", "22.5", 3},
    };
    // A preset added to the library fails here until it has a row in the table.
    ASSERT_EQ(std::size(cases), lsystem::presets().size());
    // From the last back, so that every choice is a change.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        SCOPED_TRACE(c->preset);
        // Several presets share the axiom F; without this, a choice that left the field alone
        // would go unnoticed.
        field<QLineEdit>("axiom")->setText("changed");
        choose(c->preset);
        EXPECT_EQ(field<QLineEdit>("axiom")->text(), c->axiom);
        EXPECT_EQ(field<QPlainTextEdit>("rules")->toPlainText(), c->rules);
        EXPECT_EQ(field<QLineEdit>("turn")->text().toStdString(), local(c->turn));
        EXPECT_EQ(field<QSpinBox>("depth")->value(), c->depth);
        EXPECT_EQ(field<QComboBox>("unit")->currentText().toStdString(), local("0.06"));
        EXPECT_EQ(field<QLineEdit>("segment")->text(), "10");
        EXPECT_TRUE(field<QCheckBox>("fit")->isChecked());
        EXPECT_TRUE(field<QCheckBox>("returnWalk")->isChecked());
    }
}

// The preview is the library's own outline of the figure that would be
// written, every corner of it for every preset; only a path too long to
// keep at the finest is simplified, and then it says so.
TEST_F(RulesDialogTest, ThePreviewIsTheExpansionThatWouldBeWritten) {
    // The first preset, koch, is already chosen when the dialog opens; that round waits for the
    // answer to the opening fields.
    for (const lsystem::Preset& preset : lsystem::presets()) {
        SCOPED_TRACE(preset.name);
        choose(preset.name);
        awaitPreview();
        ASSERT_TRUE(dialog->outline());
        // Worked out afresh from the dialog's own description with the library's functions, so the
        // points have to be equal to the last bit and no tolerance is given.
        lsystem::Figure figure(*dialog->description());
        const lsystem::Outline expected = lsystem::outline(figure);
        ASSERT_EQ(dialog->outline()->points.size(), expected.points.size());
        for (std::size_t i = 0; i < expected.points.size(); ++i) {
            EXPECT_EQ(dialog->outline()->points[i].x, expected.points[i].x);
            EXPECT_EQ(dialog->outline()->points[i].y, expected.points[i].y);
        }
        // Still at the finest cell, nothing has been simplified, and so the report must not
        // mention the preview.
        EXPECT_EQ(dialog->outline()->cell, lsystem::firstCell);
        EXPECT_FALSE(dialog->reportText().contains("Ukážka")) << dialog->reportText().toStdString();
    }
    // Half a million corners two pixels apart.
    field<QLineEdit>("axiom")->setText("FX");
    field<QPlainTextEdit>("rules")->setPlainText("X=X+YF+\nY=-FX-Y");
    field<QLineEdit>("turn")->setText("90");
    field<QSpinBox>("depth")->setValue(19);
    // A coarse unit keeps the file within 100 000 000 letters. A turn of 90 takes 90 / 1.5 = 60
    // letters and a segment of 2 pixels takes 20 steps of 0.1, so 1 048 574 turns and 524 288
    // segments make 73 400 200 letters. At 0.06 a turn would take 1500 letters, and the turns
    // alone would pass the limit.
    field<QComboBox>("unit")->setCurrentText(q(local("1.5")));
    field<QCheckBox>("fit")->setChecked(false);
    field<QLineEdit>("segment")->setText("2");
    // The way back would add about as many letters again and go over the limit.
    field<QCheckBox>("returnWalk")->setChecked(false);
    awaitPreview();
    ASSERT_TRUE(dialog->outline()) << dialog->reportText().toStdString();
    // Simplified, and yet no longer than the preview may keep: both have to hold.
    EXPECT_GT(dialog->outline()->cell, 1);
    EXPECT_LE(dialog->outline()->points.size(), lsystem::mostPoints);
    EXPECT_TRUE(dialog->reportText().contains(q("Ukážka je zjednodušená: body v jednom štvorci " +
                                                std::to_string(int(dialog->outline()->cell)))))
        << dialog->reportText().toStdString();
}

// Pixels darker than the paper, with what is within one pixel of them.
QImage inkOf(const QImage& picture) {
    QImage ink(picture.size(), QImage::Format_Grayscale8);
    // A new QImage has undefined contents, and the loop below only adds bits to them.
    ink.fill(0);
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // An inked pixel gets 3 and its neighbours get 1, joined by OR so that a neighbour's 1 can't
    // wipe out a 3. Bit 2 then means ink in this very pixel, and any value but zero means ink
    // within one pixel. Gray from 235 up counts as paper, which leaves out the faintest smoothing.
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            if (gray.constScanLine(y)[x] < 235)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (ink.rect().contains(x + dx, y + dy))
                            ink.scanLine(y + dy)[x + dx] =
                                ink.scanLine(y + dy)[x + dx] | (dx || dy ? 1 : 3);
    return ink;
}

// The share of a's ink with none of b's within a pixel.
double strayInk(const QImage& a, const QImage& b) {
    // Both images must have the same size, because b is read at a's coordinates. For example, 30
    // stray pixels of 1000 inked give 0.03.
    long inked = 0, stray = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.constScanLine(y)[x] & 2) {
                ++inked;
                if (!b.constScanLine(y)[x]) ++stray;
            }
    // A picture without ink counts as all stray, so a blank preview fails instead of passing with
    // nothing to compare.
    return inked ? double(stray) / inked : 1.0;
}

// The preview shows the picture the written file draws: robot-render's
// picture of it, scaled to the preview, has its lines where the preview has
// its, and the other way round; for every preset and for large rules made
// at random. (A sample of every third corner drew the Hilbert curve as
// stars.)
TEST_F(RulesDialogTest, ThePreviewShowsThePictureTheFileDraws) {
    struct Rules {
        // An empty axiom marks a preset, which is then chosen by its name; the other fields are
        // not used for it.
        std::string name, axiom, rules, turn;
        int depth;
    };
    std::vector<Rules> cases;
    for (const lsystem::Preset& preset : lsystem::presets())
        cases.push_back({preset.name, "", "", "", 0});
    // A fixed seed, so that a failure comes back with the same rules on the next run.
    std::mt19937 random(20261217);
    for (int made = 0; made < 3; ++made) {
        const char* bodies[] = {"F+F", "F-F", "FF", "F[+F]", "F[-F]F", "+F-F", "F+[F-F]"};
        // Both ends are included: body picks one of the seven pieces, and turn times ten gives 20
        // to 120 degrees.
        std::uniform_int_distribution<int> body(0, 6), turn(2, 12);
        std::string rule = "F=";
        for (int i = 0; i < 3; ++i)
            rule += bodies[body(random)];
        Rules r{"random " + rule, "F", rule, std::to_string(10 * turn(random)), 0};
        lsystem::Description d;
        d.axiom = r.axiom;
        lsystem::addRule(d, r.rules);
        d.turn = std::stod(r.turn);
        d.fit = true;
        // The deepest that gives no more letters than a file may hold.
        for (d.depth = 1; d.depth < 20; ++d.depth) {
            // Making a Figure is enough to learn whether it is too long, as the constructor throws
            // BadInput; nothing is written for it.
            try {
                lsystem::Figure figure(d);
                // Noted before the next depth is tried, so after the throw r.depth is the last
                // depth that worked, 19 at most.
                r.depth = d.depth;
            } catch (const lsystem::BadInput&) {
                break;
            }
        }
        cases.push_back(r);
    }
    for (const Rules& c : cases) {
        SCOPED_TRACE(c.name + " depth " + std::to_string(c.depth));
        const bool preset = c.axiom.empty();
        if (preset) {
            choose(c.name.c_str());
        } else {
            // The unit, the fit and the way back are not set here: the presets come first in the
            // list and leave them at 0.06, on and on. The unit must stay 0.06 to agree with the
            // --manual angles below.
            field<QLineEdit>("axiom")->setText(q(c.axiom));
            field<QPlainTextEdit>("rules")->setPlainText(q(c.rules));
            field<QLineEdit>("turn")->setText(q(c.turn));
            field<QSpinBox>("depth")->setValue(c.depth);
        }
        awaitPreview();
        const std::string file = dir.path("figure.txt");
        {
            std::FILE* out = std::fopen(file.c_str(), "wb");
            ASSERT_TRUE(out);
            // Written straight from the description and not with the dialog's button, so the
            // dialog stays open for the next case.
            lsystem::Figure(*dialog->description()).write([&](const char* data, std::size_t n) {
                std::fwrite(data, 1, n, out);
            });
            std::fclose(out);
        }
        // A preset is drawn as a click draws it; rules of one's own, whose
        // automatic angle may be another, at the unit.
        QStringList args{q(file), "-o", q(dir.path("figure.png"))};
        // Step 0.1, then 0.06 for left and for right: with the angle given, the calibration can't
        // choose another one.
        if (!preset) args = QStringList{"--manual", "0.1", "0.06", "0.06"} + args;
        const Outcome drawn = runTool(ROBOT_RENDER, args);
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        auto* shown = field<FigurePreview>("preview");
        // areaRect() may have fractional edges: toAlignedRect() rounds them outwards, and one
        // pixel is then taken off each side, so the border is not compared as ink.
        const QRect area = shown->areaRect().toAlignedRect().adjusted(1, 1, -1, -1);
        const QImage preview = shown->grab().toImage().copy(area);
        // The picture is scaled to the whole area and then cut to the same inner part. With an
        // area starting at (8, 8), for example, the preview is cut from (9, 9) and the reference
        // from (1, 1).
        const QImage reference = QImage(q(dir.path("figure.png")))
                                     .scaled(shown->areaRect().size().toSize(),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .copy(area.translated(-shown->areaRect().topLeft().toPoint()));
        ASSERT_EQ(preview.size(), reference.size());
        const QImage a = inkOf(preview), b = inkOf(reference);
        // Both directions are needed: a preview that lacked half the lines would still pass the
        // first check, and one with extra lines would pass the second.
        EXPECT_LT(strayInk(a, b), 0.01) << "the preview has lines the picture has not";
        EXPECT_LT(strayInk(b, a), 0.01) << "the picture has lines the preview has not";
    }
}

TEST_F(RulesDialogTest, TheReportSaysLettersReturnEndAndAngle) {
    // Groups of three digits are parted by a no-break space; an ordinary space would not compare
    // equal.
    const QString nbsp(QChar(0x00A0));
    // The Koch numbers can be checked by hand. Depth 4 gives 256 segments and 340 turns of 60
    // degrees; at 0.06 a turn is 1000 letters, and a fitted segment of 4 pixels is 40, so 340 000
    // + 10 240 = 350 240. The way back has 6000 letters more, 360 degrees of turning, and both
    // together make 706 480. The curve spans 81 segments, 324 pixels, so without the way back it
    // ends at 330 - 324 = 6.
    struct Case {
        const char* preset;
        bool returnWalk;
        QStringList lines;
    } cases[] = {
        {"koch",
         true,
         {"Písmen: 706" + nbsp + "480.",
          "Obrázok sa vracia na začiatok spätnou cestou (356" + nbsp + "240 písmen).",
          "Končí v bode 524, 330 plochy.",
          q("Automatický režim zvolí uhol " + local("0.06") + ", jednotku.")}},
        {"snowflake",
         true,
         {"Písmen: 279" + nbsp + "424.", "Obrázok sa sám vracia na začiatok.",
          "Končí v bode 524, 330 plochy.",
          q("Automatický režim zvolí uhol " + local("0.06") + ", jednotku.")}},
        {"koch",
         false,
         {"Písmen: 350" + nbsp + "240.", "Obrázok sa nevracia na začiatok.",
          "Končí v bode 524, 6 plochy.",
          q("Automatický režim zvolí uhol " + local("0.08") +
            ", nie jednotku: nakreslí iný obrázok.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        choose("island"); // a change, whatever was chosen before
        choose(c.preset);
        // Set after the preset, which ticks this box itself and would undo an earlier choice.
        field<QCheckBox>("returnWalk")->setChecked(c.returnWalk);
        // The report's last line names the angle, so the text can be compared only after
        // angleShown.
        awaitAngle();
        EXPECT_EQ(dialog->reportText(), c.lines.join('\n'));
    }
}

TEST_F(RulesDialogTest, BadInputIsShownAtItsFieldAndDisablesWriting) {
    struct Case {
        const char* name;
        std::function<void(RulesDialog&)> change;
        const char* message;
    } cases[] = {
        {"empty axiom", [](RulesDialog& d) { child<QLineEdit>(d, "axiom")->setText(""); },
         "Začiatok je prázdny."},
        {"unbalanced axiom", [](RulesDialog& d) { child<QLineEdit>(d, "axiom")->setText("F]"); },
         "Zátvorka ] nemá pár."},
        {"unknown letter in a rule's head",
         [](RulesDialog& d) { child<QPlainTextEdit>(d, "rules")->setPlainText("F=FF\n+=F"); },
         "Riadok 2: „+“ nie je písmeno, ktoré sa dá nahradiť."},
        {"a head of two bytes",
         [](RulesDialog& d) { child<QPlainTextEdit>(d, "rules")->setPlainText("č=F"); },
         "Riadok 1: „č“ nie je písmeno, ktoré sa dá nahradiť."},
        {"no rule", [](RulesDialog& d) { child<QPlainTextEdit>(d, "rules")->setPlainText("FF=F"); },
         "Riadok 1: pravidlo je písmeno, „=“ a to, čím sa písmeno nahradí, napríklad "
         "F=F+F--F+F."},
        {"two rules for one letter",
         [](RulesDialog& d) {
             child<QPlainTextEdit>(d, "rules")->setPlainText("F=FF\nG=GG\n\nF=F+F");
         },
         "Riadok 4: druhé pravidlo pre písmeno „F“; prvé je na riadku 1."},
        {"unbalanced rule",
         [](RulesDialog& d) { child<QPlainTextEdit>(d, "rules")->setPlainText("F=F[+F"); },
         "Riadok 1: Zátvorka [ nie je zatvorená."},
        {"turn", [](RulesDialog& d) { child<QLineEdit>(d, "turn")->setText("6O"); },
         "Uhol nie je číslo."},
        {"unit", [](RulesDialog& d) { child<QComboBox>(d, "unit")->setCurrentText("0"); },
         "Jednotka musí byť kladné číslo."},
        {"segment",
         [](RulesDialog& d) {
             // The segment's length matters only with the fit off; a preset turns it on.
             child<QCheckBox>(d, "fit")->setChecked(false);
             child<QLineEdit>(d, "segment")->setText("x");
         },
         "Dĺžka úsečky musí byť kladné číslo."},
        {"too deep", [](RulesDialog& d) { child<QSpinBox>(d, "depth")->setValue(12); },
         "Pri hĺbke 12 by mal obrázok viac ako 100"
         "\u00A0"
         "000"
         "\u00A0"
         "000 písmen."},
        {"too short a segment",
         [](RulesDialog& d) {
             child<QCheckBox>(d, "fit")->setChecked(false);
             // 0.01 pixel is a tenth of the 0.1 step, below the half step that would still round
             // to one letter F.
             child<QLineEdit>(d, "segment")->setText("0.01");
         },
         "Úsečka je kratšia ako pol kroku: nenakreslila by nič."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The change to another preset and back refills the fields that the previous case spoiled,
        // the fit and the segment included.
        choose("snowflake");
        choose("koch");
        awaitPreview();
        ASSERT_TRUE(writeButton()->isEnabled());
        c.change(*dialog);
        // Refusals come in two ways. Fields that give no description disable the button at once,
        // before the event loop runs. Others do give one, and the worker refuses it later, an
        // answer that also arrives as previewShown.
        if (!dialog->description()) {
            EXPECT_FALSE(writeButton()->isEnabled());
        } else {
            awaitPreview(); // the worker's refusal
        }
        EXPECT_FALSE(writeButton()->isEnabled());
        bool shown = false;
        // The dialog is never shown here, so isVisible() would be false for each label;
        // isVisibleTo() asks whether the label would appear along with the dialog.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            shown = shown || (label->isVisibleTo(dialog.get()) && label->text() == c.message);
        EXPECT_TRUE(shown);
        // Nothing is written from it, whatever asks.
        answerSave(dir.path("bad.txt"));
        writeButton()->click();
        QMetaObject::invokeMethod(writeButton(), "click");
        // Lets anything the clicks might have queued run before the folder is looked at.
        QApplication::processEvents();
        EXPECT_TRUE(folderEntries().isEmpty());
    }
}

// The file is robot-lsystem's, byte for byte: every preset, and rules of
// one's own.
TEST_F(RulesDialogTest, WritesWhatRobotLsystemWrites) {
    struct Case {
        const char* preset; // or the rules below
        QStringList args;
    } cases[] = {
        {"koch", {}},
        {"snowflake", {}},
        {"island", {}},
        {"sierpinski", {}},
        {"arrowhead", {}},
        {"dragon", {}},
        {"levy", {}},
        {"hilbert", {}},
        {"gosper", {}},
        {"plant", {}},
        {"bush", {}},
        {nullptr,
         {"--axiom", "F[+X]", "--rule", "X=F-[X]+FX", "--rule", "F=FF", "--turn", "30", "--depth",
          "4", "--unit", "0.07", "--segment", "7", "--open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset ? c.preset : "own rules");
        const std::string name = std::string(c.preset ? c.preset : "own") + ".txt";
        QStringList args;
        if (c.preset) {
            choose(c.preset);
            // A preset in the dialog ticks the fit, so the tool needs --fit to write the same
            // file.
            args = {"--preset", c.preset, "--fit"};
        } else {
            field<QLineEdit>("axiom")->setText("F[+X]");
            // The empty line and the spaces around the second rule must not matter: the tool gets
            // the same two rules without them.
            field<QPlainTextEdit>("rules")->setPlainText("X=F-[X]+FX\n\n  F=FF  \n");
            field<QLineEdit>("turn")->setText("30");
            field<QSpinBox>("depth")->setValue(4);
            field<QComboBox>("unit")->setCurrentText(QString::fromStdString(local("0.07")));
            field<QCheckBox>("fit")->setChecked(false);
            field<QLineEdit>("segment")->setText("7");
            // The counterpart of --open in the tool's arguments.
            field<QCheckBox>("returnWalk")->setChecked(false);
            args = c.args;
        }
        awaitPreview();
        answerSave(dir.path(name));
        writeButton()->click();
        // The click returns only when the file is written and the dialog has finished, so no wait
        // is needed.
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->writtenFile(), q(dir.path(name)));
        const Outcome reference = runTool(ROBOT_LSYSTEM, args + QStringList{"-q"});
        ASSERT_EQ(reference.status, 0) << reference.err;
        // Compared inside EXPECT_TRUE, so a difference doesn't print both texts, 706 480 letters
        // each for koch.
        EXPECT_TRUE(readFile(dir.path(name)) == reference.out);
        // Back to 0, which is Rejected; otherwise Accepted from this round would pass for the next
        // one's.
        dialog->setResult(0);
    }
}

TEST_F(RulesDialogTest, CancellingWritesNothing) {
    // The button must be enabled first, or the click would do nothing and the save dialog would
    // never be asked.
    awaitPreview();
    // An empty optional is the answer of a save dialog that was cancelled.
    services().chooseCommandFile = [](QWidget*, const QString&) {
        return std::optional<QString>();
    };
    writeButton()->click();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->writtenFile().isEmpty());
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Zrušiť") b->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(folderEntries().isEmpty());
}

// A write of 10^8 letters stopped in its progress window leaves no file,
// not even a temporary one, and the dialog stays open.
TEST_F(RulesDialogTest, AStoppedLongWriteLeavesNothing) {
    field<QLineEdit>("axiom")->setText("F");
    field<QPlainTextEdit>("rules")->setPlainText("");
    field<QSpinBox>("depth")->setValue(0);
    field<QCheckBox>("fit")->setChecked(false);
    // One segment of 10 000 000 pixels in steps of 0.1 is exactly the largest number of letters
    // allowed, so the write is accepted and lasts.
    field<QLineEdit>("segment")->setText("10000000"); // 10^8 letters F
    // With the way back the figure would pass that limit and be refused.
    field<QCheckBox>("returnWalk")->setChecked(false);
    awaitPreview();
    ASSERT_TRUE(writeButton()->isEnabled());
    // Atomic because two threads share it: the interface thread sets it while the writing thread
    // reads it.
    std::atomic<bool> pressed{false};
    services().writeGate = [&](std::uint64_t) {
        // After the press the gate lets the writer through, so that it can come upon the
        // cancellation and stop.
        if (pressed) return;
        // On the interface thread, as a person would: Zrušiť in the
        // progress window, while the writing waits here.
        QMetaObject::invokeMethod(
            dialog.get(),
            [&] {
                auto* progress = dialog->findChild<QProgressDialog*>();
                ASSERT_NE(progress, nullptr);
                for (QPushButton* b : progress->findChildren<QPushButton*>())
                    b->click();
                // Set after the click, so the cancellation is already in place when the writer
                // goes on.
                pressed = true;
            },
            Qt::QueuedConnection);
        // Holds the writer in the middle of the file. The interface thread is free to run the
        // queued call, since the click below keeps its event loop going while the progress window
        // is open.
        while (!pressed)
            std::this_thread::yield();
    };
    answerSave(dir.path("long.txt"));
    writeButton()->click();
    // Shows that the writing had really begun and was stopped, not refused beforehand.
    EXPECT_TRUE(pressed);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(' ').toStdString();
}

// From the window's menu: the file written becomes FILENAME and is drawn
// as robot-render draws it.
TEST_F(RulesDialogTest, TheWindowDrawsTheWrittenFile) {
    dialog.reset();
    const std::string path = dir.path("vlocka.txt");
    answerSave(path);
    QTimer::singleShot(0, form.get(), [this] {
        auto* opened = form->findChild<RulesDialog*>();
        ASSERT_NE(opened, nullptr);
        auto* presets = opened->findChild<QComboBox*>("presets");
        presets->setCurrentIndex(presets->findData("snowflake"));
        QSignalSpy shown(opened, &RulesDialog::previewShown);
        ASSERT_TRUE(shown.wait(60000));
        opened->findChild<QPushButton*>("write")->click();
    });
    form->rulesAction()->trigger();
    EXPECT_EQ(form->findChild<RulesDialog*>(), nullptr) << "the dialog is closed";
    EXPECT_EQ(FILENAME, path);
    QApplication::processEvents(); // the queued click on kresli
    ASSERT_TRUE(errors.empty());
    ASSERT_TRUE(form->Image1->hasCanvas());
    QProcess render;
    render.start(ROBOT_RENDER, {q(path), "-o", q(dir.path("vlocka.png"))});
    ASSERT_TRUE(render.waitForFinished(120000));
    const QImage png(q(dir.path("vlocka.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), picture());
    EXPECT_EQ(form->uholDolava->text().toStdString(), local("0.06"));
    // Where the file went is said over the drawing, its folder in the tip.
    EXPECT_EQ(form->Image1->note(TImage::Corner::topLeft), q("Uložené: " + isolated("vlocka.txt")));
    EXPECT_EQ(form->Image1->noteTip(TImage::Corner::topLeft),
              QDir::toNativeSeparators(QFileInfo(q(path)).absolutePath()));
}

// "Vycentrovať": the start fields get the start that centres the figure's
// box, and the drawing then stands in the middle of the area.
TEST_F(RulesDialogTest, CentredTheFigureStandsInTheMiddleOfTheArea) {
    dialog.reset();
    const std::string path = dir.path("stvorec.txt");
    answerSave(path);
    QTimer::singleShot(0, form.get(), [this] {
        auto* opened = form->findChild<RulesDialog*>();
        ASSERT_NE(opened, nullptr);
        auto* presets = opened->findChild<QComboBox*>("presets");
        // The dragon's box does not lie evenly around its start, so without centring the ink would
        // stand off the middle.
        presets->setCurrentIndex(presets->findData("dragon"));
        auto* centre = opened->findChild<QCheckBox*>("centre");
        ASSERT_NE(centre, nullptr);
        EXPECT_FALSE(centre->isChecked());
        EXPECT_EQ(centre->text(), QString("Vy&centrovať"));
        // Ticked before the wait, so the answer awaited already takes the centring into account.
        centre->setChecked(true);
        QSignalSpy shown(opened, &RulesDialog::previewShown);
        ASSERT_TRUE(shown.wait(60000));
        opened->findChild<QPushButton*>("write")->click();
    });
    form->rulesAction()->trigger();
    QApplication::processEvents(); // the queued click on kresli
    ASSERT_TRUE(errors.empty());
    QRect ink;
    // The union with an empty QRect is the other rectangle, so the first pixel starts the box.
    for (auto [x, y] : inkedPixels(picture()))
        ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // Half of 1048 and half of 660, with two pixels allowed for rounding and the width of the
    // line.
    EXPECT_NEAR(ink.center().x(), 524, 2);
    EXPECT_NEAR(ink.center().y(), 330, 2);
}

} // namespace

namespace {

// The dialog's preview replays the candidates as a pass would: a change of
// the followed file while it is open is drawn once it closes.
TEST_F(RulesDialogTest, AFollowedFileChangedMeanwhileIsDrawnAfterTheDialog) {
    dialog.reset();
    useFile(example("vlocka-0.06.txt"), "vlocka.txt");
    // Starts as true, so the test fails if the lambda below never gets to run.
    bool drawnMeanwhile = true;
    QTimer::singleShot(0, form.get(), [&] {
        auto* opened = form->findChild<RulesDialog*>();
        ASSERT_NE(opened, nullptr);
        // The signal is sent by hand, so the test needn't change the file and wait for the system
        // to report it.
        emit form->fileWatch()->changed();
        // A redraw queued by the signal would run here, so a canvas that is still missing means
        // that it was held back and not just late.
        QApplication::processEvents();
        drawnMeanwhile = form->Image1->hasCanvas();
        // Closed without writing, so the drawing that follows can come only from the change of the
        // followed file.
        opened->reject();
    });
    form->rulesAction()->trigger();
    EXPECT_FALSE(drawnMeanwhile);
    QApplication::processEvents(); // the redraw it waited for
    ASSERT_TRUE(errors.empty());
    EXPECT_TRUE(form->Image1->hasCanvas());
    EXPECT_FALSE(inkedPixels(picture()).empty());
}

} // namespace
