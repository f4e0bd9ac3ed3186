// The window says what happened and which file it draws: notes over the
// area (never part of the picture), the file named on "kresli", Enter in the
// fields, unique mnemonics, and save proposals where a file can be made.
#include "FormFixture.h"
#include "ShownNames.h"

#include "lsystem/LSystem.h"
#include "mainwindow/RulesDialog.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <set>

namespace {

using Corner = TImage::Corner;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class WindowTells : public FormTest {
protected:
    std::string note(Corner corner = Corner::topLeft) const {
        return form->Image1->note(corner).toStdString();
    }
    // The notes a screen reader finds on the area: its notifications that
    // are not invisible, by name.
    std::vector<std::string> notesHeard() const {
        std::vector<std::string> heard;
        QAccessibleInterface* area = QAccessible::queryAccessibleInterface(form->Image1);
        for (int i = 0; area && i < area->childCount(); ++i) {
            QAccessibleInterface* child = area->child(i);
            if (child->role() == QAccessible::Notification && !child->state().invisible)
                heard.push_back(child->text(QAccessible::Name).toStdString());
        }
        return heard;
    }
};

TEST_F(WindowTells, AFileWithoutFSaysWhyNothingWasDrawn) {
    struct Case {
        const char* name;
        std::string bytes;
        bool lowerCase;
    };
    const std::vector<Case> cases = {
        {"prazdny.txt", "", false},
        {"male.txt", "ffff llll rrrr\n", true},
        {"otocky.txt", "LLLL RRRR", false},
        {"obrazok.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
    };
    form->show(); // a reader finds what is shown
    for (bool manualMode : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (manualMode ? " manual" : " automatic"));
            if (manualMode) manual("0.1", "0.06", "0.06");
            useFile(c.bytes, c.name);
            click();
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(has(note(), "nie je žiadny príkaz F")) << note();
            EXPECT_TRUE(has(note(), "„" + isolated(c.name) + "“")) << note();
            EXPECT_EQ(has(note(), "iba veľké písmená F, L a R"), c.lowerCase) << note();
            EXPECT_EQ(notesHeard(), (std::vector<std::string>{note(), note(Corner::bottomLeft)}));
            // Over the area, not in the picture, the clipboard or a save.
            EXPECT_TRUE(inkedPixels(picture()).empty());
            form->copyAction()->trigger();
            EXPECT_TRUE(inkedPixels(QGuiApplication::clipboard()->image()).empty());
        }
    }
    // A file that draws has nothing to explain.
    useFile(repeat("FFFFFFFFFFL", 300), "kresli.txt");
    click();
    EXPECT_EQ(note(), "");
    EXPECT_EQ(notesHeard(), std::vector<std::string>{note(Corner::bottomLeft)});
}

