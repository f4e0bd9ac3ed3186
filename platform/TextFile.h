#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Watches a text file's input, so that a long reading can serve a window
// between buffers and be stopped: any of these may throw, and the reading
// ends with that exception. A file is handed its monitor when it is made.
class ReadMonitor {
public:
    virtual ~ReadMonitor() = default;
    // A file was opened; its size, or -1 when it has none (a pipe, a device).
    virtual void fileOpened(std::int64_t size) = 0;
    // A buffer of this many bytes was read, before any of it is used.
    virtual void bufferRead(std::size_t bytes) = 0;
    // Still waiting for input (a pipe with no writer yet, or a slow one).
    virtual void waiting() = 0;
};

// The name Reset opens for a path: the path itself, or, for a path with
// backslashes of which no file of that exact name exists, the path with
// them read as slashes (as written on other systems). Callers that compare
// files compare what this names.
std::string pathToOpen(const std::string& path);

// What tells that a regular file is still the one read: its size, the
// times of its last write and of its inode's last change (which a rewrite
// of the same size that puts the old time back still moves), and which
// file it is. size -1 for what is no regular file, which equals nothing.
struct FileStamp {
    std::int64_t size = -1, modified = 0, changed = 0;
    std::uint64_t device = 0, inode = 0;
    bool valid() const { return size >= 0; }
    bool operator==(const FileStamp& other) const {
        return valid() && other.valid() && size == other.size && modified == other.modified &&
               changed == other.changed && device == other.device && inode == other.inode;
    }
};
FileStamp stampOf(const std::string& path);
// The one text said when a file is no longer the one a drawing read.
inline constexpr const char* fileChangedText = "File changed since it was drawn";
// Throws EInOutError with that text when the file's stamp is not `stamp`.
void checkStamp(const std::string& path, const FileStamp& stamp);

// Text-file input as the runtime gives it: open for reading, one character
// at a time through a buffer, an end-of-file test that also stops at a
// Ctrl-Z (0x1A) byte, close. Every failure is an EInOutError with the
// runtime's text ("File not found", "Invalid filename", "Access denied",
// "Disk read error"). Waiting for input never blocks for good while a
// ReadMonitor watches: a pipe is polled, and the monitor told of each wait.
class TTextFile {
public:
    explicit TTextFile(ReadMonitor* monitor = nullptr) : m_monitor(monitor) {}
    ~TTextFile(); // closes a file still open: no descriptor outlives an error
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    void Reset(const std::string& path);
    bool Eof() {
        if (m_pos == m_end && !refill()) return true;
        return m_buffer[m_pos] == ctrlZ;
    }
    // Only after Eof() said false.
    char Read() { return m_buffer[m_pos++]; }
    // Hands each remaining character to visit, as Eof() and Read() would,
    // a buffer at a time.
    template <class Visit> void ReadAll(Visit&& visit) {
        ReadBlocks([&](const char* p, std::size_t count) {
            for (const char* end = p + count; p != end; ++p)
                visit(*p);
        });
    }
    // Hands the remaining characters to visit(first, count) a run at a
    // time, in order, up to the end or a Ctrl-Z.
    template <class Visit> void ReadBlocks(Visit&& visit) {
        ReadBlocksWhile([&](const char* p, std::size_t count) {
            visit(p, count);
            return count;
        });
    }
    // The same, until visit takes fewer characters than it is handed: it
    // returns how many it took, and the reading stops after them. A visitor
    // done with the last character of a block says so when it is handed the
    // next: it takes none.
    template <class Visit> void ReadBlocksWhile(Visit&& visit) {
        while (!Eof()) {
            const char* p = m_buffer + m_pos;
            const void* stop = std::memchr(p, ctrlZ, m_end - m_pos);
            const std::size_t count =
                stop ? std::size_t(static_cast<const char*>(stop) - p) : m_end - m_pos;
            const std::size_t taken = visit(p, count);
            m_pos += taken;
            if (taken < count) return;
        }
    }
    void Close();
    // Reading goes on from this byte of a file (not of a pipe or a device).
    void Seek(std::int64_t offset);
    bool isOpen() const { return m_fd >= 0; }
    // What watches this file's reading; nullptr for nothing.
    ReadMonitor* monitor() const { return m_monitor; }

private:
    static constexpr char ctrlZ = 0x1A;
    static constexpr std::size_t bufferSize = 64 * 1024;
    bool refill();
    void awaitInput();

    ReadMonitor* m_monitor;
    int m_fd = -1;
    bool m_regular = true;
    std::size_t m_pos = 0, m_end = 0;
    char m_buffer[bufferSize];
};

// The line, from 1, of the byte at `offset` in a text file as TTextFile reads
// it: one more than the line ends before it (LF, CR LF, a CR alone). Throws
// EInOutError when the file cannot be read.
std::uint64_t lineOfOffset(const std::string& path, std::uint64_t offset);
