#pragma once

/// \file colors.h
/// \brief Colours: TGraphicsColor, RGB and the sixteen named ones

#include <cstdint>

/// A colour as 0x00BBGGRR: red in the lowest byte, then green, then blue.
using TGraphicsColor = std::uint32_t;

/// The colour of red, green and blue parts from 0 to 255 each (outside
/// that, the nearest end).
constexpr TGraphicsColor RGB(int r, int g, int b) {
    auto part = [](int v) { return TGraphicsColor(v < 0 ? 0 : v > 255 ? 255 : v); };
    return part(r) | part(g) << 8 | part(b) << 16;
}

/// The sixteen usual named colours.
constexpr TGraphicsColor clBlack = 0x000000;
constexpr TGraphicsColor clMaroon = 0x000080;
constexpr TGraphicsColor clGreen = 0x008000;
constexpr TGraphicsColor clOlive = 0x008080;
constexpr TGraphicsColor clNavy = 0x800000;
constexpr TGraphicsColor clPurple = 0x800080;
constexpr TGraphicsColor clTeal = 0x808000;
constexpr TGraphicsColor clGray = 0x808080;
constexpr TGraphicsColor clSilver = 0xC0C0C0;
constexpr TGraphicsColor clRed = 0x0000FF;
constexpr TGraphicsColor clLime = 0x00FF00;
constexpr TGraphicsColor clYellow = 0x00FFFF;
constexpr TGraphicsColor clBlue = 0xFF0000;
constexpr TGraphicsColor clFuchsia = 0xFF00FF;
constexpr TGraphicsColor clAqua = 0xFFFF00;
constexpr TGraphicsColor clWhite = 0xFFFFFF;
