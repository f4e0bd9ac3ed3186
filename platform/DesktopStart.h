#pragma once

#include <string>

// Called before the application object of a program with a window: without
// a display to open (neither DISPLAY nor WAYLAND_DISPLAY set, or one that
// cannot be opened) the program says so in one line and ends with status 1,
// instead of Qt's advice to reinstall it and an abort. A platform chosen
// through QT_QPA_PLATFORM is left to Qt. The line said is robot's own, or
// the one given.
void requireDesktop(const std::string& withoutOne = std::string());
// What a student's program with a window says without a display, in
// Slovak (the tools' own line stays English).
constexpr const char* programWithoutDesktop =
    "okno potrebuje pracovnú plochu a žiadny displej sa nepodarilo otvoriť";
// DISPLAY or WAYLAND_DISPLAY names a display to open.
bool displayNamed();

// For the tools that run without a window: of Qt's messages only errors
// are shown, named by the program; its notes about the desktop it runs
// without are no concern of theirs.
void keepOnlyQtErrors(const char* program);

// Qt's notes about the session that tell a user nothing (XDG_RUNTIME_DIR not
// set) are dropped from now on; every other message goes on as Qt writes it.
void dropSessionNotes();
