#pragma once

#include <string>

// Puts /dev/null on any of the descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later takes a standard stream's place (a PNG
// must never receive the report lines). Standard output so stood in for is
// opened read-only: writing to it fails, as writing to a closed stream must.
void reserveStandardStreams();

// Flushes standard output after a report line and remembers the first
// failure.
void flushStandardOutput();

// Flushes and closes standard output, as GNU tools do at exit. Empty when
// everything written reached it, else the system's reason.
std::string closeStandardOutput();
