#include "platform/Dialogs.h"

#include "platform/Forms.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {
MessageSink& messageSink() {
    static MessageSink sink;
    return sink;
}
TOpenDialog::Chooser& chooser() {
    static TOpenDialog::Chooser c;
    return c;
}
PictureChooser& pictureChooser() {
    static PictureChooser c;
    return c;
}
const QString pngFilter = "PNG (*.png)";
const QString svgFilter = "SVG (*.svg)";

void showBox(QMessageBox::Icon icon, const QString& text) {
    const QString title = Application ? Application->Title() : QString();
    if (messageSink()) return messageSink()(title, text);
    TMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
} // namespace

void ShowMessage(const QString& text) {
    showBox(QMessageBox::Information, text);
}

void ShowWarning(const QString& text) {
    showBox(QMessageBox::Warning, text);
}

void setMessageSink(MessageSink sink) {
    messageSink() = std::move(sink);
}

TOpenDialog::TOpenDialog(QWidget* parent) : m_parent(parent) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    std::optional<QString> chosen;
    if (chooser()) {
        chosen = chooser()();
    } else {
        // Qt's own dialog looks and answers the same on every desktop.
        QFileDialog dialog(m_parent, "Open existing file", m_folder);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen || chosen->isEmpty()) return false;
    FileName = QFileInfo(*chosen).absoluteFilePath();
    m_folder = QFileInfo(FileName).absolutePath();
    return true;
}

void TOpenDialog::setChooser(Chooser c) {
    chooser() = std::move(c);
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
    dialog.setDirectory(QFileInfo(proposed).absolutePath());
    dialog.selectFile(QFileInfo(proposed).fileName());
}

bool accepted(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}
} // namespace

std::optional<PictureChoice> choosePictureFile(QWidget* parent, const QString& proposed) {
    if (pictureChooser()) return pictureChooser()(proposed);
    QFileDialog dialog(parent, "Uložiť obrázok");
    prepareSave(dialog, {pngFilter, svgFilter}, "png", proposed);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        dialog.setDefaultSuffix(f == svgFilter ? "svg" : "png");
    });
    if (!accepted(dialog)) return std::nullopt;
    return PictureChoice{dialog.selectedFiles().first(), dialog.selectedNameFilter() == svgFilter};
}

void setPictureChooser(PictureChooser c) {
    pictureChooser() = std::move(c);
}

namespace {
CommandFileChooser& commandFileChooser() {
    static CommandFileChooser c;
    return c;
}
} // namespace

std::optional<QString> chooseCommandFile(QWidget* parent, const QString& proposed) {
    if (commandFileChooser()) return commandFileChooser()(proposed);
    QFileDialog dialog(parent, "Uložiť príkazy");
    prepareSave(dialog, {"Príkazy robota (*.txt)"}, "txt", proposed);
    if (!accepted(dialog)) return std::nullopt;
    return dialog.selectedFiles().first();
}

void setCommandFileChooser(CommandFileChooser c) {
    commandFileChooser() = std::move(c);
}
