#pragma once

#include <QString>

#include <cstdint>

// A name (a file's, a program's) as the program's notes and boxes show it
// among their Slovak words: isolated from the words around it, so that its
// own direction (a right-to-left override in it) never turns the sentence;
// control characters and direction marks written out (a newline as \n,
// U+202E as \u202E), so that the name never breaks the line it stands on;
// past `longest` characters, its middle left out ("…").
QString shownName(const QString& name, int longest = 60);
// The whole name, written out and isolated: for a tooltip.
QString wholeName(const QString& name);
// A text with shown names, without their isolates: for a terminal, which
// needs none (a name's own isolates are written out, so none is lost).
QString withoutIsolates(QString text);

// A count as the notes and readouts show it: its digits in groups of three,
// a non-breaking space between them ("188 325").
QString grouped(std::uint64_t n);
