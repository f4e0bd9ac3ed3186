#include "lsystem/FigureFile.h"

#include "platform/OutputFile.h"
#include "platform/Spool.h"

#include <cerrno>
#include <unistd.h>

namespace lsystem {

namespace {
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}
} // namespace

std::optional<Figures> writeFigure(Figure& figure, FigureOutput& out) {
    std::uint64_t written = 0;
    try {
        return figure.write([&](const char* data, std::size_t size) {
            if (out.stop && out.stop->load()) throw Cancelled{};
            if (out.file) {
                out.file->write(data, size);
                if (out.file->failed()) throw Cancelled{}; // the file knows why
            } else if (!writeAll(out.fd, data, size)) {
                out.fdError = errno ? errno : EIO;
                throw Cancelled{};
            }
            if (out.copy && !out.copy->append(data, size)) throw Cancelled{};
            written += size;
            if (out.written) out.written(written);
        });
    } catch (const Cancelled&) {
        return std::nullopt;
    }
}

} // namespace lsystem
