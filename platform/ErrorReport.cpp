#include "platform/ErrorReport.h"

#include "platform/Forms.h"
#include "platform/MessageBox.h"

#include <QApplication>

namespace {
ErrorBox& errorBox() {
    static ErrorBox box;
    return box;
}

ErrorAnswer showErrorBox(const QString& title, const QString& text) {
    TMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? ErrorAnswer::Ok : ErrorAnswer::Cancel;
}

bool reporting = false;
} // namespace

QString errorReportText(const QString& message) {
    QString text = message;
    if (!text.isEmpty() && !text.endsWith('.')) text += '.';
    return text +
           "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

void reportError(const QString& message) {
    if (reporting) Halt(1);
    reporting = true;
    const QString title = Application ? Application->Title() : QString();
    const QString text = errorReportText(message);
    ErrorAnswer answer = ErrorAnswer::Cancel;
    try {
        answer = errorBox() ? errorBox()(title, text) : showErrorBox(title, text);
    } catch (...) {
        Halt(1);
    }
    reporting = false;
    if (answer != ErrorAnswer::Ok) Halt(1);
}

void setErrorBox(ErrorBox box) {
    errorBox() = std::move(box);
}
