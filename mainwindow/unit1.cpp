#include "mainwindow/unit1.h"

#include "mainwindow/DrawingPass.h"
#include "mainwindow/PassWatch.h"
#include "platform/Image.h"
#include "ui_Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

TForm1* Form1 = nullptr;
std::string FILENAME;

namespace {
// The pass reads and writes the window's own fields.
class FormFields : public PassFields {
public:
    explicit FormFields(TForm1& form) : m_form(form) {}
    std::string text(PassField field) const override { return edit(field)->text().toStdString(); }
    void setText(PassField field, const std::string& text) override {
        edit(field)->setText(QString::fromStdString(text));
    }
    bool manual() const override { return m_form.CheckBox1->isChecked(); }

private:
    QLineEdit* edit(PassField field) const {
        switch (field) {
        case PassField::suradnicaX:
            return m_form.suradnicaX;
        case PassField::suradnicaY:
            return m_form.suradnicaY;
        case PassField::uhol:
            return m_form.uhol;
        case PassField::dlzkaKroku:
            return m_form.dlzkaKroku;
        case PassField::uholDolava:
            return m_form.uholDolava;
        case PassField::uholDoprava:
            break;
        }
        return m_form.uholDoprava;
    }
    TForm1& m_form;
};

// What a line edit leaves for its text, as it works it out when it paints:
// the style's contents rectangle, less the text margins and its own 2 pixels
// a side, less one pixel and the cursor's.
int roomForText(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect r = edit->style()
                        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                        .marginsRemoved(edit->textMargins());
    return r.width() - 2 * 2 - 2;
}

// The designed edits are narrow for today's fonts. Where the widest text
// the program itself puts in an edit does not fit, the edit first gives up
// its inner margin of 2 pixels a side, then takes a font just small enough.
void fitText(QLineEdit* edit, const QStringList& texts) {
    QFont font = edit->font();
    auto widest = [&] {
        const QFontMetrics metrics(font);
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, metrics.horizontalAdvance(t));
        return w;
    };
    if (widest() <= roomForText(edit)) return;
    edit->setTextMargins(-2, 0, -2, 0);
    while (widest() > roomForText(edit) && font.pointSizeF() > 5)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    if (font != edit->font()) edit->setFont(font);
}

// The busy cursor for the length of a pass, restored however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent), m_ui(std::make_unique<Ui::TForm1>()) {
    m_ui->setupUi(this);
    CheckBox1 = m_ui->CheckBox1;
    dlzkaKroku = m_ui->dlzkaKroku;
    Label4 = m_ui->Label4;
    suradnicaX = m_ui->suradnicaX;
    suradnicaY = m_ui->suradnicaY;
    uhol = m_ui->uhol;
    Label1 = m_ui->Label1;
    Label2 = m_ui->Label2;
    Label3 = m_ui->Label3;
    uholDolava = m_ui->uholDolava;
    uholDoprava = m_ui->uholDoprava;
    zavriet = m_ui->zavriet;
    kresli = m_ui->kresli;
    nacitajSubor = m_ui->nacitajSubor;
    Image1 = m_ui->Image1;
    OpenDialog1 = std::make_unique<TOpenDialog>(this);

    // The designed size is the client area's; the designed place is the
    // outer frame's, as a window manager places a window.
    resize(1261, 715);
    move(5, 33);
    // Labels and the check box fit their text, edits their font's height.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(CheckBox1)})
        w->adjustSize();
    // Every angle the calibration may write, with a point or a comma.
    QStringList angles{"1"};
    for (int i = 50; i <= 80; ++i)
        for (const char* separator : {".", ","})
            angles << QString::number(i / 1000.0, 'g', 3).replace(".", separator);
    fitText(dlzkaKroku, {"0.1", "0,1"});
    fitText(uholDolava, angles);
    fitText(uholDoprava, angles);
    fitText(suradnicaX, {"x", "524"});
    fitText(suradnicaY, {"y", "330"});
    fitText(uhol, {"uhol", "0"});
    for (QLineEdit* e : {dlzkaKroku, uholDolava, uholDoprava, suradnicaX, suradnicaY, uhol})
        e->resize(e->width(), std::max(e->height(), e->sizeHint().height()));
    kresli->setFocus();

    auto handle = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this,
                [this, button, handler] { Application->guard([&] { (this->*handler)(button); }); });
    };
    handle(kresli, &TForm1::kresliClick);
    handle(zavriet, &TForm1::zavrietClick);
    handle(nacitajSubor, &TForm1::nacitajSuborClick);

    Application->guard([this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(QObject*) {
    FILENAME = "ZAda.txt";
}

void TForm1::kresliClick(QObject*) {
    BusyCursor busy;
    FormFields fields(*this);
    PassWatch watch(*this, *Image1, fields.manual());
    // However the pass ends, the window forgets it; a close asked for
    // meanwhile follows once the click is over.
    struct Watching {
        TForm1& form;
        PassWatch& watch;
        ~Watching() {
            form.m_watch = nullptr;
            if (watch.closeRequested())
                QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        }
    } watching{*this, watch};
    m_watch = &watch;
    try {
        drawingPass(fields, *Image1, FILENAME);
    } catch (const PassCancelled&) {
        watch.cancelled(); // stopped by the user: no error to report
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_watch) {
        m_watch->requestClose();
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

void TForm1::zavrietClick(QObject*) {
    close();
}

void TForm1::nacitajSuborClick(QObject*) {
    FILENAME.clear();
    if (OpenDialog1->Execute()) {
        FILENAME = OpenDialog1->FileName.toStdString();
        ShowMessage(OpenDialog1->FileName);
    }
    if (FILENAME.empty()) FILENAME = "ZAda.txt";
}