// A file written by hand that draws: lower-case letters it skips, capitals
// that stand in words of text, and a figure made for other angles are said,
// with the line of the first.
TEST_F(WindowTells, AFileWrittenByHandSaysWhatTheRobotReadsOtherwise) {
    const std::string figure = repeat("FFFFFFFFFFL", 300);
    struct Case {
        const char* name;
        std::string bytes;
        bool manualMode;
        std::vector<std::string> said; // none: no note
    };
    const std::vector<Case> cases = {
        {"male.txt",
         figure + "\nFFFF\nFF ffl\nl\n",
         false,
         {"„" + isolated("male.txt") + "“ je 4 malé písmená f, l alebo r (prvé na riadku 3)",
          "príkazy sú iba veľké písmená F, L a R"}},
        {"jedno.txt", "f" + figure, true, {"je 1 malé písmeno f, l alebo r (prvé na riadku 1)"}},
        {"vela.txt",
         figure + "\n\n" + repeat("rrr", 3),
         true,
         {"je 9 malých písmen f, l alebo r (prvé na riadku 3)"}},
        {"text.txt",
         "# Autor: Igor\n# FILIP\n" + figure,
         false,
         {"„" + isolated("text.txt") +
          "“ je aj text: veľké F, L a R v slovách sú tiež príkazy (prvé na riadku 2)"}},
        {"bez-slov.txt", "# Tom a Ada\n" + figure, false, {}},
        {"stvorec.txt",
         repeat("FFFFFFFFFFR", 4),
         false,
         {"„" + isolated("stvorec.txt") +
              "“ má len pár pixelov: automatický režim otáča o stotiny stupňa",
          "„manuálne nastavenie“"}},
        {"stvorec-rucne.txt", repeat("FFFFFFFFFFR", 4), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->CheckBox1->setChecked(c.manualMode);
        if (c.manualMode) manual("0.1", "0.06", "0.06");
        useFile(c.bytes, c.name);
        click();
        EXPECT_TRUE(errors.empty());
        EXPECT_FALSE(inkedPixels(picture()).empty());
        if (c.said.empty()) {
            EXPECT_EQ(note(), "");
        }
        for (const std::string& part : c.said)
            EXPECT_TRUE(has(note(), part)) << note();
    }
}

TEST_F(WindowTells, AFigureWhollyOutsideTheAreaSaysSo) {
    useFile(repeat("F", 500), "daleko.txt");
    manual("0.1", "0.06", "0.06");
    start("5000", "5000", "0");
    click();
    EXPECT_TRUE(inkedPixels(picture()).empty());
    EXPECT_TRUE(has(note(), "„" + isolated("daleko.txt") + "“ je celý mimo plochy")) << note();
    start("500", "300", "0");
    click();
    EXPECT_FALSE(inkedPixels(picture()).empty());
    EXPECT_EQ(note(), "");
}

// A path that never leaves its first pixel on the area is no figure outside
// it: the note says it is smaller than a pixel.
TEST_F(WindowTells, AFigureSmallerThanAPixelSaysSo) {
    struct Case {
        const char* name;
        std::string bytes;
        bool manualMode;
    };
    const std::vector<Case> cases = {
        {"bod.txt", "F", false},
        {"otocky.txt", "F" + std::string(100000, 'L'), false},
        {"kratka.txt", "FLFRF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->CheckBox1->setChecked(c.manualMode);
        if (c.manualMode) manual("0.1", "0.06", "0.06");
        useFile(c.bytes, c.name);
        click();
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(inkedPixels(picture()).empty());
        EXPECT_TRUE(has(note(), "„" + isolated(c.name) + "“ je menší ako jeden pixel")) << note();
        EXPECT_FALSE(has(note(), "mimo plochy")) << note();
    }
}

// A file that cannot be read is said in the error box, and never named over
// the area as the file drawn.
TEST_F(WindowTells, AFileThatCannotBeReadIsNotNamedAsDrawn) {
    FILENAME = dir.path("neexistuje.txt");
    click();
    ASSERT_EQ(errors, std::vector<std::string>{"File not found."});
    EXPECT_EQ(note(Corner::bottomLeft), "");
    EXPECT_EQ(note(), "");
}

// The note goes at the next pass (above), a click on the area, or Escape.
TEST_F(WindowTells, TheNoteGoesWithAClickOnTheAreaOrEscape) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    useFile("", "prazdny.txt");
    click();
    ASSERT_NE(note(), "");
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(note(), "");
    EXPECT_EQ(note(Corner::bottomLeft), "");
    click();
    ASSERT_NE(note(), "");
    // Through the system window, as a key from the keyboard comes.
    QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(note(), "");
}

// Which file the next click draws: on "kresli", and over the area as a pass
// begins.
TEST_F(WindowTells, KresliNamesTheFileItDraws) {
    auto tip = [&] { return form->kresli->toolTip().toStdString(); };
    EXPECT_EQ(tip(), "Nakreslí súbor " + QFileInfo("ZAda.txt").absoluteFilePath().toStdString());
    const std::string chosen = dir.write("prvy.txt", "FFFF");
    services().chooseFile = [&](QWidget*, const QString&) {
        return std::optional(QString::fromStdString(chosen));
    };
    form->nacitajSubor->click();
    EXPECT_EQ(tip(), "Nakreslí súbor " + chosen);
    const std::string opened = dir.write("druhy.txt", repeat("FFL", 100));
    form->openFile(opened);
    EXPECT_EQ(tip(), "Nakreslí súbor " + opened);
    QApplication::processEvents(); // the drawing it asks for
    EXPECT_EQ(note(Corner::bottomLeft), "Súbor: " + isolated("druhy.txt"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(WindowTells, EnterInEveryFieldDraws) {
    useFile(repeat("F", 300), "ciara.txt");
    manual("1", "90", "90");
    start("100", "300", "90");
    for (QLineEdit* field : {form->dlzkaKroku, form->uholDolava, form->uholDoprava,
                             form->suradnicaX, form->suradnicaY, form->uhol}) {
        SCOPED_TRACE(field->objectName().toStdString());
        form->Image1->Canvas().FillRect(form->Image1->ClientRect());
        ASSERT_TRUE(inkedPixels(picture()).empty());
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(inkedPixels(picture()).empty());
    }
    EXPECT_TRUE(errors.empty());
}

// A menu's mnemonic reaches one item.
TEST_F(WindowTells, EveryMnemonicOfAMenuIsItsOwn) {
    for (QMenu* menu : {form->pictureMenu(), form->speedMenu()}) {
        std::set<QChar> seen;
        for (QAction* a : menu->actions()) {
            const QString text = a->text();
            const int at = text.indexOf('&');
            if (a->isSeparator() || at < 0 || at + 1 >= text.size()) continue;
            const QChar key = text[at + 1].toLower();
            EXPECT_TRUE(seen.insert(key).second)
                << "'" << QString(key).toStdString() << "' again in " << text.toStdString();
        }
    }
}

// Proposed where a file can be made: the command file's folder, else the
// user's own folders.
TEST_F(WindowTells, ASaveIsProposedWhereAFileCanBeMade) {
    std::vector<QString> proposals;
    services().choosePicture = [&](QWidget*, const QString& proposed) {
        proposals.push_back(proposed);
        return std::optional<PictureChoice>();
    };
    useFile(repeat("FFL", 100), "vlastny.txt");
    click();
    form->saveAction()->trigger();
    FILENAME = "/proc/version"; // a folder nobody may make a file in
    form->saveAction()->trigger();
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[0].toStdString(), dir.path("vlastny.png"));
    const QFileInfo elsewhere(proposals[1]);
    EXPECT_EQ(elsewhere.fileName(), "version.png");
    EXPECT_NE(elsewhere.absolutePath(), "/proc");
    QTemporaryFile trial(QDir(elsewhere.absolutePath()).filePath("trial-XXXXXX"));
    EXPECT_TRUE(trial.open()) << elsewhere.absolutePath().toStdString();
}

TEST_F(WindowTells, TheRulesDialogProposesThePresetsSlovakName) {
    std::vector<std::string> proposals;
    services().chooseCommandFile = [&](QWidget*, const QString& proposed) {
        proposals.push_back(QFileInfo(proposed).fileName().toStdString());
        return std::optional<QString>();
    };
    RulesDialog dialog(form.get(), 1048, 660, QString::fromStdString(dir.path("")), services());
    auto* presets = dialog.findChild<QComboBox*>("presets");
    for (const char* preset : {"koch", "dragon", "sierpinski"}) {
        presets->setCurrentIndex(presets->findData(preset));
        QSignalSpy shown(&dialog, &RulesDialog::previewShown);
        ASSERT_TRUE(shown.wait(60000));
        dialog.findChild<QPushButton*>("write")->click();
    }
    EXPECT_EQ(proposals, (std::vector<std::string>{"kochova-krivka.txt", "dracia-krivka.txt",
                                                   "sierpinskeho-trojuholnik.txt"}));
}

} // namespace

namespace {

std::string accessibleText(QObject* object, QAccessible::Text kind = QAccessible::Name) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(kind).toStdString() : std::string("(none)");
}

// What a screen reader is told of each control, through Qt's accessibility.
TEST_F(WindowTells, EveryControlHasASlovakAccessibleName) {
    const std::vector<std::pair<QWidget*, std::string>> controls = {
        {form->dlzkaKroku, "dopredu: dĺžka kroku v pixeloch"},
        {form->uholDolava, "dolava: uhol otočenia vľavo v stupňoch"},
        {form->uholDoprava, "doprava: uhol otočenia vpravo v stupňoch"},
        {form->suradnicaX, "štart: x"},
        {form->suradnicaY, "štart: y"},
        {form->uhol, "štart: uhol"},
        {form->Image1, "Kresliaca plocha"},
        {form->kresli, "kresli"},
        {form->zavriet, "zavriet"},
        {form->nacitajSubor, "nacitaj subor"},
        {form->CheckBox1, "manuálne nastavenie"},
    };
    for (const auto& [widget, name] : controls)
        EXPECT_EQ(accessibleText(widget), name) << widget->objectName().toStdString();
    EXPECT_TRUE(has(accessibleText(form->Image1, QAccessible::Description), "ponuku"));

    RulesDialog dialog(form.get(), 1048, 660, QString::fromStdString(dir.path("")), services());
    // A list is named by the label it is related to, as screen readers on
    // this desktop read it; its own name is what it shows.
    for (const auto& [list, label] :
         {std::pair{"presets", "Predloha:"}, std::pair{"unit", "Jednotka:"}}) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(dialog.findChild<QComboBox*>(list));
        ASSERT_NE(a, nullptr);
        std::vector<std::string> labels;
        for (const auto& [other, relation] : a->relations(QAccessible::Label))
            labels.push_back(other->text(QAccessible::Name).toStdString());
        EXPECT_EQ(labels, std::vector<std::string>{label}) << list;
    }
    QWidget* preview = nullptr;
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (w->accessibleName() == "Ukážka obrázka") preview = w;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(accessibleText(preview), "Ukážka obrázka");
}

} // namespace

