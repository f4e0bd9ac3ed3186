#pragma once

/// \file angles.h
/// \brief RAD and DEG, the degree and radian factors

/// Degrees to radians: pi / 180.
constexpr double RAD = 1.7453292519943296E-0002;
/// Radians to degrees: 180 / pi.
constexpr double DEG = 5.7295779513082321E+0001;
