#include "platform/Dialogs.h"

#include "platform/Forms.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryFile>

namespace {
const QString pngFilter = "PNG (*.png)";
const QString svgFilter = "SVG (*.svg)";

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    // Parented to the active window; with none active the parent is null.
    TMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
} // namespace

QString boxTitle() {
    // Gives an empty title while there is no Application object.
    return Application ? Application->Title() : QString();
}

void showInformationBox(const QString& title, const QString& text) {
    showBox(QMessageBox::Information, title, text);
}

void showWarningBox(const QString& title, const QString& text) {
    showBox(QMessageBox::Warning, title, text);
}

// Execute calls the chooser without a check, so it must hold a function. It gets the parent and
// the last folder and answers with a path, or with nullopt for a cancelled choice.
TOpenDialog::TOpenDialog(QWidget* parent, Chooser chooser)
    : m_parent(parent), m_chooser(std::move(chooser)) {}

TOpenDialog::~TOpenDialog() = default;

std::optional<QString> TOpenDialog::askForExistingFile(QWidget* parent, const QString& folder) {
    // Qt's own dialog looks and answers the same on every desktop.
    QFileDialog dialog(parent, "Open existing file", folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().first();
    return std::nullopt;
}

bool TOpenDialog::Execute() {
    const std::optional<QString> chosen = m_chooser(m_parent, m_folder);
    // A cancelled or empty choice leaves FileName and the remembered folder as they were.
    if (!chosen || chosen->isEmpty()) return false;
    FileName = QFileInfo(*chosen).absoluteFilePath();
    // The next Execute starts in the folder of this file.
    m_folder = QFileInfo(FileName).absolutePath();
    return true;
}

namespace {
// Qt's own save dialog, on the proposed file, naming files by the first
// filter's suffix when they have none.
void prepareSave(QFileDialog& dialog, const QStringList& filters, const QString& suffix,
                 const QString& proposed) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    // Folder and name are set apart; a proposed path without a folder resolves against the current
    // directory.
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
    dialog.selectFile(QFileInfo(proposed).fileName());
}

bool accepted(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}
} // namespace

std::optional<PictureChoice> choosePictureFile(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent, "Uložiť obrázok");
    prepareSave(dialog, {pngFilter, svgFilter}, "png", proposed);
    // Keeps the suffix added to a bare name in step with the chosen filter. Capturing the dialog
    // by reference holds because the connection ends with the dialog.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        dialog.setDefaultSuffix(f == svgFilter ? "svg" : "png");
    });
    if (!accepted(dialog)) return std::nullopt;
    // The filter decides the format, not the name: "a.png" typed under the SVG filter is still
    // reported as SVG.
    return PictureChoice{dialog.selectedFiles().first(), dialog.selectedNameFilter() == svgFilter};
}

QString folderToSaveIn(const QString& preferred, QStandardPaths::StandardLocation kind) {
    // Tried, not judged by its permissions: root may write where the file
    // system takes no file, as in /proc.
    const QFileInfo folder(preferred);
    if (folder.isDir()) {
        // The X's are replaced to make a name not yet in use, and the file is removed again when
        // trial goes out of scope, on the return too.
        QTemporaryFile trial(QDir(preferred).filePath(".robot-XXXXXX"));
        if (trial.open()) return folder.absoluteFilePath();
    }
    const QString own = QStandardPaths::writableLocation(kind);
    // This folder must exist but is not tried by writing; the home directory is the last resort
    // and is returned unchecked.
    if (!own.isEmpty() && QFileInfo(own).isDir()) return own;
    return QDir::homePath();
}

QString plainFileName(const QString& name) {
    QString plain;
    bool gap = false;
    // Decomposition splits an accented letter into its base letter and a mark: "Čistý kruh 2"
    // becomes "cisty-kruh-2". A letter that has no such parts, like "ł", counts as a gap. The
    // result is empty when nothing can be kept.
    for (const QChar c : name.normalized(QString::NormalizationForm_KD)) {
        // Skipped without opening a gap, or every accent would put a hyphen into its word.
        if (c.isMark()) continue;
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            // A gap is written only once another character follows, so hyphens never stand at
            // either end or in pairs.
            if (gap && !plain.isEmpty()) plain += '-';
            plain += c.toLower();
            gap = false;
        } else {
            gap = true;
        }
    }
    return plain;
}

namespace {
// Seconds typed with a point or with the user's separator: both are the
// decimal mark, as in the window's fields.
class SecondsBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    // Works on a copy and hands it back only when the text is acceptable or could still become so;
    // refused text is left as typed.
    QValidator::State validate(QString& text, int& pos) const override {
        QString local = withLocalMark(text);
        const QValidator::State state = QDoubleSpinBox::validate(local, pos);
        if (state != QValidator::Invalid) text = local;
        return state;
    }
    double valueFromText(const QString& text) const override {
        // Converted here as well, so the value does not depend on validate having rewritten the
        // text first.
        return QDoubleSpinBox::valueFromText(withLocalMark(text));
    }

private:
    QString withLocalMark(QString text) const {
        const QString mark = locale().decimalPoint();
        // Every point is taken as the decimal mark: where the locale uses a comma, "1.5" is read
        // as one and a half.
        if (mark != ".") text.replace('.', mark);
        return text;
    }
};
} // namespace

std::optional<AnimationChoice> chooseAnimationFile(QWidget* parent, const QString& proposed,
                                                   double seconds) {
    QFileDialog dialog(parent, "Uložiť animáciu");
    prepareSave(dialog, {"Animácia GIF (*.gif)"}, "gif", proposed);
    // The length under Qt's own fields, in a row of the dialog's grid.
    auto* length = new SecondsBox(&dialog);
    length->setObjectName("seconds");
    // The range has to precede setValue, which clamps to the range in force; a spin box starts out
    // with 99.99 as its maximum.
    length->setRange(0.04, 3600);
    length->setDecimals(2);
    length->setSingleStep(1);
    length->setValue(seconds);
    length->setSuffix(" s");
    auto* label = new QLabel("&Dĺžka animácie:", &dialog);
    label->setBuddy(length);
    // DontUseNativeDialog in prepareSave makes this Qt's own widget dialog with a layout to
    // extend. The cast is checked because the kind of layout is Qt's choice, and rowCount() is the
    // first row after those in use.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(length, row, 1);
    }
    if (!accepted(dialog)) return std::nullopt;
    return AnimationChoice{dialog.selectedFiles().first(), length->value()};
}

std::optional<QString> chooseSessionFile(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent, QString::fromUtf8("Uložiť záznam udalostí"));
    prepareSave(dialog, {QString::fromUtf8("Záznam udalostí (*.events)")}, "events", proposed);
    if (!accepted(dialog)) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> chooseCommandFile(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent, "Uložiť príkazy");
    prepareSave(dialog, {"Príkazy robota (*.txt)"}, "txt", proposed);
    if (!accepted(dialog)) return std::nullopt;
    return dialog.selectedFiles().first();
}
