#pragma once

#include "platform/Forms.h"
#include "view/Pace.h"
#include "view/PictureServices.h"

#include <QString>

#include <memory>

class DesignScroller;
class ProgramModel;
class PictureActions;
class ProgramWatch;
class QCloseEvent;
class TImage;

// The window of a program that draws with robots: its drawing area alone,
// at the program's size, with the area's menu (save, copy, print, the
// pace, the robot, the timeline over the program's operations, the
// animation, the zoom) and the watch of the program's drawing.
class ProgramWindow : public TForm {
    Q_OBJECT
public:
    // Headless: no window is shown (a picture is written instead, or there
    // is no display).
    ProgramWindow(int width, int height, QString name, PictureServices services, bool headless);
    ~ProgramWindow() override;

    TImage* image() const { return m_image; }
    ProgramModel& model() const { return *m_model; }
    PictureActions& pictureActions() const { return *m_actions; }
    DesignScroller* scroller() const { return m_scroller; }

    // The program's drawing is kept and watched from now on (again after
    // a Run()).
    void startDrawing();
    // Run() shows the window: the drawing can be walked, grown and saved,
    // and the window says why it shows nothing, where it does not.
    void endDrawing();
    void explain();
    // A listening program's handler draws, for the event so labelled, and
    // has drawn: its drawing is kept with the rest and shown whole.
    void startHandler(const QString& label);
    void endHandler();
    // The watch of the program's drawing, from the first startDrawing().
    ProgramWatch& watch() const { return *m_watch; }

    void setPace(Pace pace);
    void setShowRobot(bool shown);

protected:
    // While the program's own code draws, the close box ends the program.
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<std::uint64_t> openTimeline();
    void guard(const std::function<void()>& handler);

    PictureServices m_services;
    QString m_name; // as the notes show it
    bool m_headless;
    TImage* m_image;
    DesignScroller* m_scroller;
    std::unique_ptr<ProgramModel> m_model;
    PictureActions* m_actions;
    std::unique_ptr<ProgramWatch> m_watch;
};
