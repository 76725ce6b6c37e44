#include "csv.h"

#include <array>

namespace portal {

std::optional<std::vector<CsvRow>> parse_csv_rows(std::string_view text, char separator) {
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool quoted = false;
    bool field_started = false;
    int line = 1;
    row.line = 1;
    const auto end_row = [&] {
        if (field_started || !row.fields.empty()) {
            row.fields.push_back(field);
            rows.push_back(row);
        }
        row.fields.clear();
        row.line = line;
        field.clear();
        field_started = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                if (ch == '\n') ++line;
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
            field_started = true;
        } else if (ch == separator) {
            row.fields.push_back(field);
            field.clear();
            field_started = true;
        } else if (ch == '\n') {
            ++line;
            end_row();
        } else if (ch != '\r') {
            field += ch;
            field_started = true;
        }
    }
    if (quoted) return std::nullopt;
    end_row();
    return rows;
}

std::optional<std::vector<std::vector<std::string>>> parse_csv(std::string_view text) {
    const auto rows = parse_csv_rows(text, ',');
    if (!rows) return std::nullopt;
    std::vector<std::vector<std::string>> out;
    for (const CsvRow& row : *rows) out.push_back(row.fields);
    return out;
}

std::string_view without_bom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

char guess_separator(std::string_view text) {
    const std::string_view first = text.substr(0, text.find('\n'));
    std::array<std::pair<char, int>, 3> counts = {{{',', 0}, {';', 0}, {'\t', 0}}};
    bool quoted = false;
    for (const char ch : first) {
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        for (auto& [separator, n] : counts) n += ch == separator;
    }
    std::pair<char, int> best = counts[0];
    for (const auto& c : counts) {
        if (c.second > best.second) best = c;
    }
    return best.first;
}

std::string csv_field(std::string_view value) {
    std::string text;
    bool cell_start = true;
    for (const char ch : value) {
        if (cell_start && (ch == '=' || ch == '+' || ch == '-' || ch == '@')) text += '\'';
        text += ch;
        cell_start = ch == ',' || ch == ';' || ch == '\t' || ch == '\n' || ch == '\r';
    }
    if (text.find_first_of(",;\t\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

}  // namespace portal
