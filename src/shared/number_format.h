// How the game writes numbers on screen and into storage.
#pragma once

#include <string>

namespace game::numbers {

// The "0" format: rounded to a whole number, halves away from zero, no group separators.
std::string Whole(double value);
// The general format: the shortest text that reads back as the same float (1 -> "1", 7.1 -> "7.1").
std::string General(float value);
// The "0.00" format: at least one integer digit and exactly two decimals.
std::string TwoDecimals(double value);
// Truncated toward zero, as stored in preferences and posted to the portal.
int Truncate(double value);

}  // namespace game::numbers
