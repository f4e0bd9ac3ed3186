#include "platform/TextFile.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/StandardStreams.h"
#include "platform/VectorState.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool folderExists(const std::string& path) {
    struct stat st {};
    return ::stat(folderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void openFailed(const std::string& path, int error) {
    switch (error) {
    case ENOENT:
        throw EInOutError(folderExists(path) ? "File not found" : "Invalid filename");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        throw EInOutError("Invalid filename");
    case EACCES:
    case EPERM:
    case EISDIR:
        throw EInOutError("Access denied");
    case EMFILE:
    case ENFILE:
        throw EInOutError("Too many open files");
    default:
        throw EInOutError("Disk read error");
    }
}

// Without blocking: a FIFO with no writer yet opens at once, and the wait
// for its writer is a wait for input like any other.
int openForReading(const std::string& path) {
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

FileStamp stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(pathToOpen(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    constexpr std::int64_t ns = 1'000'000'000;
    return {std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * ns + st.st_mtim.tv_nsec,
            std::int64_t(st.st_ctim.tv_sec) * ns + st.st_ctim.tv_nsec, std::uint64_t(st.st_dev),
            std::uint64_t(st.st_ino)};
}

void checkStamp(const std::string& path, const FileStamp& stamp) {
    if (!(stampOf(path) == stamp)) throw EInOutError(fileChangedText);
}

TTextFile::~TTextFile() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string pathToOpen(const std::string& path) {
    if (path.find('\\') == std::string::npos) return path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) return path;
    std::string slashed = path;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    return slashed;
}

void TTextFile::Reset(const std::string& given) {
    Close();
    if (given.empty()) throw EInOutError("File not found");
    // A standard stream that was closed at start holds nothing to read.
    if (closedAtStart(standardStreamNamed(given))) throw EInOutError("Invalid file handle");
    const std::string path = pathToOpen(given);
    const int fd = openForReading(path);
    if (fd < 0) openFailed(path, errno);
    // A folder opens on this system but is no file to read.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw EInOutError("Access denied");
    }
    m_fd = fd;
    m_pos = m_end = 0;
    m_regular = S_ISREG(st.st_mode);
    if (m_monitor) m_monitor->fileOpened(m_regular ? std::int64_t(st.st_size) : -1);
}

// A pipe reads as ended while no writer has come yet: reading waits until
// the system says there is input or the writer has gone.
void TTextFile::awaitInput() {
    pollfd p{m_fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, m_monitor ? 20 : -1);
        if (ready > 0) return;
        if (ready < 0 && errno != EINTR) return; // the read reports it
        if (m_monitor) m_monitor->waiting();
    }
}

bool TTextFile::refill() {
    if (m_fd < 0) throw EInOutError("File not open for input");
    ssize_t n;
    for (;;) {
        if (!m_regular) awaitInput();
        n = ::read(m_fd, m_buffer, bufferSize);
        if (n >= 0) break;
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            throw EInOutError("Disk read error");
    }
    m_pos = 0;
    m_end = std::size_t(n);
    if (n > 0 && m_monitor) {
        m_monitor->bufferRead(std::size_t(n));
        // The monitor may have painted a window: the loop reading on is ours.
        clearUpperVectorState();
    }
    return n > 0;
}

void TTextFile::Seek(std::int64_t offset) {
    if (m_fd < 0) throw EInOutError("File not open for input");
    if (!m_regular || ::lseek(m_fd, off_t(offset), SEEK_SET) < 0)
        throw EInOutError("Disk read error");
    m_pos = m_end = 0;
}

void TTextFile::Close() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    m_pos = m_end = 0;
}

std::uint64_t lineOfOffset(const std::string& path, std::uint64_t offset) {
    TTextFile file;
    file.Reset(path);
    std::uint64_t line = 1, read = 0;
    char before = 0;
    // Lines end at LF, CR LF and a CR alone.
    file.ReadBlocksWhile([&](const char* p, std::size_t n) {
        const std::size_t part = std::size_t(std::min<std::uint64_t>(n, offset - read));
        for (std::size_t i = 0; i < part; ++i) {
            line += p[i] == '\r' || (p[i] == '\n' && before != '\r');
            before = p[i];
        }
        read += part;
        return part;
    });
    file.Close();
    return line;
}