namespace {

// A message under a field moves no field.
TEST_F(WindowTells, TheRulesDialogStaysStillWhenAMessageAppears) {
    RulesDialog dialog(form.get(), 1048, 660, QString::fromStdString(dir.path("")), services());
    dialog.show();
    QSignalSpy shown(&dialog, &RulesDialog::previewShown);
    ASSERT_TRUE(shown.wait(60000));
    auto places = [&] {
        std::vector<QRect> r;
        for (const char* name : {"axiom", "rules", "turn", "depth", "unit", "segment", "fit"})
            r.push_back(dialog.findChild<QWidget*>(name)->geometry());
        r.push_back(dialog.geometry());
        return r;
    };
    const auto before = places();
    for (const auto& [name, text] :
         {std::pair{"axiom", ""}, std::pair{"turn", "x"}, std::pair{"segment", "-1"}}) {
        auto* edit = dialog.findChild<QLineEdit*>(name);
        const QString old = edit->text();
        if (std::string(name) == "segment") dialog.findChild<QCheckBox*>("fit")->setChecked(false);
        edit->setText(text);
        QApplication::processEvents();
        EXPECT_TRUE(dialog.findChild<QLabel*>(QString(name) + "Error")->isVisible()) << name;
        EXPECT_EQ(places(), before) << name;
        edit->setText(old);
        if (std::string(name) == "segment") dialog.findChild<QCheckBox*>("fit")->setChecked(true);
    }
}

} // namespace

