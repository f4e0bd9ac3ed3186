#pragma once

#include "turtle/Geometry.h"

#include <cstdint>
#include <optional>

// Where a byte of a text file stands for the person who wrote it: its line
// and its column, both from 1, the column in characters (UTF-8). A line
// ends at LF, at CR LF and at a CR alone; a byte order mark at the file's
// start is no column.
struct TextPlace {
    std::uint64_t line = 1, column = 1;
    bool operator==(const TextPlace&) const = default;
};

// A place a drawing reached: after so many letters F, L and R of a command
// file (or operations of a program), the byte after the last of them (-1
// where it is not known), and where the robot stands there.
struct RobotPlace {
    std::uint64_t letter = 0;
    std::int64_t offset = 0;
    RobotPose pose;
    // Where the letter stands for the file's writer, when that is known.
    std::optional<TextPlace> text;
};
