// Keeping the picture: save, copy, print; opening by a drop; the marks on
// invalid manual fields; the scrolled window on a small screen.
#include "FormFixture.h"
#include "ShownNames.h"
#include "ToolRun.h"

#include "mainwindow/PassWatch.h"
#include "platform/Conversions.h"
#include "platform/DesignScroller.h"
#include "view/PicturePrint.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>

#include <QScrollBar>
#include <QUrl>
#include <cstdio>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PictureActions : public FormTest {
protected:
    // The save dialog answers with this path and filter; what it was
    // offered is kept.
    void answerSave(const std::string& path, bool svgFilter = false) {
        services().choosePicture = [this, path, svgFilter](QWidget*, const QString& proposed) {
            proposals.push_back(proposed.toStdString());
            return std::optional<PictureChoice>(
                PictureChoice{QString::fromStdString(path), svgFilter});
        };
    }
    // A small figure that the calibration closes at 0.06.
    void drawFigure() {
        useFile(example("vlocka-0.06.txt"), "vlocka.txt");
        click();
        ASSERT_TRUE(errors.empty());
    }
    std::vector<std::string> proposals;
};

TEST_F(PictureActions, MenuHoldsTheItemsInOrderWithTheirShortcuts) {
    // First what keeps the picture; then, for watching it draw, the pace,
    // the robot, the timeline, the zoom, the file; last, a figure from rules.
    struct Item {
        const char* text;
        QAction* action; // nullptr: a separator
        QKeySequence key;
        bool checkable;
        bool waits; // for a picture or a pass
    };
    const Item expected[] = {
        {"&Uložiť obrázok…", form->saveAction(), QKeySequence("Ctrl+S"), false, true},
        {"Uložiť &animáciu…", form->animationAction(), {}, false, true},
        {"&Kopírovať obrázok", form->copyAction(), QKeySequence("Ctrl+Shift+C"), false, true},
        {"&Tlačiť…", form->printAction(), QKeySequence("Ctrl+P"), false, true},
        {"", nullptr, {}, false, false},
        {"&Rýchlosť kreslenia", form->speedMenu()->menuAction(), {}, false, false},
        {"Ukázať ro&bota", form->showRobotAction(), {}, true, false},
        {"Časová o&s", form->timelineAction(), QKeySequence("Ctrl+T"), true, true},
        {"&Pôvodná veľkosť", form->originalSizeAction(), QKeySequence("Ctrl+0"), false, false},
        {"Prekresliť pri &zmene súboru", form->followFileAction(), {}, true, false},
        {"", nullptr, {}, false, false},
        {"&Obrázok z pravidiel…", form->rulesAction(), QKeySequence("Ctrl+L"), false, false},
    };
    const QList<QAction*> items = form->pictureMenu()->actions();
    ASSERT_EQ(items.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& e = expected[i];
        QAction* a = items[i];
        SCOPED_TRACE(e.text);
        EXPECT_EQ(a->text(), QString(e.text));
        if (!e.action) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_EQ(a, e.action);
        EXPECT_EQ(a->shortcut(), e.key);
        if (!e.key.isEmpty()) {
            EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
            EXPECT_TRUE(form->actions().contains(a)) << "the shortcut works in the whole window";
        }
        EXPECT_EQ(a->isCheckable(), e.checkable);
        EXPECT_FALSE(a->isChecked());
        EXPECT_EQ(a->isEnabled(), !e.waits) << "the picture's items wait for a picture";
    }
    QStringList speeds;
    for (QAction* a : form->speedMenu()->actions())
        speeds << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(speeds, QStringList({"&Okamžite*", "&Rýchlo", "&Stredne", "&Pomaly"}));
    EXPECT_EQ(form->Image1->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(form->Image1->toolTip().contains("Pravé tlačidlo"));
}

TEST_F(PictureActions, SavesThePngAndSvgThatRobotRenderWrites) {
    drawFigure();
    answerSave(dir.path("okno.png"));
    form->saveAction()->trigger();
    // Where it went, over the area (never in the picture), its folder in the tip.
    EXPECT_EQ(form->Image1->note(TImage::Corner::topLeft),
              QString::fromStdString("Uložené: " + isolated("okno.png")));
    EXPECT_EQ(form->Image1->noteTip(TImage::Corner::topLeft),
              QDir::toNativeSeparators(
                  QFileInfo(QString::fromStdString(dir.path("okno.png"))).absolutePath()));
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(
        proposals[0],
        QFileInfo(QString::fromStdString(dir.path("vlocka.png"))).absoluteFilePath().toStdString());
    answerSave(dir.path("okno.svg"));
    form->saveAction()->trigger();
    // No extension of its own: the SVG filter decides.
    answerSave(dir.path("filter"), true);
    form->saveAction()->trigger();
    EXPECT_EQ(form->Image1->note(TImage::Corner::topLeft),
              QString::fromStdString("Uložené: " + isolated("filter")));
    EXPECT_TRUE(messages.empty());

    const Outcome run =
        shell(dir, "$R vlocka.txt -o tool.png >/dev/null && $R vlocka.txt -o tool.svg >/dev/null");
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage saved(QString::fromStdString(dir.path("okno.png")));
    ASSERT_EQ(saved.size(), QSize(1048, 660));
    EXPECT_EQ(
        saved.convertToFormat(QImage::Format_RGB32),
        QImage(QString::fromStdString(dir.path("tool.png"))).convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(inkedPixels(saved).empty());
    EXPECT_EQ(readFile(dir.path("okno.svg")), readFile(dir.path("tool.svg")));
    EXPECT_EQ(readFile(dir.path("filter")), readFile(dir.path("tool.svg")));
    // A name of the one kind left, GIF: the picture alone, as robot-render
    // writes a one-frame GIF; a name of no kind takes the filter's.
    answerSave(dir.path("okno.gif"), true);
    form->saveAction()->trigger();
    const QImage gif(QString::fromStdString(dir.path("okno.gif")), "GIF");
    EXPECT_EQ(gif.convertToFormat(QImage::Format_RGB32),
              saved.convertToFormat(QImage::Format_RGB32));
    answerSave(dir.path("okno.jpg"));
    form->saveAction()->trigger();
    EXPECT_EQ(readFile(dir.path("okno.jpg")), readFile(dir.path("okno.png")));

    // And the SVG lies over the PNG, through a real SVG renderer.
    const Outcome overlay = shell(dir, "set -e\n" + svgOverPng("okno.png", "okno.svg"));
    ASSERT_EQ(overlay.status, 0) << overlay.err;
    EXPECT_EQ(overlay.out, "0 0\n");
}

// The SVG holds what was drawn since the area was last cleared, not before.
TEST_F(PictureActions, SvgHoldsOnlyTheLastPass) {
    drawFigure();
    useFile("", "empty.txt");
    click();
    answerSave(dir.path("empty.svg"));
    form->saveAction()->trigger();
    EXPECT_EQ(readFile(dir.path("empty.svg")).find("<polyline"), std::string::npos);
}

TEST_F(PictureActions, AFailedSaveShowsTheReasonAndKeepsTheOldFile) {
    drawFigure();
    // A folder that does not exist: the system's reason is shown.
    answerSave(dir.path("no/such/folder/x.png"));
    form->saveAction()->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Obrázok sa nepodarilo uložiť"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(std::strerror(ENOENT)), std::string::npos) << messages[0];

    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder; the suite reruns this as a user";
    const std::string folder = dir.path("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string old = folder + "/old.png";
    { std::ofstream(old, std::ios::binary) << "old bytes"; }
    ::chmod(old.c_str(), 0444);
    ::chmod(folder.c_str(), 0555);
    answerSave(old);
    form->saveAction()->trigger();
    ::chmod(folder.c_str(), 0755);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("Permission denied"), std::string::npos) << messages[1];
    EXPECT_EQ(readFile(old), "old bytes");
}

TEST_F(PictureActions, CopiesThePictureToTheClipboard) {
    drawFigure();
    QGuiApplication::clipboard()->clear();
    form->copyAction()->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), picture());
}

