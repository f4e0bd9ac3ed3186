#pragma once

#include "lsystem/LSystem.h"
#include "lsystem/Outline.h"

#include <QDialog>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class BackgroundWrite;
class FigurePreview;
class PreviewWorker;
struct RulesReading;
struct Services;

// "Obrázok z pravidiel": a figure from L-system rules, a preset's or the
// user's own, previewed as it is typed, then written as a command file.
class RulesDialog : public QDialog {
    Q_OBJECT
public:
    // The preview is computed by worker, or by a worker of the dialog's own.
    // The save dialog, the warning and the write gate are the services',
    // which outlive the dialog.
    RulesDialog(QWidget* parent, int areaWidth, int areaHeight, const QString& folder,
                const Services& services, PreviewWorker* worker = nullptr);
    ~RulesDialog() override;
    // The command file the window draws, which the dialog never writes
    // over, whatever name leads to it.
    void neverOver(std::string commandFile) { m_commandFile = std::move(commandFile); }

    // During a write this (the close box, the window closing) stops the
    // write first, then closes the dialog as cancelled; Escape, like
    // "Zrušiť" of the progress window, stops the write alone.
    void reject() override;

    // The system the fields describe, or nullopt while one of them is bad.
    std::optional<lsystem::Description> description() const;
    // The command file written, once the dialog was accepted.
    QString writtenFile() const { return m_written; }
    // With "Vycentrovať": the start that centres the figure's box in the
    // area, which the window's start fields then hold.
    std::optional<QPoint> centredStart() const;

    // What the preview shows now: its path (null while there is none) and
    // the text under it.
    std::shared_ptr<const lsystem::Outline> outline() const { return m_outline; }
    QString reportText() const;

signals:
    // The preview's picture and figures are up to date with the fields.
    void previewShown();
    // So is the angle the automatic mode chooses.
    void angleShown();

private:
    RulesReading read() const;
    void build();
    void choosePreset(int index);
    void fieldsChanged();
    void showPreview(int generation, std::shared_ptr<const lsystem::Outline> outline);
    void showAngle(int generation, double angle);
    void showFigureError(int generation, lsystem::BadInput::Reason reason, const QString& text);
    void updateReport();
    void writeAndDraw();
    bool write(const QString& path, const lsystem::Description& d);

    int m_areaWidth, m_areaHeight;
    const Services& m_services;
    QString m_folder;
    std::string m_commandFile;
    QComboBox* m_presets = nullptr;
    QLineEdit* m_axiom = nullptr;
    QPlainTextEdit* m_rules = nullptr;
    QLineEdit* m_turn = nullptr;
    QSpinBox* m_depth = nullptr;
    QComboBox* m_unit = nullptr;
    QLineEdit* m_segment = nullptr;
    QCheckBox* m_fit = nullptr;
    QCheckBox* m_return = nullptr;
    QCheckBox* m_centre = nullptr;
    QLabel *m_axiomError, *m_rulesError, *m_turnError, *m_depthError, *m_unitError, *m_segmentError;
    FigurePreview* m_preview = nullptr;
    QLabel* m_report = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_writeButton = nullptr;

    bool m_filling = false;
    int m_generation = 0;
    std::shared_ptr<const lsystem::Outline> m_outline;
    std::optional<double> m_angle;
    std::optional<lsystem::Description> m_submitted; // what the preview shows
    QString m_written;
    std::unique_ptr<PreviewWorker> m_ownWorker;
    PreviewWorker* m_worker = nullptr;
    BackgroundWrite* m_write = nullptr; // while a file is written
    bool m_rejectAfterWrite = false;
    bool m_closing = false; // rejected, or being rejected once its write stops
};
