#pragma once

#include "platform/Surface.h"
#include "platform/SvgLines.h"

#include <cstdint>
#include <memory>
#include <utility>

// The lines of a picture a timeline shows before its end: drawn again once
// for that place, with the lines followed, and kept until another place is
// asked. The whole drawing's lines are the drawing's own.
class ShownLines {
public:
    // The lines at `place`, made by `redraw` drawing that picture again on
    // the surface. What redraw throws goes through, and nothing is kept.
    template <typename Redraw>
    const SvgLines* at(std::uint64_t place, TSurface& surface, Redraw&& redraw) {
        if (m_lines && m_place == place) return m_lines.get();
        m_lines.reset();
        auto lines = std::make_unique<SvgLines>();
        lines->attach(surface.Canvas());
        std::forward<Redraw>(redraw)();
        lines->detach();
        m_lines = std::move(lines);
        m_place = place;
        return m_lines.get();
    }
    void forget() { m_lines.reset(); }

private:
    std::unique_ptr<SvgLines> m_lines;
    std::uint64_t m_place = 0;
};
