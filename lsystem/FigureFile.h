#pragma once

#include "lsystem/Figure.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class OutputFile;
class Spool;

namespace lsystem {

// Where a figure's command file goes: an output file, or a descriptor
// (standard output) written block by block to its last byte; copy, when
// given, keeps every byte as well.
struct FigureOutput {
    OutputFile* file = nullptr;
    int fd = -1;
    Spool* copy = nullptr;
    // Set: the walk ends before the next block.
    const std::atomic<bool>* stop = nullptr;
    // Told after each block, with the bytes written so far.
    std::function<void(std::uint64_t written)> written;
    // Why the descriptor took no more.
    int fdError = 0;
};

// Writes the figure through the output. The first write that fails, or the
// stop, ends the walk: nullopt then, and the file, the copy or fdError says
// why.
std::optional<Figures> writeFigure(Figure& figure, FigureOutput& out);

} // namespace lsystem
