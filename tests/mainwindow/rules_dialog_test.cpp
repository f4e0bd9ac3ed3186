// "Obrázok z pravidiel": the dialog's fields, its preview and report, its
// refusals, and the command file it writes and the window then draws.
#include "FormFixture.h"
#include "ToolRun.h"

#include "lsystem/Figure.h"
#include "lsystem/Outline.h"
#include "mainwindow/FileWatch.h"
#include "mainwindow/RulesDialog.h"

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
#include <thread>

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

template <class T> T* child(QObject& parent, const char* name) {
    return parent.findChild<T*>(name);
}

class RulesDialogTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        dialog = std::make_unique<RulesDialog>(form.get(), 1048, 660, q(dir.path("")), services());
    }
    void TearDown() override {
        dialog.reset();
        FormTest::TearDown();
    }
    template <class T> T* field(const char* name) { return dialog->findChild<T*>(name); }
    QPushButton* writeButton() { return field<QPushButton>("write"); }
    // Waits for the worker's answer to the fields as they are now.
    void awaitPreview() {
        QSignalSpy shown(dialog.get(), &RulesDialog::previewShown);
        ASSERT_TRUE(shown.wait(60000));
    }
    void awaitAngle() {
        QSignalSpy shown(dialog.get(), &RulesDialog::angleShown);
        ASSERT_TRUE(shown.wait(120000));
    }
    void choose(const char* preset) {
        QComboBox* presets = field<QComboBox>("presets");
        presets->setCurrentIndex(presets->findData(preset));
    }
    // The save dialog answers with this path.
    void answerSave(const std::string& path) {
        services().chooseCommandFile = [path](QWidget*, const QString&) {
            return std::optional<QString>(q(path));
        };
    }
    QStringList folderEntries() {
        return QDir(q(dir.path(""))).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<RulesDialog> dialog;
};