// Printed to a PDF file: the picture, centred in the printable area and as
// large as it allows, found again in the rasterised page.
TEST_F(PictureActions, PrintsThePictureCentredToAPdfFile) {
    drawFigure();
    const std::string pdf = dir.path("tlac.pdf");
    QRectF paint; // the printable area, in points
    services().choosePrinter = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        paint = printer.pageLayout().paintRect(QPageLayout::Point);
        return true;
    };
    form->printAction()->trigger();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    const Outcome run = shell(dir, "pdftoppm -r 288 -png -singlefile tlac.pdf page");
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage page = QImage(QString::fromStdString(dir.path("page.png")));
    ASSERT_FALSE(page.isNull());

    auto inkBox = [](const QImage& image) {
        QRect box;
        for (auto [x, y] : inkedPixels(image.convertToFormat(QImage::Format_RGB32)))
            box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect drawn = inkBox(picture());
    const double scale = std::min(paint.width() / 1048, paint.height() / 660);
    const QPointF origin(paint.x() + (paint.width() - 1048 * scale) / 2,
                         paint.y() + (paint.height() - 660 * scale) / 2);
    const QRectF expected(origin.x() + drawn.x() * scale, origin.y() + drawn.y() * scale,
                          drawn.width() * scale, drawn.height() * scale);
    // Rasterised at 4 pixels a point; within a point of the expected place.
    const QRect box = inkBox(page);
    const QRectF printed(box.x() / 4.0, box.y() / 4.0, box.width() / 4.0, box.height() / 4.0);
    EXPECT_NEAR(printed.left(), expected.left(), 1);
    EXPECT_NEAR(printed.top(), expected.top(), 1);
    EXPECT_NEAR(printed.right(), expected.right(), 1);
    EXPECT_NEAR(printed.bottom(), expected.bottom(), 1);
    // As large as the page allows: it touches two opposite margins.
    EXPECT_TRUE(std::abs(origin.x() - paint.x()) < 0.5 || std::abs(origin.y() - paint.y()) < 0.5);
}

