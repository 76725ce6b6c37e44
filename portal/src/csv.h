// Comma-separated values, as spreadsheets write and read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace portal {

struct CsvRow {
    int line = 0;  // the line of the file the row starts on, from 1
    std::vector<std::string> fields;
};

// Rows of fields separated by `separator`; quoted fields may hold separators, doubled quotes and
// line breaks. Blank lines are skipped. nullopt when a quote is left open.
std::optional<std::vector<CsvRow>> parse_csv_rows(std::string_view text, char separator = ',');
std::optional<std::vector<std::vector<std::string>>> parse_csv(std::string_view text);

// The separator a spreadsheet used for the file: ';' (as written in German, Croatian, Spanish
// and Basque settings), a tab or ',', whichever its first line holds most of (',' when none).
char guess_separator(std::string_view text);
// The text without a leading UTF-8 byte order mark.
std::string_view without_bom(std::string_view text);

// One field, quoted when it holds a separator (',', ';' or a tab), a quote or a line break. A
// value a spreadsheet would run as a formula (=, +, - or @ at its start, or after a separator
// or line break inside it, where a spreadsheet splitting on another separator would start a
// cell) gets an apostrophe there, so opening an export runs nothing.
std::string csv_field(std::string_view value);

}  // namespace portal
