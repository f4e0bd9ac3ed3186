#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

// A modal information box titled with the application's title, one OK button.
void ShowMessage(const QString& text);

// The same with the warning icon, for an action that failed.
void ShowWarning(const QString& text);

// Tests see the messages instead of a person; an empty function restores the box.
using MessageSink = std::function<void(const QString& title, const QString& text)>;
void setMessageSink(MessageSink sink);

// The file-open dialog. Execute() is true when the user confirmed an
// existing file, whose full path FileName then holds; the dialog opens in
// the folder of the file chosen last.
class TOpenDialog {
public:
    explicit TOpenDialog(QWidget* parent);
    ~TOpenDialog();
    bool Execute();
    QString FileName;

    // Tests choose the file (or cancel, with nullopt) instead of a person.
    using Chooser = std::function<std::optional<QString>()>;
    static void setChooser(Chooser chooser);

private:
    QWidget* m_parent;
    QString m_folder;
};

// Qt's save dialog for a picture, opened on a proposed path, with a PNG and
// an SVG filter. The result is the path (given the chosen filter's suffix
// when it has none of its own) and whether the filter was SVG's; nullopt
// when cancelled.
struct PictureChoice {
    QString path;
    bool svgFilter = false;
};
std::optional<PictureChoice> choosePictureFile(QWidget* parent, const QString& proposed);

// Tests answer the save dialog instead of a person; an empty function
// restores the dialog. The chooser is given the proposed path.
using PictureChooser = std::function<std::optional<PictureChoice>(const QString& proposed)>;
void setPictureChooser(PictureChooser chooser);

// Qt's save dialog for a command file, opened on a proposed path, with a
// filter for .txt files, which a name without an extension gets. nullopt
// when cancelled.
std::optional<QString> chooseCommandFile(QWidget* parent, const QString& proposed);

// Tests answer it instead of a person; an empty function restores the dialog.
using CommandFileChooser = std::function<std::optional<QString>(const QString& proposed)>;
void setCommandFileChooser(CommandFileChooser chooser);
