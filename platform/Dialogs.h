#pragma once

#include "platform/Messages.h"

#include <QStandardPaths>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

// The file-open dialog. Execute() is true when the user confirmed an
// existing file, whose full path FileName then holds; the dialog opens in
// the folder of the file chosen last.
class TOpenDialog {
public:
    // Who chooses: given the parent and the folder, the file chosen, or
    // nullopt when cancelled. Qt's dialog by default; a test's own answer.
    using Chooser = std::function<std::optional<QString>(QWidget* parent, const QString& folder)>;
    explicit TOpenDialog(QWidget* parent, Chooser chooser = askForExistingFile);
    ~TOpenDialog();
    bool Execute();
    QString FileName;

    static std::optional<QString> askForExistingFile(QWidget* parent, const QString& folder);

private:
    QWidget* m_parent;
    Chooser m_chooser;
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
using PictureChooser =
    std::function<std::optional<PictureChoice>(QWidget* parent, const QString& proposed)>;

// Qt's save dialog for an animated GIF, opened on a proposed path, with a
// field for the seconds the drawing grows over (the given ones first).
struct AnimationChoice {
    QString path;
    double seconds = 0;
};
std::optional<AnimationChoice> chooseAnimationFile(QWidget* parent, const QString& proposed,
                                                   double seconds);
using AnimationChooser = std::function<std::optional<AnimationChoice>(
    QWidget* parent, const QString& proposed, double seconds)>;

// Qt's save dialog for a command file, opened on a proposed path, with a
// filter for .txt files, which a name without an extension gets. nullopt
// when cancelled.
std::optional<QString> chooseCommandFile(QWidget* parent, const QString& proposed);

// The folder a save dialog proposes: the preferred one (the command file's)
// when a file can be made there, else the user's folder of that kind
// (pictures, documents), else the home folder.
QString folderToSaveIn(const QString& preferred, QStandardPaths::StandardLocation kind);
// A name as a file name that every file system and share takes: letters
// without their diacritics, in lower case, words joined by hyphens.
QString plainFileName(const QString& name);
using CommandFileChooser =
    std::function<std::optional<QString>(QWidget* parent, const QString& proposed)>;

// Qt's save dialog for a listening program's session, a script of events,
// with a filter for .events files. nullopt when cancelled.
std::optional<QString> chooseSessionFile(QWidget* parent, const QString& proposed);