// The area is wider than high: the page is turned so; and a drawing of
// lines is printed as lines, no picture in the PDF to blur when enlarged.
TEST_F(PictureActions, PrintsALandscapePageOfLines) {
    drawFigure();
    const std::string pdf = dir.path("tlac.pdf");
    services().choosePrinter = [&](QPrinter& printer, QWidget*) {
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    form->printAction()->trigger();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf)));
    const Outcome info = shell(dir, "pdfinfo tlac.pdf | grep '^Page size'");
    ASSERT_EQ(info.status, 0) << info.err;
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(info.out.c_str(), "Page size: %lf x %lf", &w, &h), 2) << info.out;
    EXPECT_GT(w, h);
    const Outcome images = shell(dir, "pdfimages -list tlac.pdf | tail -n +3 | wc -l");
    ASSERT_EQ(images.status, 0) << images.err;
    EXPECT_EQ(std::stoi(images.out), 0) << "an image in the PDF";
}

TEST_F(PictureActions, DisabledBeforeTheFirstPassAndIdleDuringOne) {
    bool asked = false;
    services().choosePicture = [&](QWidget*, const QString&) {
        asked = true;
        return std::optional<PictureChoice>();
    };
    services().choosePrinter = [&](QPrinter&, QWidget*) { return asked = true; };
    for (QAction* a : {form->saveAction(), form->copyAction(), form->printAction()}) {
        EXPECT_FALSE(a->isEnabled());
        a->trigger();
    }
    EXPECT_FALSE(asked);

    drawFigure();
    for (QAction* a : {form->saveAction(), form->copyAction(), form->printAction()})
        EXPECT_TRUE(a->isEnabled());
    // Asked for in the middle of the next pass, none of them acts.
    QGuiApplication::clipboard()->clear();
    bool triggered = false;
    services().stopPass = [&](int replay, std::uint64_t, qint64) {
        if (replay == 2 && !triggered) {
            triggered = true;
            for (QAction* a : {form->saveAction(), form->copyAction(), form->printAction()})
                a->trigger();
        }
        return false;
    };
    click();
    EXPECT_TRUE(triggered);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

// A drop as the desktop sends it: enter, then drop, with these addresses.
bool drop(QWidget& target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropped);
    QApplication::processEvents();
    return dropped.isAccepted();
}

