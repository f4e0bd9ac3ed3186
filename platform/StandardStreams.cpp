/*
 * Looks after descriptors 0 to 2 from start to exit. reserveStandardStreams() fills the closed
 * ones and marks them in `closed`, which closedAtStart() reads, so it has to run before other
 * files are opened and before that question is asked. Output errors gather in `firstError` through
 * the flushes, and closeStandardOutput() reports the first.
 */
#include "platform/StandardStreams.h"

#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
int firstError = 0;
bool closed[3] = {false, false, false};

// N when the path is exactly /dev/fd/N or /proc/self/fd/N (or this
// process's own number in place of self) for N of 0 to 2.
int descriptorPath(const std::string& path) {
    const std::string pid = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), pid,
                                      std::string("/proc/thread-self/fd/")})
        if (path.size() == prefix.size() + 1 && path.compare(0, prefix.size(), prefix) == 0 &&
            path.back() >= '0' && path.back() <= '2')
            return path.back() - '0';
    return -1;
}

void note(int error) {
    if (!firstError) firstError = error ? error : EIO;
}
} // namespace

void reserveStandardStreams() {
    struct sigaction old {};
    ::sigaction(SIGXFSZ, nullptr, &old);
    if (old.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        closed[fd] = true;
        const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        // open() takes the lowest free number, so going upwards /dev/null usually lands on fd
        // itself and needs no dup2().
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

int standardStreamNamed(const std::string& given) {
    std::string path = given;
    // The bound ends a loop of links with -1.
    for (int links = 0; links < 40; ++links) {
        if (path == "/dev/stdin") return 0;
        if (path == "/dev/stdout") return 1;
        if (path == "/dev/stderr") return 2;
        // Tested before readlink(): /proc/self/fd/1 is itself a link to wherever the stream leads,
        // and following it would lose the stream's number.
        if (const int n = descriptorPath(path); n >= 0) return n;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) return -1;
        const std::string next(target, std::size_t(length));
        // A relative target counts from the link's own folder: a link /tmp/out to "log" becomes
        // /tmp/log.
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    return -1;
}

bool closedAtStart(int stream) {
    return stream >= 0 && stream <= 2 && closed[stream];
}
