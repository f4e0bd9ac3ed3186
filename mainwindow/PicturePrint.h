#pragma once

#include <QPrintDialog>
#include <QTemporaryDir>

#include <functional>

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

// The print dialog on the printer: true when the user chose to print.
bool choosePrinter(QPrinter& printer, QWidget* parent);

// Tests set up the printer (a PDF file, say) instead of a person answering
// the dialog; an empty function restores the dialog.
using PrinterChooser = std::function<bool(QPrinter& printer)>;
void setPrinterChooser(PrinterChooser chooser);
