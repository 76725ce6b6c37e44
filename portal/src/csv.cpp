/*
 * Reads and writes CSV. parse_csv walks the text once, character by character, with one flag for
 * being inside quotes and another for whether the current field has begun. csv_field does the
 * reverse for a single value, and the caller adds the commas and line ends.
 */
#include "csv.h"

namespace portal {

std::optional<std::vector<std::vector<std::string>>> parse_csv(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool field_started = false;
    const auto end_row = [&] {
        // A quoted empty field sets field_started, so a line holding only "" yields a row with one
        // empty field, while a blank line yields none.
        if (field_started || !row.empty()) {
            row.push_back(field);
            rows.push_back(row);
        }
        row.clear();
        field.clear();
        field_started = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            // Must be tested before the closing quote: inside quotes, "" stands for one quote
            // character, and the extra step skips its second half.
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
            field_started = true;
        } else if (ch == ',') {
            row.push_back(field);
            field.clear();
            field_started = true;
        } else if (ch == '\n') {
            end_row();
        } else if (ch != '\r') {
            field += ch;
            field_started = true;
        }
    }
    if (quoted) return std::nullopt;
    // Stores a last line that has no line break after it.
    end_row();
    return rows;
}

std::string csv_field(std::string_view value) {
    std::string text(value);
    // The apostrophe goes in before the quoting test, so =A1,B1 becomes "'=A1,B1" with the quotes
    // outermost.
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) {
        text.insert(text.begin(), '\'');
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

}  // namespace portal
