#include "picture/ProgramGrowth.h"

#include "picture/ProgramTimeline.h"
#include "platform/Surface.h"

#include <algorithm>

ProgramGrowth::ProgramGrowth(const ProgramTimeline& program, double seconds)
    : Growing(program.letters(), seconds), m_program(program) {}

void ProgramGrowth::clean(TSurface& surface) {
    // A program's area is white whatever brush it left.
    TCanvas& canvas = surface.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FillRect(surface.ClientRect());
}

std::uint64_t ProgramGrowth::advance(TSurface& surface, int frame) {
    // The last picture has every mark, those after the last operation too.
    const std::uint64_t to = frame == growing() ? m_program.letters() + 1 : stepsAt(frame);
    m_program.extend(surface, m_at, to);
    m_at = std::min(to, m_program.letters());
    return m_at;
}
