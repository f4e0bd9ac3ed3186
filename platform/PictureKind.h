#pragma once

#include "platform/Paths.h"

#include <optional>
#include <string>

// The kinds a picture is written as, and the one rule that names them: a
// file's kind is its name's extension, the text after its last dot in any
// case (png, svg, gif); any other, or none, names no kind.
enum class PictureKind { png, svg, gif };

inline std::optional<PictureKind> pictureKindNamed(const std::string& word) {
    if (word == "png") return PictureKind::png;
    if (word == "svg") return PictureKind::svg;
    if (word == "gif") return PictureKind::gif;
    return std::nullopt;
}

inline std::optional<PictureKind> pictureKindOf(const std::string& path) {
    return pictureKindNamed(extensionOf(path));
}
