#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Writes every byte to the descriptor, through interrupted and short
// writes: 0, or the reason it took no more (EIO when it took nothing).
int writeWhole(int fd, const char* data, std::size_t size);

// An unnamed temporary file that bytes are kept in as they pass, so that
// what could be read or written only once (a pipe, a device, standard
// output) can be read again by path(). It goes with the object.
class Spool {
public:
    Spool() = default;
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    bool create();
    // Keeps every byte, or is false with error() set: a full disk or a file
    // size limit shows as a short write first, its reason after.
    bool append(const char* data, std::size_t size);
    int error() const { return m_error; }
    std::string path() const;

private:
    bool fail(int error);
    std::FILE* m_file = nullptr;
    int m_error = 0;
};
