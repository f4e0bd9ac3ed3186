#pragma once

// The application, its forms and the image control, as the library offers
// them (TApplication, TForm, TImage).
#include "api/forms.h"
#include "platform/ErrorReport.h"

#include <functional>

// Runs an event handler; whatever it throws goes to the default error
// report, answered by box.
void runGuarded(const std::function<void()>& handler, const ErrorBox& box = showErrorBox);

// Ends the program at once with this status (after flushing output).
[[noreturn]] void Halt(int status);
