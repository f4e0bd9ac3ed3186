#pragma once

#include <QPrintDialog>
#include <QTemporaryDir>

class QImage;
class QPrinter;
class QWidget;
class SvgLines;

// Paints the picture centred on the printer's page, as large as its
// printable area allows, with its aspect kept and its pixels unsmoothed;
// given the lines that make the whole picture, as those lines, which stay
// sharp however large the page. False when the printer could not be
// started or finished.
bool printPicture(QPrinter& printer, const QImage& picture, const SvgLines* lines = nullptr);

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