TEST_F(PictureActions, ADroppedFileIsOpenedAndDrawnAndAnythingElseRefused) {
    const std::string file = dir.write("padnuty.txt", example("vlocka-0.06.txt"));
    const std::string other = dir.write("iny.txt", "FFFF");
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file));
    struct Refused {
        const char* name;
        QList<QUrl> urls;
    } refused[] = {
        {"two files", {url, QUrl::fromLocalFile(QString::fromStdString(other))}},
        {"a folder", {QUrl::fromLocalFile(QString::fromStdString(dir.path("")))}},
        {"not a local file", {QUrl("https://example.org/ZAda.txt")}},
        {"nothing", {}},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(drop(*form, r.urls)) << r.name;
        EXPECT_EQ(FILENAME, "ZAda.txt") << r.name;
        EXPECT_FALSE(form->Image1->hasCanvas()) << r.name;
    }
    EXPECT_TRUE(drop(*form, {url}));
    EXPECT_EQ(FILENAME, file);
    EXPECT_TRUE(errors.empty());
    const QImage dropped = picture().copy();
    useFile(example("vlocka-0.06.txt"), "kliknuty.txt");
    click();
    EXPECT_FALSE(inkedPixels(dropped).empty());
    EXPECT_EQ(dropped, picture()) << "a drop draws as a click does";
}

TEST_F(PictureActions, InvalidManualFieldsAreMarkedUntilTheirTextChanges) {
    const PointLocale point; // where "0,06" is no number
    useFile(repeat("F", 200));
    form->show();
    manual("krok", "0.06", "0,06");
    click();
    EXPECT_TRUE(inkedPixels(picture()).empty()) << "the pass stays silent and draws nothing";
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(messages.empty());
    for (QLineEdit* e : {form->dlzkaKroku, form->uholDoprava}) {
        EXPECT_TRUE(hasRed(e->grab().toImage())) << e->objectName().toStdString();
        EXPECT_NE(e->toolTip().indexOf("napríklad"), -1) << e->objectName().toStdString();
    }
    EXPECT_NE(form->dlzkaKroku->toolTip().indexOf("0.1"), -1);
    EXPECT_NE(form->uholDoprava->toolTip().indexOf("0.06"), -1);
    EXPECT_FALSE(hasRed(form->uholDolava->grab().toImage()));
    EXPECT_TRUE(form->uholDolava->toolTip().isEmpty());

    // A second invalid pass leaves one mark; a change of text removes it.
    click();
    form->dlzkaKroku->setText("0.1");
    EXPECT_FALSE(hasRed(form->dlzkaKroku->grab().toImage()));
    EXPECT_TRUE(form->dlzkaKroku->toolTip().isEmpty());
    EXPECT_TRUE(hasRed(form->uholDoprava->grab().toImage()));
    form->uholDoprava->setText("0.06");
    EXPECT_FALSE(hasRed(form->uholDoprava->grab().toImage()));
    click();
    EXPECT_FALSE(inkedPixels(picture()).empty());
}

