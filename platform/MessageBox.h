#pragma once

#include <QMessageBox>

// The program's message and error boxes. Ctrl+C copies the title, the text
// and the buttons to the clipboard, as users of other desktops expect.
class TMessageBox : public QMessageBox {
    Q_OBJECT
public:
    TMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
