/*
 * Shows how far a pass has got in a dialog that show() builds and fills through update(). update()
 * uses the dialog unchecked, so it may be called only while shown() is true. The destructor closes
 * whatever is left.
 */
#include "mainwindow/PassProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

PassProgress::PassProgress(QWidget& window, std::function<void()> cancelled)
    : m_window(window), m_cancelled(std::move(cancelled)) {}

PassProgress::~PassProgress() {
    close();
}

bool PassProgress::shown() const {
    return !m_dialog.isNull();
}

QWidget* PassProgress::dialog() const {
    return m_dialog.data();
}

void PassProgress::show(const QString& label, double done, double total) {
    m_dialog = new QProgressDialog(&m_window);
    m_dialog->setWindowTitle("Kreslenie");
    m_dialog->setCancelButtonText("Zrušiť");
    // With both off, reaching 1000 neither resets nor hides the dialog; it stays until close().
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setMinimumWidth(360);
    connect(m_dialog.data(), &QProgressDialog::canceled, this, [this] { m_cancelled(); });
    update(label, done, total);
    m_dialog->show();
    if (QGuiApplication::platformName() != "offscreen") m_dialog->raise(); // no stacking there
    m_dialog->activateWindow();
}

void PassProgress::close() {
    // Deleting empties the QPointer, so shown() turns false and a repeated close() deletes null,
    // which does nothing.
    delete m_dialog.data();
}

// Each change repaints the progress window, so only changes are made.
void PassProgress::update(const QString& label, double done, double total) {
    if (m_dialog->labelText() != label) m_dialog->setLabelText(label);
    if (total < 0) {
        if (m_dialog->maximum() != 0) m_dialog->setRange(0, 0);
        return;
    }
    if (m_dialog->maximum() != 1000) m_dialog->setRange(0, 1000);
    // In thousandths: 300 of 1200 gives 250, done beyond total stays at 1000, and a zero total
    // gives 0 without dividing.
    const int value = total > 0 ? int(std::min(1000.0, 1000.0 * done / total)) : 0;
    if (m_dialog->value() != value) m_dialog->setValue(value);
}
