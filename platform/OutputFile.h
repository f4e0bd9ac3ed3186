#pragma once

#include <atomic>
#include <cstddef>
#include <string>

// An output file that is never seen half-written. A regular file, new or
// replaced, is written under a temporary name in its own folder, flushed to
// disk and renamed over the target on commit(); until then the target keeps
// its old bytes. The temporary file is removed on any failure, when the
// object goes without a commit, and on SIGINT, SIGTERM or SIGHUP. A device
// or a pipe (a FIFO) is written in place; a path that names a standard stream
// (/dev/stdout, /dev/fd/1) is written to that stream, wherever it leads, and
// fails when the stream was closed at start. An existing file in a folder
// that takes no new file is refused, since it could not be kept whole. Every
// write error, including those that show only at the final flush or close,
// fails the file; errorText() gives the system's reason.
//
// A file given a stop never waits where the stop cannot end the wait: a
// pipe that nobody reads fails at once ("nobody reads the pipe"), and a
// reader that takes no more is waited for only until the stop is set.
class OutputFile {
public:
    explicit OutputFile(std::string path, const std::atomic<bool>* stop = nullptr);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool create();
    // A failed write is remembered and the rest dropped; commit() reports it.
    void write(const char* data, std::size_t size);
    bool commit();
    void discard();
    bool failed() const { return m_error != 0; }
    // The stop ended a wait for the reader.
    bool stopped() const { return m_stopped; }
    // Written where it stands (a device, a pipe, a standard stream): what
    // was written cannot be read back from the path.
    bool inPlace() const { return m_fd >= 0 && m_temp.empty() && m_inPlace; }

    const std::string& path() const { return m_path; }
    std::string errorText() const;
    // The same in parts, for a caller that words its own: what more there
    // is to say than the system's reason, and that reason.
    enum class Reason { system, nobodyReads, folderTakesNoFile };
    Reason reason() const { return m_why; }
    std::string systemText() const;

private:
    bool fail(int error);
    bool createInPlace();
    bool waitUntilWritable();

    std::string m_path;
    std::string m_target; // the file the rename replaces (a link's target)
    std::string m_temp;   // empty when written in place
    int m_fd = -1;
    int m_error = 0;
    int m_slot = -1;
    bool m_inPlace = false;
    const std::atomic<bool>* m_stop;
    bool m_stopped = false;
    Reason m_why = Reason::system; // said before the system's reason, when there is more to say
};
