// Comma-separated values, as spreadsheets write and read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace portal {

// Rows of fields; quoted fields may hold commas, doubled quotes and line breaks. Blank lines are
// skipped. nullopt when a quote is left open.
std::optional<std::vector<std::vector<std::string>>> parse_csv(std::string_view text);

// One field, quoted when it needs to be. A value a spreadsheet would run as a formula (starting
// with =, +, - or @) is written with a leading apostrophe, so opening an export runs nothing.
std::string csv_field(std::string_view value);

}  // namespace portal
