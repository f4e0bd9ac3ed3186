#pragma once

#include "TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <string>

// What a run of one of the tools gave.
struct Outcome {
    int status; // the exit code
    std::string out, err;
};

// Runs a shell script in the folder, with $R as robot-render, $L as
// robot-lsystem and $EXAMPLES as the examples' folder, so that a test can
// set limits, close streams and name files whose bytes are not UTF-8.
inline Outcome shell(const TempDir& dir, const std::string& script) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(dir.path("")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("R", ROBOT_RENDER);
    env.insert("L", ROBOT_LSYSTEM);
    env.insert("EXAMPLES", EXAMPLES_DIR);
    p.setProcessEnvironment(env);
    p.start("/bin/sh", {"-c", QString::fromStdString(script)});
    p.waitForFinished(180000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}
