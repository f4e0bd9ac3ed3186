#include "FormFixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QProcess>

namespace {

using WindowTest = FormTest;

TEST_F(WindowTest, OpensAsDesigned) {
    EXPECT_EQ(form->windowTitle(), "Form1");
    EXPECT_EQ(form->geometry(), QRect(5, 33, 1261, 715));
    EXPECT_EQ(form->Image1->geometry(), QRect(32, 28, 1048, 660));
    struct Control {
        QWidget* widget;
        QRect place;
        QString text;
    } controls[] = {
        {form->zavriet, {1165, 663, 75, 25}, "zavriet"},
        {form->kresli, {1165, 16, 75, 25}, "kresli"},
        {form->nacitajSubor, {1137, 605, 103, 25}, "nacitaj subor"},
        {form->dlzkaKroku, {1200, 120, 32, 27}, "0.1"},
        {form->uholDolava, {1200, 160, 32, 27}, "1"},
        {form->uholDoprava, {1201, 200, 31, 27}, "1"},
        {form->suradnicaX, {1152, 272, 40, 27}, "x"},
        {form->suradnicaY, {1200, 272, 32, 27}, "y"},
        {form->uhol, {1184, 312, 48, 27}, "uhol"},
        {form->CheckBox1, {1096, 88, 163, 20}, "manuálne nastavenie"},
        {form->Label1, {1120, 129, 54, 18}, "dopredu"},
        {form->Label2, {1120, 169, 45, 18}, "dolava"},
        {form->Label3, {1120, 209, 54, 18}, "doprava"},
        {form->Label4, {1104, 281, 31, 18}, "start"},
    };
    for (const Control& c : controls) {
        // Every control stands at its designed place; labels, edits and the
        // check box may fit their size to their text.
        EXPECT_EQ(c.widget->pos(), c.place.topLeft()) << c.text.toStdString();
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c.widget))
            text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(c.widget))
            text = e->text();
        else if (auto* l = qobject_cast<QLabel*>(c.widget))
            text = l->text();
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(form->zavriet->size(), QSize(75, 25));
    EXPECT_EQ(form->nacitajSubor->size(), QSize(103, 25));
    EXPECT_EQ(form->dlzkaKroku->width(), 32);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(FILENAME, "ZAda.txt");
}

TEST_F(WindowTest, TabOrderAndFocusAreTheDesignedOnes) {
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->kresli);
    const std::vector<QWidget*> order = {
        form->zavriet,     form->kresli,     form->nacitajSubor, form->dlzkaKroku, form->uholDolava,
        form->uholDoprava, form->suradnicaX, form->suradnicaY,   form->uhol,       form->CheckBox1};
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(order[i]->nextInFocusChain(), order[i + 1]) << i;
}

// A larger window shows the picture larger, smoothly; the raster, and all
// that is saved, stays the designed size, and the controls keep their place
// beside the area's edges. Back at the designed size all is as designed.
TEST_F(WindowTest, ALargerWindowShowsThePictureLargerAndKeepsItsRaster) {
    form->show();
    const QFont designedFont = form->kresli->font();
    form->resize(2 * 1261, 2 * 715); // the whole design twice as large
    EXPECT_EQ(form->Image1->geometry(), QRect(2 * 32, 2 * 28, 2 * 1048, 2 * 660));
    EXPECT_EQ(form->kresli->geometry(), QRect(2 * 1165, 2 * 16, 2 * 75, 2 * 25));
    EXPECT_EQ(form->CheckBox1->pos(), QPoint(2 * 1096, 2 * 88));
    EXPECT_EQ(form->zavriet->pos(), QPoint(2 * 1165, 2 * 663));
    // Their text twice as large too, read from as far as the picture.
    for (QWidget* control :
         {static_cast<QWidget*>(form->kresli), static_cast<QWidget*>(form->Label1),
          static_cast<QWidget*>(form->dlzkaKroku)})
        EXPECT_NEAR(QFontInfo(control->font()).pointSizeF(),
                    2 * QFontInfo(designedFont).pointSizeF(), 0.6);
    EXPECT_FALSE(form->Image1->hasCanvas()); // no picture before the first pass
    // The area a robot draws on is the raster, its centre where it was.
    EXPECT_EQ(form->Image1->Width(), 1048);
    EXPECT_EQ(form->Image1->Height(), 660);

    useFile(repeat("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFR", 4));
    manual("1", "90", "90");
    click();
    const QImage raster = picture();
    ASSERT_EQ(raster.size(), QSize(1048, 660));
    const auto inked = inkedPixels(raster);
    ASSERT_EQ(inked.size(), 4u * 61);
    const QImage view = form->Image1->grab().toImage();
    ASSERT_EQ(view.size(), QSize(2 * 1048, 2 * 660));
    for (const auto& [x, y] : inked)
        for (const QPoint at : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y + 1)})
            EXPECT_LT(qGray(view.pixel(at)), 160) << x << "," << y;
    // Away from every line and note the view is white, to its edges.
    auto nearInk = [&](int x, int y) {
        for (const TImage::Corner corner : {TImage::Corner::topLeft, TImage::Corner::bottomLeft})
            if (form->Image1->noteRect(corner).adjusted(-1, -1, 1, 1).contains(x, y)) return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inked.count({x / 2 + dx, y / 2 + dy})) return true;
        return false;
    };
    int white = 0;
    for (int y = 0; y < view.height(); y += 7)
        for (int x = 0; x < view.width(); x += 7)
            if (!nearInk(x, y)) {
                EXPECT_EQ(view.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
                ++white;
            }
    EXPECT_GT(white, 50000);

    form->resize(1261, 715);
    EXPECT_EQ(form->Image1->geometry(), QRect(32, 28, 1048, 660));
    EXPECT_EQ(form->kresli->geometry(), QRect(1165, 16, 75, 25));
    EXPECT_EQ(form->zavriet->pos(), QPoint(1165, 663));
    EXPECT_EQ(form->kresli->font(), designedFont);
    form->Image1->setNote(TImage::Corner::topLeft, "");
    form->Image1->setNote(TImage::Corner::bottomLeft, "");
    EXPECT_EQ(form->Image1->grab().toImage().convertToFormat(raster.format()), raster);
}

