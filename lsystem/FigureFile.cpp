/*
 * Sends a figure's blocks to a file or descriptor and an optional copy, using Cancelled to unwind
 * the walk from inside the flush and turning it into nullopt.
 */
#include "lsystem/FigureFile.h"

#include "platform/OutputFile.h"
#include "platform/Spool.h"

namespace lsystem {

std::optional<Figures> writeFigure(Figure& figure, FigureOutput& out) {
    std::uint64_t written = 0;
    try {
        return figure.write([&](const char* data, std::size_t size) {
            if (out.stop && out.stop->load()) throw Cancelled{};
            if (out.file) {
                out.file->write(data, size);
                if (out.file->failed()) throw Cancelled{}; // the file knows why
            } else if (const int error = writeWhole(out.fd, data, size)) {
                out.fdError = error;
                throw Cancelled{};
            }
            // The copy follows the output, and written grows only once both took the block.
            if (out.copy && !out.copy->append(data, size)) throw Cancelled{};
            written += size;
            if (out.written) out.written(written);
        });
    } catch (const Cancelled&) {
        return std::nullopt;
    }
}

} // namespace lsystem
