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

// Runs a program with these arguments.
inline Outcome runTool(const char* program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(180000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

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

// A shell snippet that prints "A B": the inked pixels of PNG that no inked
// pixel of SVG (rendered by rsvg-convert) lies within one pixel of, and the
// other way round. "0 0" when the SVG lies over the PNG.
inline std::string svgOverPng(const std::string& png, const std::string& svg) {
    return "rsvg-convert " + svg + " -o s.png\n" + "convert " + png +
           " -colorspace gray -threshold 50% -negate a.png\n" + R"sh(
        convert s.png -colorspace gray -threshold 50% -negate b.png
        convert a.png -morphology Dilate Square:1 ad.png
        convert b.png -morphology Dilate Square:1 bd.png
        convert a.png bd.png -compose Multiply -composite ab.png
        convert b.png ad.png -compose Multiply -composite ba.png
        echo "$(compare -metric AE a.png ab.png null: 2>&1) $(compare -metric AE b.png ba.png null: 2>&1)"
    )sh";
}
