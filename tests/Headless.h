#pragma once

#include <QProcessEnvironment>

#include <string>

// This process's environment with no display of any kind, and with
// ROBOT_OUTPUT when one is given: a program run in it has nothing to show
// a window on.
inline QProcessEnvironment headlessEnvironment(const std::string& output = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(display);
    if (!output.empty()) env.insert("ROBOT_OUTPUT", QString::fromStdString(output));
    return env;
}
