#pragma once

#include "mainwindow/DrawingModel.h"
#include "mainwindow/Services.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "view/BackgroundWrite.h"
#include "view/PictureActions.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CanvasLog;
class DesignScroller;
class FileWatch;
class OutputFile;
class PreviewWorker;
class RulesDialog;
class QAction;
class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class PassWatch;
class TImage;
class TimelineBar;
class WorkerPool;
struct PassResult;
namespace Ui {
class TForm1;
}

// The program's only window: the drawing area, the fields for the step,
// the angles and the start, and the buttons.
class TForm1 : public TForm {
    Q_OBJECT
public:
    // The window asks services for what a person answers, the time and
    // the cores; a test hands in its own, and may change them as it goes.
    explicit TForm1(QWidget* parent = nullptr, Services services = {});
    // How long the file a pass draws is named over the area.
    static constexpr int fileNoteMs = 4000;
    ~TForm1() override;
    Services& services() { return m_services; }
    DrawingModel& model() { return *m_model; }

    QCheckBox* CheckBox1;
    QLineEdit* dlzkaKroku;
    QLabel* Label4;
    QLineEdit* suradnicaX;
    QLineEdit* suradnicaY;
    QLineEdit* uhol;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* uholDolava;
    QLineEdit* uholDoprava;
    QPushButton* zavriet;
    QPushButton* kresli;
    QPushButton* nacitajSubor;
    TImage* Image1;
    std::unique_ptr<TOpenDialog> OpenDialog1;

    void FormCreate(QObject* Sender);
    void kresliClick(QObject* Sender);
    void zavrietClick(QObject* Sender);
    void nacitajSuborClick(QObject* Sender);

    // FILENAME becomes this file, which is drawn as a click on "kresli"
    // draws it, once the event loop runs.
    void openFile(const std::string& path);

    // The drawing area's menu; its actions' shortcuts work in the whole window.
    PictureActions& pictureActions() const { return *m_actions; }
    QMenu* pictureMenu() const { return m_actions->menu().menu(); }
    QAction* saveAction() const { return m_actions->menu().save(); }
    QAction* copyAction() const { return m_actions->menu().copy(); }
    QAction* printAction() const { return m_actions->menu().print(); }
    // The last pass's drawing growing, as an animated GIF.
    QAction* animationAction() const { return m_actions->menu().saveAnimation(); }

    DesignScroller* scroller() const { return m_scroller; }

    // Watching the drawing: its pace in pixels of path a second (0 at
    // once), the robot over the picture, the view's zoom, the file followed.
    QMenu* speedMenu() const { return m_actions->menu().speedMenu(); }
    double drawingSpeed() const { return pixelsPerSecond(m_pace); }
    QAction* showRobotAction() const { return m_actions->menu().showRobot(); }
    QAction* originalSizeAction() const { return m_actions->menu().originalSize(); }
    QAction* followFileAction() const { return m_actions->menu().followFile(); }
    FileWatch* fileWatch() const { return m_fileWatch; }

    // A figure from L-system rules: the dialog writes its command file,
    // which then becomes FILENAME and is drawn.
    QAction* rulesAction() const { return m_actions->menu().rules(); }
    void figureFromRules();

    // The last pass's drawing on a timeline: the area shows it after any
    // letter of the file, and the bar says where the robot is there.
    QAction* timelineAction() const { return m_actions->menu().timeline(); }
    TimelineBar* timelineBar() const { return &m_actions->bar(); }

protected:
    // During a pass, a write or the rules dialog the close box stops them,
    // and the window closes after.
    void closeEvent(QCloseEvent* event) override;
    // While a followed redraw waits for a box or a dialog to close.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One local file dropped is opened; anything else is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The name a saved picture is proposed under, without its extension,
    // the folder it is proposed in, and the command file it may never
    // overwrite.
    QString drawingName() const;
    QString drawingFolder() const;
    std::string commandFileKept() const;
    void showFileName();
    void announceFile();
    void timelineFailed();
    // The timeline opened, its replay watched as a pass is when it needs one.
    std::optional<std::uint64_t> openTimeline();
    void fileChanged();
    // A pass, a write, a box or a dialog of the program is on: a followed
    // redraw waits for all of them to end.
    bool busyElsewhere() const;
    void redrawWhenFree();

    // Runs a handler; what it throws goes to the error report.
    void guard(const std::function<void()>& handler);
    WorkerPool& calibrationWorkers();

    Services m_services;
    std::unique_ptr<WorkerPool> m_workers; // started at the first calibration
    std::unique_ptr<Ui::TForm1> m_ui;
    PassWatch* m_watch = nullptr; // while a pass runs
    DesignScroller* m_scroller = nullptr;
    PictureActions* m_actions = nullptr;
    Pace m_pace = Pace::instant;
    RulesDialog* m_rulesDialog = nullptr; // while it is open
    std::unique_ptr<PreviewWorker> m_previewWorker;
    bool m_closeAfter = false; // the close box came during the dialog
    FileWatch* m_fileWatch = nullptr;
    bool m_redrawAfterPass = false;
    std::string m_savedBeforePass; // the rules dialog's file, to be said after its pass
    bool m_awaitingFree = false;   // the event filter looks for boxes closing
    // What the area shows and keeps: the passes, the timeline, the robot.
    std::unique_ptr<DrawingModel> m_model;
};

extern TForm1* Form1;
// The command file the next pass reads (UTF-8).
extern std::string FILENAME;
