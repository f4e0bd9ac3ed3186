// The general floating-point writer: any finite double's text reads back
// (with a point) to the same double when 15 significant digits are enough,
// and never grows past the format's longest text.
#include "platform/Conversions.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value)) return 0;
    DefaultFormatSettings.DecimalSeparator = ".";
    const std::string text = FloatToStr(value);
    // "-0.0000" + 15 digits, or "-d." + 14 digits + "E-308"
    if (text.size() > 22) std::abort();
    char fifteen[40];
    std::snprintf(fifteen, sizeof fifteen, "%.15g", value);
    const bool fifteenSuffice = std::strtod(fifteen, nullptr) == value;
    const double back = std::strtod(text.c_str(), nullptr);
    if (fifteenSuffice && back != value) std::abort();
    // Otherwise it is the nearest 15-digit value.
    if (!fifteenSuffice && back != std::strtod(fifteen, nullptr)) std::abort();
    return 0;
}
