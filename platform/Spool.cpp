/*
 * Keeps bytes in a tmpfile() through its descriptor, past the stdio buffer, so that path() can
 * read them as soon as append() returns. create() must have succeeded before either is called.
 */
#include "platform/Spool.h"

#include <cerrno>
#include <unistd.h>

Spool::~Spool() {
    if (m_file) std::fclose(m_file);
}

bool Spool::fail(int error) {
    m_error = error ? error : EIO;
    return false;
}

bool Spool::create() {
    // Cleared so that fail() cannot report a stale errno.
    errno = 0;
    m_file = std::tmpfile();
    return m_file ? true : fail(errno);
}

int writeWhole(int fd, const char* data, std::size_t size) {
    while (size) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

bool Spool::append(const char* data, std::size_t size) {
    const int error = writeWhole(fileno(m_file), data, size);
    return error ? fail(error) : true;
}

std::string Spool::path() const {
    return "/proc/self/fd/" + std::to_string(fileno(m_file));
}