namespace {

// Run again under QT_SCALE_FACTOR=1.5: lines of one width show one width on
// the screen, while the raster stays 1048 x 660.
TEST_F(WindowTells, AtAFractionalScaleLinesOfOneWidthLookOneWidth) {
    form->show();
    TImage& area = *form->Image1;
    const double scale = area.devicePixelRatioF();
    if (scale == std::floor(scale)) GTEST_SKIP() << "runs at a fractional scale factor";
    TCanvas& canvas = area.Canvas();
    for (int x = 100; x < 200; x += 7) {
        canvas.MoveTo(x, 100);
        canvas.LineTo(x, 300);
    }
    area.repaintChanged();
    EXPECT_EQ(area.picture().size(), QSize(1048, 660));
    const QImage view = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The ink of each line across one screen row: the same for every line.
    const int row = int(200 * scale);
    std::vector<double> inks;
    for (int x = 100; x < 200; x += 7) {
        double ink = 0;
        for (int d = int((x - 3) * scale); d <= int((x + 3) * scale); ++d)
            ink += (255 - qGray(view.pixel(d, row))) / 255.0;
        inks.push_back(ink);
    }
    for (double ink : inks)
        EXPECT_NEAR(ink, scale, 0.2) << "ink of each line, in screen pixels";
}

} // namespace

// A name that could turn, break or overrun a note stands in it isolated,
// written out and, when long, shortened in the middle, the whole in the tip.
TEST_F(WindowTells, AFileNameNeverTurnsBreaksOrOverrunsANote) {
    const std::string longName = std::string(230, 'a') + "koniec.txt";
    struct Case {
        std::string name, shown;
        bool shortened;
    };
    const std::vector<Case> cases = {
        {"\u202Etxt.exe", "\\u202Etxt.exe", false},
        {"dva\nriadky.txt", "dva\\nriadky.txt", false},
        {longName, std::string(29, 'a') + "…" + std::string(20, 'a') + "koniec.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        useFile("LLLL", c.name);
        click();
        EXPECT_TRUE(has(note(), "V súbore „" + isolated(c.shown) + "“ nie je žiadny príkaz F"))
            << note();
        EXPECT_FALSE(has(note(), "\n")) << note();
        EXPECT_FALSE(has(note(), "\u202E")) << note();
        EXPECT_EQ(form->Image1->noteTip(Corner::topLeft).toStdString(),
                  c.shortened ? isolated(c.name) : "");
        // One line of the note fits the area.
        EXPECT_LE(form->Image1->noteRect(Corner::topLeft).width(), form->Image1->width());
    }
}
