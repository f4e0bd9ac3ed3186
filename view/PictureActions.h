#pragma once

#include "view/BackgroundWrite.h"
#include "view/PictureMenu.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ShownDrawing;
class OutputFile;
class TimelineBar;
class TImage;
class QWidget;
struct PictureServices;

// What a window does with the picture on its drawing area, through the
// area's menu and its keys: saves it (PNG or SVG), copies and prints it,
// saves its growth as an animation, walks its timeline, shows the robot
// over it; and over the area it says where a file went. The window hands
// in the drawing it shows and what only it knows (its Host).
class PictureActions : public QObject {
public:
    struct Host {
        // What a saved picture is named, without its extension, and the
        // folder it is proposed in.
        std::function<QString()> name, folder;
        // A file no write may replace (the command file); empty for none.
        std::function<std::string()> kept;
        // Something else goes on (a drawing watched): the menu stays shut
        // and nothing is written.
        std::function<bool()> busy;
        // Runs a handler; what it throws goes to the error report.
        std::function<void(const std::function<void()>&)> guard;
        // The timeline's letters once it is open; by default the drawing's own.
        std::function<std::optional<std::uint64_t>()> openTimeline;
        // After a write that the window was not closed during.
        std::function<void()> written;
        // The window's own items of the menu.
        std::function<void()> rules;
        std::function<void(Pace pace)> speed;
        std::function<void(bool followed)> follow;
    };
    PictureActions(QWidget& window, TImage& image, ShownDrawing& model,
                   const PictureServices& services, Host host);

    PictureMenu& menu() const { return *m_menu; }
    TimelineBar& bar() const { return *m_bar; }

    void save();
    void saveAnimation();
    // A listening program's session: the menu offers it from now on
    // ("Uložiť záznam udalostí…"), written as the script gives it.
    void offerSession(std::function<std::string()> script);
    void saveSession();
    void copy();
    void print();
    void showTimeline(bool shown);
    void moveTimeline(PictureMenu::Move move);
    void showLetter(std::uint64_t letter);
    // The notes over the area go.
    void dismissNotes();
    // The menu's items for a picture, as there is one.
    void updateActions();
    // Where a file was written, over the area.
    void sayWritten(const std::string& path);

    // A picture is being written.
    bool writing() const { return m_write != nullptr; }
    // The close box came during a write: it stops, and the window closes after.
    void closeAfterWrite();
    // The window has the keys again after a window of its own closed.
    void takeKeysBack();

private:
    bool pictureReady() const;
    void showRobot();
    void forgetTimeline();
    void timelineReady(bool whole);
    void showBar(bool shown);
    void sayWritten(const std::string& path, const BackgroundWrite::Result& result);
    void warnWriteFailed(const QString& failed, const QString& overWhat, const std::string& path,
                         const BackgroundWrite::Result& result);
    // Writes path on a thread of its own, one write at a time; the result's
    // status is stopped when another write is on.
    BackgroundWrite::Result writeInBackground(const QString& label, const std::string& path,
                                              const std::function<void(OutputFile&)>& produce);
    // With the progress window's bar over `expected` units of `written`.
    BackgroundWrite::Result writeInBackground(const QString& label, const std::string& path,
                                              std::uint64_t expected,
                                              const BackgroundWrite::Produce& produce);

    QWidget& m_window;
    TImage& m_image;
    ShownDrawing& m_model;
    const PictureServices& m_services;
    Host m_host;
    PictureMenu* m_menu = nullptr;
    TimelineBar* m_bar = nullptr;
    BackgroundWrite* m_write = nullptr;     // while a picture is written
    bool m_closeAfter = false;              // the close box came during the write
    std::function<std::string()> m_session; // once a program listens
    QPointer<QWidget> m_focusBeforeBar;     // where the focus goes back to
};
