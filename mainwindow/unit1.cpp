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

    // The designed geometry is the client area's, at its designed place.
    setGeometry(5, 33, 1261, 715);
    // Labels and the check box fit their text, edits their font's height.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(CheckBox1)})
        w->adjustSize();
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
