#pragma once

#include <QPrintDialog>
#include <QTemporaryDir>

class QImage;
class QPrinter;
class QWidget;

// Paints the picture centred on the printer's page, as large as its
// printable area allows, with its aspect kept and its pixels unsmoothed.
// False when the printer could not be started or finished.
bool printPicture(QPrinter& printer, const QImage& picture);

// Qt's print dialog, which never waits for a pipe it is to print into.
class PrintDialog : public QPrintDialog {
public:
    PrintDialog(QPrinter* printer, QWidget* parent);
    void accept() override;

private:
    void divertPipe();
    QTemporaryDir m_scratch;
    QString m_asked; // the pipe to print into, while the dialog tries another file
};
