/*
 * Catches the platform's copy shortcut in the box and puts a plain-text rendering of it on the
 * clipboard, its parts set apart by dashed lines; other keys go on to QMessageBox.
 */
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

TMessageBox::TMessageBox(Icon icon, const QString& title, const QString& text,
                         StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent) {}

void TMessageBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        const QString line = "---------------------------\n";
        QString buttonTexts;
        // text() returns a copy, so taking out the '&' leaves the button's own shortcut letter
        // alone.
        for (QAbstractButton* b : buttons())
            buttonTexts += b->text().remove('&') + "   ";
        QGuiApplication::clipboard()->setText(line + windowTitle() + "\n" + line + text() + "\n" +
                                              line + buttonTexts + "\n" + line);
        return;
    }
    QMessageBox::keyPressEvent(event);
}
