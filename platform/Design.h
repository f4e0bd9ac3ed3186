#pragma once

// The window as designed: its client area and the drawing area in it. The
// tools draw on an area of the designed size unless told otherwise.
namespace design {
constexpr int windowWidth = 1261, windowHeight = 715;
constexpr int areaWidth = 1048, areaHeight = 660;
} // namespace design
