/*
 * Ends a windowed program early when no display can be opened, and filters the messages Qt prints.
 * Qt has one message handler per process, so each function here that installs one replaces the one
 * before; the handler from requireDesktop stays in force until that happens.
 */
#include "platform/DesktopStart.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
bool isSessionNote(const QString& message) {
    return message.startsWith("QStandardPaths: ") && message.contains("runtime");
}

void writeAsQt(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    std::fflush(stderr);
}

void sessionNotesDropped(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (isSessionNote(message)) return;
    writeAsQt(type, context, message);
    if (type == QtFatalMsg) std::abort();
}

// What a program says without a display; set before the platform starts.
std::string& noDesktopText() {
    static std::string text = "robot: the window needs a desktop, and no display could be opened; "
                              "robot-render draws command files without one";
    return text;
}

[[noreturn]] void noDesktop() {
    std::fprintf(stderr, "%s\n", noDesktopText().c_str());
    // _exit skips exit handlers and static destructors, and with them the flushing of streams.
    std::fflush(stderr);
    ::_exit(1);
}

// While the platform starts, its own complaints are held back: a fatal one
// means there is no display to open.
void startingPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Tested before the category, or a fatal message from the platform itself would be swallowed
    // by the next line.
    if (type == QtFatalMsg) noDesktop();
    if (QByteArray(context.category ? context.category : "").startsWith("qt.qpa")) return;
    sessionNotesDropped(type, context, message);
}
} // namespace

bool displayNamed() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void requireDesktop(const std::string& withoutOne) {
    if (!withoutOne.empty()) noDesktopText() = withoutOne;
    // Returns without installing a handler, so Qt's messages about the chosen platform appear as
    // usual.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (!displayNamed()) noDesktop();
    qInstallMessageHandler(startingPlatform);
}

void keepOnlyQtErrors(const char* program) {
    // Static, because a handler is a plain function pointer and its lambda can capture nothing.
    // The pointer is kept, not the text, so program must stay valid as long as the handler is in
    // use.
    static const char* name = program;
    name = program;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(message));
    });
}

void dropSessionNotes() {
    qInstallMessageHandler(sessionNotesDropped);
}
