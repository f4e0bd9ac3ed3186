#pragma once

#include "platform/Export.h"

#include <QString>

#include <functional>

// Where a message goes: a box with this title, or what a test hands in.
using MessageSink = std::function<void(const QString& title, const QString& text)>;
void showInformationBox(const QString& title, const QString& text);
void showWarningBox(const QString& title, const QString& text);
// The application's title, which every box of the program has.
QString boxTitle();
