/*
 * Turns an error message into a modal question and acts on the answer. reportError builds the text
 * with errorReportText and passes it to the ErrorBox, by default showErrorBox, then either returns
 * or halts the program. The reporting flag is true only while the box is being answered.
 */
#include "platform/ErrorReport.h"

#include "platform/Forms.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>

namespace {
// One report at a time in the whole program: an error in the report itself
// cannot be reported.
bool reporting = false;
} // namespace

ErrorAnswer showErrorBox(const QString& title, const QString& text) {
    TMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    // Escape, or closing the box, therefore counts as Cancel, which makes reportError end the
    // program.
    box.setEscapeButton(QMessageBox::Cancel);
    // The buttons its text names, in every language.
    box.button(QMessageBox::Ok)->setText("OK");
    box.button(QMessageBox::Cancel)->setText("Cancel");
    return box.exec() == QMessageBox::Ok ? ErrorAnswer::Ok : ErrorAnswer::Cancel;
}

QString errorReportText(const QString& message) {
    QString text = message;
    // A message that already ends in a full stop keeps it, and an empty one gets none.
    if (!text.isEmpty() && !text.endsWith('.')) text += '.';
    return text +
           "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

void reportError(const QString& message, const ErrorBox& box) {
    if (reporting) Halt(1);
    reporting = true;
    const QString title = Application ? Application->Title() : QString();
    const QString text = errorReportText(message);
    ErrorAnswer answer = ErrorAnswer::Cancel;
    try {
        answer = box(title, text);
    } catch (...) {
        Halt(1);
    }
    reporting = false;
    if (answer != ErrorAnswer::Ok) Halt(1);
}
