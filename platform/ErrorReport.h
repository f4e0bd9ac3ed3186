#pragma once

#include <QString>

#include <functional>

enum class ErrorAnswer { Ok, Cancel };

// The text of the error box for an error message.
QString errorReportText(const QString& message);

// The default error report: a modal error box titled with the application's
// title. OK goes on; any other answer ends the program with status 1, and so
// does an error raised while another one is being reported.
void reportError(const QString& message);

// Tests answer the box instead of a person; an empty function restores the box.
using ErrorBox = std::function<ErrorAnswer(const QString& title, const QString& text)>;
void setErrorBox(ErrorBox box);