TEST_F(RulesDialogTest, OpensOnTheKochCurveAsRobotLsystemsPresetWithFit) {
    EXPECT_EQ(dialog->windowTitle(), "Obrázok z pravidiel");
    EXPECT_EQ(dialog->parent(), form.get());
    EXPECT_EQ(field<QComboBox>("presets")->currentText(), "Kochova krivka");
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
    ASSERT_EQ(std::size(cases), lsystem::presets().size());
    // From the last back, so that every choice is a change.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        SCOPED_TRACE(c->preset);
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
// written; above two million letters, a sample of it, and it says so.
TEST_F(RulesDialogTest, ThePreviewIsTheExpansionThatWouldBeWritten) {
    for (const char* preset : {"dragon", "bush"}) {
        SCOPED_TRACE(preset);
        choose(preset);
        awaitPreview();
        ASSERT_TRUE(dialog->outline());
        lsystem::Figure figure(*dialog->description());
        const lsystem::Outline expected = lsystem::outline(figure);
        ASSERT_EQ(dialog->outline()->points.size(), expected.points.size());
        for (std::size_t i = 0; i < expected.points.size(); ++i) {
            EXPECT_EQ(dialog->outline()->points[i].x, expected.points[i].x);
            EXPECT_EQ(dialog->outline()->points[i].y, expected.points[i].y);
        }
        EXPECT_EQ(dialog->outline()->stride, expected.stride);
    }
    // The bush has nearly eight million letters.
    EXPECT_GT(dialog->outline()->stride, 1u);
    EXPECT_TRUE(dialog->reportText().contains("Ukážka je zjednodušená"))
        << dialog->reportText().toStdString();
    choose("koch");
    awaitPreview();
    EXPECT_EQ(dialog->outline()->stride, 1u);
    EXPECT_FALSE(dialog->reportText().contains("Ukážka"));
}

TEST_F(RulesDialogTest, TheReportSaysLettersReturnEndAndAngle) {
    const QString nbsp(QChar(0x00A0));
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
        field<QCheckBox>("returnWalk")->setChecked(c.returnWalk);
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
        {"unbalanced rule",
         [](RulesDialog& d) { child<QPlainTextEdit>(d, "rules")->setPlainText("F=F[+F"); },
         "Riadok 1: Zátvorka [ nie je zatvorená."},
        {"turn", [](RulesDialog& d) { child<QLineEdit>(d, "turn")->setText("6O"); },
         "Uhol nie je číslo."},
        {"unit", [](RulesDialog& d) { child<QComboBox>(d, "unit")->setCurrentText("0"); },
         "Jednotka musí byť kladné číslo."},
        {"segment",
         [](RulesDialog& d) {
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
             child<QLineEdit>(d, "segment")->setText("0.01");
         },
         "Úsečka je kratšia ako pol kroku: nenakreslila by nič."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose("snowflake");
        choose("koch");
        awaitPreview();
        ASSERT_TRUE(writeButton()->isEnabled());
        c.change(*dialog);
        if (!dialog->description()) {
            EXPECT_FALSE(writeButton()->isEnabled());
        } else {
            awaitPreview(); // the worker's refusal
        }
        EXPECT_FALSE(writeButton()->isEnabled());
        bool shown = false;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            shown = shown || (label->isVisibleTo(dialog.get()) && label->text() == c.message);
        EXPECT_TRUE(shown);
        // Nothing is written from it, whatever asks.
        answerSave(dir.path("bad.txt"));
        writeButton()->click();
        QMetaObject::invokeMethod(writeButton(), "click");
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
            args = {"--preset", c.preset, "--fit"};
        } else {
            field<QLineEdit>("axiom")->setText("F[+X]");
            field<QPlainTextEdit>("rules")->setPlainText("X=F-[X]+FX\n\n  F=FF  \n");
            field<QLineEdit>("turn")->setText("30");
            field<QSpinBox>("depth")->setValue(4);
            field<QComboBox>("unit")->setCurrentText("0,07");
            field<QCheckBox>("fit")->setChecked(false);
            field<QLineEdit>("segment")->setText("7");
            field<QCheckBox>("returnWalk")->setChecked(false);
            args = c.args;
        }
        awaitPreview();
        answerSave(dir.path(name));
        writeButton()->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->writtenFile(), q(dir.path(name)));
        const Outcome reference = runTool(ROBOT_LSYSTEM, args + QStringList{"-q"});
        ASSERT_EQ(reference.status, 0) << reference.err;
        EXPECT_TRUE(readFile(dir.path(name)) == reference.out);
        dialog->setResult(0);
    }
}

TEST_F(RulesDialogTest, CancellingWritesNothing) {
    awaitPreview();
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
    field<QLineEdit>("segment")->setText("10000000"); // 10^8 letters F
    field<QCheckBox>("returnWalk")->setChecked(false);
    awaitPreview();
    ASSERT_TRUE(writeButton()->isEnabled());
    std::atomic<bool> pressed{false};
    services().writeGate = [&](std::uint64_t) {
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
                pressed = true;
            },
            Qt::QueuedConnection);
        while (!pressed)
            std::this_thread::yield();
    };
    answerSave(dir.path("long.txt"));
    writeButton()->click();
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
}

} // namespace

namespace {

// The dialog's preview replays the candidates as a pass would: a change of
// the followed file while it is open is drawn once it closes.
TEST_F(RulesDialogTest, AFollowedFileChangedMeanwhileIsDrawnAfterTheDialog) {
    dialog.reset();
    useFile(example("vlocka-0.06.txt"), "vlocka.txt");
    bool drawnMeanwhile = true;
    QTimer::singleShot(0, form.get(), [&] {
        auto* opened = form->findChild<RulesDialog*>();
        ASSERT_NE(opened, nullptr);
        emit form->fileWatch()->changed();
        QApplication::processEvents();
        drawnMeanwhile = form->Image1->hasCanvas();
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