// On a full-HD projector the readout and the notes are large enough to read
// from the back of the room, and nothing of the readout is cut.
TEST_F(WindowTest, OnAProjectorTheReadoutAndNotesAreLarge) {
    form->show();
    form->resize(1920, 1050);
    EXPECT_GT(form->Image1->viewScale(), 1.45);
    // The controls' text as large as the view's, the angles' too.
    EXPECT_GE(QFontInfo(form->kresli->font()).pixelSize(), 16);
    EXPECT_GE(QFontInfo(form->uholDolava->font()).pixelSize(), 12);
    QLabel* readout = drawAndShowReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_GE(QFontInfo(readout->font()).pixelSize(), 16);
    EXPECT_GE(readout->width(), readout->sizeHint().width());
    const QWidget* bar = form->Image1->findChild<QWidget*>("timeline");
    EXPECT_EQ(bar->geometry().bottom(), form->Image1->height() - 1);
    EXPECT_EQ(bar->width(), form->Image1->width());
    // One line of a note, above the bar.
    const QRect note = form->Image1->noteRect(TImage::Corner::bottomLeft);
    ASSERT_FALSE(note.isEmpty());
    EXPECT_GE(note.height(), 16 + 2 * 5);
    EXPECT_LT(note.bottom(), bar->y());
}

TEST_F(WindowTest, ChoosingAFileShowsItsPathAndCancellingRestoresTheDefault) {
    const std::string chosen = dir.write("kôň.txt", "F");
    services().chooseFile = [&](QWidget*, const QString&) {
        return std::optional(QString::fromStdString(chosen));
    };
    form->nacitajSubor->click();
    EXPECT_EQ(FILENAME, chosen);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], chosen);
    EXPECT_EQ(messageTitles[0], "window_tests");

    EXPECT_EQ(form->Image1->note(TImage::Corner::topLeft), "");
    services().chooseFile = [](QWidget*, const QString&) { return std::nullopt; };
    form->nacitajSubor->click();
    EXPECT_EQ(FILENAME, "ZAda.txt");
    EXPECT_EQ(messages.size(), 1u);
    // The picture stays: a note says which file the next click draws, and
    // promises it only where it is.
    struct Restore {
        QString folder = QDir::currentPath();
        ~Restore() { QDir::setCurrent(folder); }
    } restore;
    QDir::setCurrent(QString::fromStdString(dir.path("")));
    form->nacitajSubor->click();
    const QString missing = form->Image1->note(TImage::Corner::topLeft);
    EXPECT_NE(missing.indexOf("„ZAda.txt“, ktorý kresli vtedy kreslí, v priečinku"), -1)
        << missing.toStdString();
    EXPECT_EQ(missing.indexOf("kresli teraz nakreslí"), -1);
    dir.write("ZAda.txt", "F");
    form->nacitajSubor->click();
    EXPECT_EQ(form->Image1->note(TImage::Corner::topLeft),
              QString("Súbor nebol vybraný: kresli teraz nakreslí súbor „ZAda.txt“."));
}

TEST_F(WindowTest, ZavrietClosesTheWindow) {
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->isVisible());
    form->zavriet->click();
    EXPECT_FALSE(form->isVisible());
}

// Without a display the window says in one line what it needs, and ends.
TEST(WindowStart, WithoutADisplayItSaysSoAndEnds) {
    for (const char* display : {"", ":97"}) {
        SCOPED_TRACE(display);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        if (*display)
            env.insert("DISPLAY", display);
        else
            env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(ROBOT, {});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(p.readAllStandardError().toStdString(),
                  "robot: the window needs a desktop, and no display could be opened; "
                  "robot-render draws command files without one\n");
    }
}

} // namespace
