#include "platform/OutputFile.h"

#include "platform/Paths.h"
#include "platform/StandardStreams.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Temporary files still to be removed if a signal ends the process. The
// handler may only read these slots and call unlink().
constexpr int slotCount = 16;
std::atomic<char*> pendingTemps[slotCount];

void removePendingAndDie(int signal) {
    for (auto& slot : pendingTemps)
        if (char* path = slot.load()) ::unlink(path);
    // Die of the same signal, so a shell sees 128 + its number.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installHandlers() {
    static const bool installed = [] {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old {};
            ::sigaction(signal, nullptr, &old);
            if (old.sa_handler == SIG_IGN) continue; // as nohup or a background job wants
            struct sigaction action {};
            action.sa_handler = removePendingAndDie;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        // A file-size limit then fails the write (EFBIG) like a full disk,
        // instead of killing the process with its temporary file left behind.
        struct sigaction old {};
        ::sigaction(SIGXFSZ, nullptr, &old);
        if (old.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)installed;
}

// Signals stay blocked while a temporary file exists but is not yet listed.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }

private:
    sigset_t m_old;
};

int takeSlot(char* path) {
    for (int i = 0; i < slotCount; ++i) {
        char* expected = nullptr;
        if (pendingTemps[i].compare_exchange_strong(expected, path)) return i;
    }
    return -1;
}

void releaseSlot(int slot) {
    if (slot < 0) return;
    char* path = pendingTemps[slot].exchange(nullptr);
    std::free(path);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFile::OutputFile(std::string path, const std::atomic<bool>* stop)
    : m_path(std::move(path)), m_target(m_path), m_stop(stop) {}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::fail(int error) {
    if (!m_error) m_error = error;
    return false;
}

std::string OutputFile::systemText() const {
    return std::strerror(m_error ? m_error : EIO);
}

std::string OutputFile::errorText() const {
    switch (m_why) {
    case Reason::nobodyReads:
        return "nobody reads the pipe (" + systemText() + ")";
    case Reason::folderTakesNoFile:
        return "its folder takes no new file, so the old file could not be kept whole until the "
               "new one is complete (" +
               systemText() + ")";
    case Reason::system:
        break;
    }
    return systemText();
}

bool OutputFile::create() {
    installHandlers();
    // A standard stream is written where it leads, as a redirection would.
    const int stream = standardStreamNamed(m_path);
    if (closedAtStart(stream)) return fail(EBADF);
    if (stream == 1 || stream == 2) {
        m_fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
        if (m_fd < 0) return fail(errno);
        m_inPlace = true;
        return true;
    }
    struct stat st {};
    const bool exists = ::stat(m_path.c_str(), &st) == 0;
    // A device, a pipe or a folder: there is nothing to rename over.
    if (exists && !S_ISREG(st.st_mode)) return createInPlace();
    // A link to a file: the file is replaced, the link stays.
    if (exists) {
        if (char* real = ::realpath(m_path.c_str(), nullptr)) {
            m_target = real;
            std::free(real);
        }
    }
    // The name is cut so that the suffixes cannot make it too long.
    std::string temp =
        folderOf(m_target) + "/." + nameOf(m_target).substr(0, NAME_MAX - 20) + ".tmp-XXXXXX";
    char* name = ::strdup(temp.c_str());
    if (!name) return fail(ENOMEM);
    {
        SignalsBlocked blocked;
        m_fd = ::mkostemp(name, O_CLOEXEC);
        if (m_fd < 0) {
            const int error = errno;
            std::free(name);
            // A file that may not be written at all says so; one that may
            // is not written in place, where a signal or a full disk would
            // lose the old file half-way.
            if (exists) {
                // Read-only to everyone, so to root as well: /proc/version.
                if ((st.st_mode & 0222) == 0) return fail(EACCES);
                const int writable = ::open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writable < 0) return fail(errno);
                ::close(writable);
                m_why = Reason::folderTakesNoFile;
            }
            return fail(error);
        }
        m_slot = takeSlot(name);
    }
    m_temp = name;
    if (m_slot < 0) std::free(name);
    ::fchmod(m_fd, exists ? (st.st_mode & 07777) : newFileMode());
    return true;
}

bool OutputFile::createInPlace() {
    // With a stop, nothing may wait for a reader to come: the pipe is
    // opened without waiting, and every write waits where the stop can end it.
    const int flags = O_WRONLY | O_TRUNC | O_CLOEXEC | (m_stop ? O_NONBLOCK : 0);
    do
        m_fd = ::open(m_path.c_str(), flags);
    while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        if (errno == ENXIO) m_why = Reason::nobodyReads;
        return fail(errno);
    }
    m_inPlace = true;
    return true;
}

// A pipe or a device opened without waiting has no room yet: wait for it,
// a tenth of a second at a time, until the stop is set.
bool OutputFile::waitUntilWritable() {
    for (;;) {
        if (m_stop && m_stop->load()) {
            m_stopped = true;
            return fail(ECANCELED);
        }
        pollfd p{m_fd, POLLOUT, 0};
        const int n = ::poll(&p, 1, m_stop ? 100 : -1);
        if (n < 0 && errno != EINTR) return fail(errno);
        if (n > 0) return true;
    }
}

void OutputFile::write(const char* data, std::size_t size) {
    if (m_fd < 0) {
        if (!m_error) fail(EBADF);
        return;
    }
    std::size_t done = 0;
    while (done < size && !m_error) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitUntilWritable();
            continue;
        }
        if (n < 0)
            fail(errno);
        else
            done += std::size_t(n);
    }
}

bool OutputFile::commit() {
    if (m_fd < 0) return fail(m_error ? m_error : EBADF);
    // Devices and pipes have nothing to flush to disk.
    if (::fsync(m_fd) != 0 && !(m_temp.empty() && (errno == EINVAL || errno == EROFS))) fail(errno);
    if (::close(m_fd) != 0 && errno != EINTR) fail(errno);
    m_fd = -1;
    if (m_error) {
        discard();
        return false;
    }
    if (!m_temp.empty()) {
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
            fail(errno);
            discard();
            return false;
        }
        m_temp.clear();
        releaseSlot(m_slot);
        m_slot = -1;
        // The rename itself reaches the disk with its folder.
        const int folder = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return true;
}

void OutputFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    releaseSlot(m_slot);
    m_slot = -1;
}
