#pragma once

#include <string>

// Puts /dev/null on any of the descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later takes a standard stream's place (a PNG
// must never receive the report lines). Standard output so stood in for is
// opened read-only: writing to it fails, as writing to a closed stream must.
// A file-size limit from then on fails a write (EFBIG) instead of killing
// the process.
void reserveStandardStreams();

// The standard stream (0, 1 or 2) a path reaches through /dev/stdin,
// /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N, links followed;
// -1 for any other path.
int standardStreamNamed(const std::string& path);
// A stream that was closed when the program started: reserveStandardStreams
// put /dev/null there, and a path that names it names nothing.
bool closedAtStart(int stream);

// Flushes standard output after a report line and remembers the first
// failure.
void flushStandardOutput();

// Flushes and closes standard output, as GNU tools do at exit. Empty when
// everything written reached it, else the system's reason.
std::string closeStandardOutput();
