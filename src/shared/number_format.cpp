/*
 * Turns floating-point values into text, or into an int held within range. The text functions
 * treat zero apart, so a negative zero never shows its sign.
 */
#include "shared/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace game::numbers {

std::string Whole(double value) {
    const double r = std::round(value);  // halves away from zero
    if (r == 0.0) return "0";            // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string General(float value) {
    if (value == 0.0f) return "0";
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::string TwoDecimals(double value) {
    // Round halves away from zero at the second decimal, as the on-screen format does.
    const double scaled = std::round(value * 100.0) / 100.0;
    char buf[64];
    // For example, -0.004 scales to -0.4 and rounds to -0, which equals 0.0, so it prints as 0.00.
    std::snprintf(buf, sizeof buf, "%.2f", scaled == 0.0 ? 0.0 : scaled);
    return buf;
}

int Truncate(double value) {
    if (std::isnan(value)) return 0;
    // Converting an out-of-range double to int is undefined, so both limits, infinities included,
    // are settled before the cast.
    if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace game::numbers
