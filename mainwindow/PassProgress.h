#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QProgressDialog;
class QWidget;

// The progress window of a pass, "Kreslenie", over the window: what is
// being done, and how much of it. "Zrušiť" calls cancelled. Not modal to
// Qt, so the main window's close box still reaches the pass.
class PassProgress : public QObject {
public:
    PassProgress(QWidget& window, std::function<void()> cancelled);
    ~PassProgress() override;

    bool shown() const;
    QWidget* dialog() const;
    // done of total, or a busy bar when total is negative (a pipe has no
    // size).
    void show(const QString& label, double done, double total);
    void update(const QString& label, double done, double total);
    void close();

private:
    QWidget& m_window;
    std::function<void()> m_cancelled;
    QPointer<QProgressDialog> m_dialog;
};
