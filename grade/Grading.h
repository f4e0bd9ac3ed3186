#pragma once

#include "grade/InkCompare.h"
#include "grade/ProcessLimits.h"

#include <QImage>
#include <QString>

#include <functional>
#include <string>
#include <vector>

// What a student's program came to.
enum class Verdict {
    match,
    differs,
    noCompile,
    crashed,
    tooLong,
    tooMuchMemory,
    noRun, // never reached okno.Run()
    noPicture,
};
// In Slovak, for the page: "zhoda", "líši sa", "nedá sa preložiť", ...
QString verdictText(Verdict verdict);
// A word for the CSV, the same in every language: "match", "differs", ...
const char* verdictKey(Verdict verdict);

// How the programs are built, run and compared.
struct GradeSetup {
    std::string compiler;                // its path
    std::vector<std::string> robotFlags; // pkg-config's for robot
    std::vector<std::string> formsFlags; // and for robot-forms
    std::string events;                  // ROBOT_EVENTS for every run, when given
    ProcessLimits limits;
    double compileSeconds = 120;
    bool exact = false;
    std::vector<std::string> environment; // the teacher's, without a display
};

struct Graded {
    QString name;       // the program's file name
    std::string source; // its path
    Verdict verdict = Verdict::noPicture;
    InkComparison ink; // for match and differs
    QImage picture;    // what it drew, when it wrote a picture
    QString detail;    // the first compile error, or the end of its standard error
};

// Builds one program in folder/build and runs it in folder/run (made
// empty), its picture written to folder/out; compares it with the
// reference when one is given.
Graded gradeProgram(const std::string& source, const std::string& folder, const GradeSetup& setup,
                    const QImage* reference);

// Every program, on `jobs` threads; `done` is told of each as it ends
// (from those threads, one at a time).
std::vector<Graded> gradeClass(const std::vector<std::string>& sources, const std::string& work,
                               const GradeSetup& setup, const QImage& reference, unsigned jobs,
                               const std::function<void(const Graded&, std::size_t done)>& told);

// The first error of a compiler's messages: "ziak.cpp:12: message".
QString firstCompileError(const std::string& messages, const QString& shownName);
// The last few lines of a program's standard error, without its name.
QString lastLines(const std::string& err, int lines = 4);
