#include "shared/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace game::numbers {

namespace {

#if !defined(__cpp_lib_to_chars)
// The text std::to_chars writes for `value` (the fewest digits that read back as it, fixed or
// scientific, whichever is shorter, fixed on a tie), for a standard library without a float
// to_chars.
std::string ShortestText(float value) {
    char buf[64];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        if (digits == 9 || std::strtof(buf, nullptr) == value) break;
    }
    std::string text(buf);
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string mantissa = text.substr(0, e);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    const int count = static_cast<int>(mantissa.size());
    std::string scientific = mantissa.substr(0, 1);
    if (count > 1) scientific += '.' + mantissa.substr(1);
    char power[8];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += power;
    std::string fixed;
    if (exponent >= 0) {
        if (count <= exponent + 1) {
            // A whole number is written with all its digits, as the float holds it exactly.
            std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(value)));
            fixed = buf;
        } else {
            fixed = mantissa;
            fixed.insert(static_cast<std::size_t>(exponent + 1), 1, '.');
        }
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    const std::string& shorter = scientific.size() < fixed.size() ? scientific : fixed;
    return negative ? '-' + shorter : shorter;
}
#endif

}  // namespace

std::string Whole(double value) {
    const double r = std::round(value);  // halves away from zero
    if (r == 0.0) return "0";            // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string General(float value) {
    if (value == 0.0f) return "0";
#if defined(__cpp_lib_to_chars)
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
#else
    return ShortestText(value);
#endif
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
