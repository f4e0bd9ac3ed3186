#pragma once

#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class PassWatch;
class QCloseEvent;
class TImage;
namespace Ui {
class TForm1;
}

// The program's only window: the drawing area, the fields for the step,
// the angles and the start, and the buttons.
class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QCheckBox* CheckBox1;
    QLineEdit* dlzkaKroku;
    QLabel* Label4;
    QLineEdit* suradnicaX;
    QLineEdit* suradnicaY;
    QLineEdit* uhol;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* uholDolava;
    QLineEdit* uholDoprava;
    QPushButton* zavriet;
    QPushButton* kresli;
    QPushButton* nacitajSubor;
    TImage* Image1;
    std::unique_ptr<TOpenDialog> OpenDialog1;

    void FormCreate(QObject* Sender);
    void kresliClick(QObject* Sender);
    void zavrietClick(QObject* Sender);
    void nacitajSuborClick(QObject* Sender);

protected:
    // During a pass the close box stops it, and the window closes after.
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TForm1> m_ui;
    PassWatch* m_watch = nullptr; // while a pass runs
};

extern TForm1* Form1;
// The command file the next pass reads (UTF-8).
extern std::string FILENAME;
