#pragma once

#include <QIODevice>

#include <string>

// An output file that is never seen half-written. A regular file, new or
// replaced, is written under a temporary name in its own folder, flushed to
// disk and renamed over the target on commit(); until then the target keeps
// its old bytes. The temporary file is removed on any failure, when the
// object goes without a commit, and on SIGINT, SIGTERM or SIGHUP. A device
// or a pipe (/dev/stdout, a FIFO) is written in place, and so is an existing
// file in a folder that takes no new file. Every write error, including
// those that show only at the final flush or close, fails the file;
// errorText() gives the system's reason.
class OutputFile : public QIODevice {
public:
    explicit OutputFile(std::string path);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool create();
    bool commit();
    void discard();
    bool failed() const { return m_error != 0; }

    const std::string& path() const { return m_path; }
    std::string errorText() const;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error);
    bool createInPlace();

    std::string m_path;
    std::string m_target; // the file the rename replaces (a link's target)
    std::string m_temp;   // empty when written in place
    int m_fd = -1;
    int m_error = 0;
    int m_slot = -1;
};
