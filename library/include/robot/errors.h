#pragma once

/// \file errors.h
/// \brief The errors a robot program can catch

#include "export.h"

#include <stdexcept>
#include <string>

/// The runtime's error classes. Their messages are the runtime's own
/// English texts ("Invalid floating point operation").
class ROBOT_API Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

/// Failures of file input: opening, reading, closing.
class ROBOT_API EInOutError : public Exception {
public:
    explicit EInOutError(const std::string& message) : Exception(message) {}
};

/// An arithmetic result no coordinate can hold: a position that is not a
/// finite number, or beyond 2^63 pixels (after FD(1 / 0.0), FD(NAN)).
class ROBOT_API EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

/// A result too large for a double.
class ROBOT_API EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};
