#pragma once

#include "platform/Export.h"

#include <QString>

#include <functional>

enum class ErrorAnswer { Ok, Cancel };

// The text of the error box for an error message.
QString errorReportText(const QString& message);

// Who answers an error: the modal error box by default, a test's own answer.
using ErrorBox = std::function<ErrorAnswer(const QString& title, const QString& text)>;
ErrorAnswer showErrorBox(const QString& title, const QString& text);

// The default error report: the box titled with the application's title.
// OK goes on; any other answer ends the program with status 1, and so does
// an error raised while another one is being reported.
void reportError(const QString& message, const ErrorBox& box = showErrorBox);
