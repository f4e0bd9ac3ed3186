#pragma once

#include "platform/ErrorReport.h"
#include "platform/Export.h"
#include "platform/Messages.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QApplication;
class QTranslator;
class TSurface;

// A top-level window of the program. Every form belongs to the application
// from the moment it is made, so code run while it is being created finds it.
class ROBOT_API TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    bool DoubleBuffered = false;
};

// The application object: it makes the windows, knows the main one, runs the
// event loop and takes every error a handler lets escape.
class ROBOT_API TApplication {
public:
    // The application's own messages (a program that cannot draw) go to
    // messages: boxes by default.
    TApplication(int& argc, char** argv, MessageSink messages = showInformationBox);
    ~TApplication();

    // Reads the regional settings and loads the window icon.
    void Initialize();

    // Makes a form; the first one made becomes the main window once its
    // constructor has finished.
    template <class T, class... Arguments>
    void CreateForm(T*& reference, Arguments&&... arguments) {
        reference = nullptr;
        T* form = new T(std::forward<Arguments>(arguments)...);
        reference = form;
        if (!m_mainForm) m_mainForm = form;
    }
    void insertComponent(QObject* component) { m_components.push_back(component); }

    // Shows the main window and runs the event loop until it is closed.
    int Run();

    TForm* MainForm() const { return m_mainForm; }
    // The forms the application made, in the order it made them.
    std::vector<QObject*> Components() const;
    // The executable's file name without its extension.
    QString Title() const;

    // Runs an event handler; whatever it throws goes to the default error
    // report, answered by box.
    void guard(const std::function<void()>& handler, const ErrorBox& box = showErrorBox);

private:
    TSurface* offeredSurface();

    QApplication* m_qt;
    // Qt's own texts (its file, save and print dialogs) in the user's language.
    std::unique_ptr<QTranslator> m_qtTexts;
    MessageSink m_messages;
    QPointer<TForm> m_mainForm;
    std::vector<QPointer<QObject>> m_components;
};

ROBOT_API extern TApplication* Application;

// Ends the program at once with this status (after flushing output).
[[noreturn]] ROBOT_API void Halt(int status);
