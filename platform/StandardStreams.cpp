#include "platform/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
int firstError = 0;

void note(int error) {
    if (!firstError) firstError = error ? error : EIO;
}
} // namespace

void reserveStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void flushStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) note(errno);
}

std::string closeStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) note(errno);
    if (std::fclose(stdout) != 0) note(errno);
    return firstError ? std::strerror(firstError) : std::string();
}
