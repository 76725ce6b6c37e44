#include "multipart.h"

#include <algorithm>
#include <cctype>

namespace portal {
namespace {

bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The value of `key` among the ";"-separated parameters of a header value (quotes removed).
std::optional<std::string> parameter(std::string_view value, std::string_view key) {
    std::size_t at = value.find(';');
    while (at != std::string_view::npos) {
        value.remove_prefix(at + 1);
        const std::size_t end = value.find(';');
        const std::string_view item = trimmed(value.substr(0, end));
        const std::size_t eq = item.find('=');
        if (eq != std::string_view::npos && same_word(trimmed(item.substr(0, eq)), key)) {
            std::string_view v = trimmed(item.substr(eq + 1));
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
                v = v.substr(1, v.size() - 2);
            }
            return std::string(v);
        }
        at = end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> multipart_boundary(std::string_view content_type) {
    const std::string_view type = trimmed(content_type.substr(0, content_type.find(';')));
    if (!same_word(type, "multipart/form-data")) return std::nullopt;
    auto boundary = parameter(content_type, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
    return boundary;
}

std::optional<std::vector<std::pair<std::string, std::string>>> parse_multipart(
    std::string_view body, std::string_view boundary) {
    const std::string dash = "--" + std::string(boundary);
    const std::string between = "\r\n" + dash;
    std::vector<std::pair<std::string, std::string>> parts;
    if (!body.starts_with(dash)) return std::nullopt;
    std::size_t at = dash.size();
    for (;;) {
        const std::string_view rest = body.substr(at);
        if (rest.starts_with("--")) return parts;  // the closing boundary
        if (!rest.starts_with("\r\n")) return std::nullopt;
        at += 2;
        const std::size_t head_end = body.find("\r\n\r\n", at);
        if (head_end == std::string_view::npos) return std::nullopt;
        std::optional<std::string> name;
        std::string_view head = body.substr(at, head_end - at);
        while (!head.empty()) {
            const std::size_t eol = head.find("\r\n");
            const std::string_view line = head.substr(0, eol);
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos &&
                same_word(trimmed(line.substr(0, colon)), "Content-Disposition")) {
                name = parameter(line.substr(colon + 1), "name");
            }
            if (eol == std::string_view::npos) break;
            head.remove_prefix(eol + 2);
        }
        if (!name) return std::nullopt;
        const std::size_t content = head_end + 4;
        const std::size_t end = body.find(between, content);
        if (end == std::string_view::npos) return std::nullopt;
        parts.emplace_back(std::move(*name), std::string(body.substr(content, end - content)));
        at = end + between.size();
    }
}

}  // namespace portal
