#include "platform/TextFile.h"

#include "platform/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool folderExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

int openForReading(const std::string& path) {
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

TTextFile::~TTextFile() {
    if (m_fd >= 0) ::close(m_fd);
}

void TTextFile::Reset(const std::string& path) {
    Close();
    if (path.empty()) throw EInOutError("File not found");
    int fd = openForReading(path);
    int error = errno;
    // Paths written with backslashes, as on other systems, still find the
    // file when no file of that exact name exists.
    if (fd < 0 && error == ENOENT && path.find('\\') != std::string::npos) {
        std::string slashed = path;
        for (char& c : slashed)
            if (c == '\\') c = '/';
        fd = openForReading(slashed);
        if (fd < 0) openFailed(slashed, errno);
    } else if (fd < 0) {
        openFailed(path, error);
    }
    // A folder opens on this system but is no file to read.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw EInOutError("Access denied");
    }
    m_fd = fd;
    m_pos = m_end = 0;
}

bool TTextFile::refill() {
    if (m_fd < 0) throw EInOutError("File not open for input");
    ssize_t n;
    do
        n = ::read(m_fd, m_buffer, bufferSize);
    while (n < 0 && errno == EINTR);
    if (n < 0) throw EInOutError("Disk read error");
    m_pos = 0;
    m_end = std::size_t(n);
    return n > 0;
}

void TTextFile::Close() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    m_pos = m_end = 0;
}