TEST_F(PictureActions, InvalidFieldTipUnderACommaLocaleGivesBothSeparators) {
    const auto saved = DefaultFormatSettings;
    DefaultFormatSettings.DecimalSeparator = ",";
    useFile("FFFF");
    manual("0.1", "x", "0.06");
    click();
    EXPECT_NE(form->uholDolava->toolTip().indexOf("0,06"), -1);
    EXPECT_NE(form->uholDolava->toolTip().indexOf("0.06"), -1);
    DefaultFormatSettings = saved;
}

// Where a control stands in the window, as the user sees it.
QRect inWindow(QWidget* w, QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// On a 1024 x 768 screen the window fits, the picture shrunk beside the
// controls, nothing cut: the check box's text and the timeline's readout
// whole. Smaller than half the picture, the bars scroll the content.
TEST_F(PictureActions, ASmallWindowShrinksThePictureThenScrolls) {
    form->show();
    DesignScroller& scroller = *form->scroller();
    scroller.fitInto(QRect(0, 0, 1024, 768));
    EXPECT_LE(form->frameGeometry().width(), 1024);
    EXPECT_LE(form->frameGeometry().height(), 768);
    EXPECT_GE(form->frameGeometry().left(), 0);
    EXPECT_FALSE(scroller.horizontalBar()->isVisible());
    EXPECT_FALSE(scroller.verticalBar()->isVisible());
    EXPECT_LT(form->Image1->width(), 1048);
    EXPECT_EQ(form->Image1->Width(), 1048); // the raster's
    for (QWidget* w : std::initializer_list<QWidget*>{form->kresli, form->zavriet,
                                                      form->nacitajSubor, form->CheckBox1,
                                                      form->uhol, form->suradnicaY, form->Label1})
        EXPECT_TRUE(form->rect().contains(inWindow(w, form.get())))
            << w->objectName().toStdString();
    EXPECT_GE(form->CheckBox1->width(), form->CheckBox1->sizeHint().width());
    EXPECT_GT(form->CheckBox1->x(), form->Image1->geometry().right());
    QLabel* readout = drawAndShowReadout();
    ASSERT_NE(readout, nullptr);
    EXPECT_GE(readout->width(), readout->sizeHint().width());
    EXPECT_TRUE(form->rect().contains(inWindow(readout, form.get())));
    form->timelineAction()->trigger();

    // At half the picture's size the content stops shrinking and scrolls.
    form->resize(600, 300);
    EXPECT_EQ(form->Image1->size(), QSize(524, 330));
    EXPECT_TRUE(scroller.horizontalBar()->isVisible());
    EXPECT_TRUE(scroller.verticalBar()->isVisible());
    const QPoint kresliFromZavriet = inWindow(form->kresli, form.get()).topLeft() -
                                     inWindow(form->zavriet, form.get()).topLeft();
    scroller.horizontalBar()->setValue(scroller.horizontalBar()->maximum());
    scroller.verticalBar()->setValue(scroller.verticalBar()->maximum());
    // zavriet is reached, and nothing moved against anything else.
    const QRect reached = inWindow(form->zavriet, form.get());
    EXPECT_TRUE(
        QRect(0, 0, scroller.verticalBar()->x(), scroller.horizontalBar()->y()).contains(reached));
    EXPECT_EQ(inWindow(form->kresli, form.get()).topLeft() - reached.topLeft(), kresliFromZavriet);
    EXPECT_EQ(form->Image1->parentWidget(), form.get());

    // Focus brings a control into view.
    form->zavriet->setFocus();
    form->kresli->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(QRect(0, 0, scroller.verticalBar()->x(), scroller.horizontalBar()->y())
                    .contains(inWindow(form->kresli, form.get())));

    // Back at the designed size: no bars, everything at its designed place.
    form->resize(1261, 715);
    EXPECT_FALSE(scroller.horizontalBar()->isVisible());
    EXPECT_FALSE(scroller.verticalBar()->isVisible());
    EXPECT_EQ(inWindow(form->kresli, form.get()), QRect(1165, 16, 75, 25));
    EXPECT_EQ(form->Image1->geometry(), QRect(32, 28, 1048, 660));
}

} // namespace
