#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// Everything the library says to a student about the student's own program,
// in one place: on standard error (each line named by the program) and over
// its window. Slovak, saying what happened and what to do; the system's own
// reasons stay as the system words them.
namespace programWords {

// Over the area while a program draws for long before okno.Run().
QString stillDrawing(const QString& program, std::uint64_t operations);
// Over the area once Escape stopped the program's drawing.
QString stopped(const QString& program, std::uint64_t operations);
// An error the program did not catch, with the operation that raised it
// ("FD(inf)") and its number; for the window and for standard error.
QString failed(const QString& program, const std::exception_ptr& error, const QString& call,
               std::uint64_t operation);
// The program's drawing fell wholly off the area.
QString outside(const QString& program);
// The timeline keeps fewer operations than the program made.
QString timelineCut(std::uint64_t kept, std::uint64_t all, std::uint64_t budget);

// Standard error.
QString noDisplay();
QString cannotWrite(const std::string& path, const std::string& reason);
QString runNeverReached(bool output);
QString outputIsTheProgram(const std::string& path);
QString outputKind(const std::string& path);
QString animationTooLarge(int width, int height, std::uint64_t needed, std::uint64_t available);
QString areaSize(int width, int height);
QString secondWindow();

// A listening program's mistakes, thrown to it.
QString noSuchKey(const std::string& key);
QString escapeKey();
QString timerPeriod(int milliseconds);
QString otherThread(const char* what);
// A question's answer that is no number: why, for the question asked again.
QString notANumber(const QString& answer);
// A script of events (ROBOT_EVENTS), a recording (ROBOT_RECORD), on
// standard error.
QString scriptRefused(const std::string& path, int line, const QString& reason);
QString scriptUnreadable(const std::string& path, const std::string& reason);
QString recordIsNot(const std::string& path, const QString& what);
QString unansweredQuestion(const QString& question, const QString& byDefault);
QString answerNotANumber(int line, const QString& reason);
QString answersLeft(std::size_t count, int firstLine);
QString recordNotWritten(const QString& reason);

} // namespace programWords
