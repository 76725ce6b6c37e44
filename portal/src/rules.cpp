#include "rules.h"

#include <charconv>
#include <ctime>

namespace portal {
namespace {

int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::optional<std::string> url_decode(std::string_view text, bool plus_is_space = true) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '+' && plus_is_space) {
            out += ' ';
        } else if (ch == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hex_digit(text[i + 1]);
            const int lo = hex_digit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> decode_path(std::string_view path) {
    auto out = url_decode(path, false);
    if (!out || out->find('\0') != std::string::npos) return std::nullopt;
    return out;
}

// Takes the sequence length and first bits from the lead byte, then adds six bits per continuation
// byte: C3 A9 gives 3 * 64 + 41 = 233. Empty text is valid; a continuation byte in lead position
// is not.
bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            code = (code << 6) | (cc & 0x3F);
        }
        // Indexed by the number of continuation bytes, the least code that needs that length. It
        // refuses overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and codes above
        // 0x10FFFF are refused with them.
        const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::optional<Form> parse_form(std::string_view body) {
    Form form;
    std::size_t start = 0;
    // With <= an empty body still makes one pass, finds an empty pair and returns an empty form.
    // Empty pairs, as in "a=1&&b=2", are skipped.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            // Without '=', eq is npos, so the whole pair is the key and the value is empty.
            const auto key = url_decode(pair.substr(0, eq));
            const auto value =
                url_decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
            if (!key || !value || !valid_utf8(*key) || !valid_utf8(*value)) return std::nullopt;
            // Names are compared after decoding, so "a=1&%61=2" counts as a field given twice.
            if (!form.emplace(*key, *value).second) return std::nullopt;
        }
        start = end + 1;
    }
    return form;
}

std::optional<std::int64_t> parse_count(std::string_view text) {
    // Ten digits reach at most 9,999,999,999, so neither the loop below nor the sum in read_score
    // can overflow 64 bits.
    if (text.empty() || text.size() > 10) return std::nullopt;
    if (text.size() > 1 && text[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

std::optional<std::int64_t> parse_number(std::string_view text, std::int64_t low,
                                         std::int64_t high) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, fault] = std::from_chars(text.data(), end, value);
    if (text.empty() || fault != std::errc() || at != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Looks for all four fields before converting any, so a missing field is reported ahead of a
// malformed one. out is written only when the answer is None.
ScoreFault read_score(const Form& form, Score& out) {
    static constexpr const char* FIELDS[] = {"levelid", "total_run", "total_collectibles",
                                             "total_score"};
    std::int64_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto it = form.find(FIELDS[i]);
        if (it == form.end()) return ScoreFault::MissingField;
    }
    for (int i = 0; i < 4; ++i) {
        const auto value = parse_count(form.at(FIELDS[i]));
        if (!value) return ScoreFault::NotANumber;
        values[i] = *value;
    }
    if (values[0] < 1 || values[0] > PLAYABLE_LEVELS) return ScoreFault::LevelOutOfRange;
    if (values[1] > MAX_TOTAL_RUN || values[2] > MAX_TOTAL_COLLECTIBLES) {
        return ScoreFault::Implausible;
    }
    // For example, a run of 1200 with 35 collectibles must state 1200 + 10 * 35 = 1550.
    if (values[3] != values[1] + 10 * values[2]) return ScoreFault::TotalMismatch;
    out.level = static_cast<int>(values[0]);
    out.total_run = values[1];
    out.total_collectibles = values[2];
    out.total_score = values[3];
    return ScoreFault::None;
}

const char* describe(ScoreFault fault) {
    switch (fault) {
        case ScoreFault::None:
            return "ok";
        case ScoreFault::MissingField:
            return "a score needs levelid, total_run, total_collectibles and total_score";
        case ScoreFault::NotANumber:
            return "score fields are whole non-negative numbers";
        case ScoreFault::LevelOutOfRange:
            return "levelid is 1 to 4";
        case ScoreFault::Implausible:
            return "the score is beyond what a run can reach";
        case ScoreFault::TotalMismatch:
            return "total_score must equal total_run + 10 x total_collectibles";
    }
    return "bad score";
}

bool valid_username(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    // The game reads the user name "none" in a score answer as "no score yet".
    if (name.size() == 4 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'o' &&
        (name[2] | 0x20) == 'n' && (name[3] | 0x20) == 'e') {
        return false;
    }
    for (const char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-';
        if (!ok) return false;
    }
    return true;
}

bool valid_display_name(std::string_view name) {
    if (name.empty() || !valid_utf8(name)) return false;
    // Counted in characters (a "Ž" is two bytes), not bytes.
    std::size_t characters = 0;
    for (const char ch : name) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    if (characters > 100) return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

const char* plural_form(std::string_view language, std::int64_t n) {
    const std::int64_t m = n < 0 ? -n : n;
    if (language == "HR") {
        if (m % 10 == 1 && m % 100 != 11) return "one";
        if (m % 10 >= 2 && m % 10 <= 4 && (m % 100 < 12 || m % 100 > 14)) return "few";
        return "many";
    }
    return m == 1 ? "one" : "many";
}

std::string utc_text(Seconds t, const char* format) {
    const std::time_t time = static_cast<std::time_t>(t);
    std::tm tm{};
    // gmtime_r fills the caller's tm, where gmtime would share one static buffer between threads.
    gmtime_r(&time, &tm);
    char text[64];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

std::optional<std::string> cookie_value(std::string_view header, std::string_view name) {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string_view::npos) end = header.size();
        std::string_view pair = header.substr(start, end - start);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        while (!pair.empty() && pair.back() == ' ') pair.remove_suffix(1);
        const std::size_t eq = pair.find('=');
        // The first cookie of that name wins. The split is at the first '=', so a value may
        // contain more of them; the name must match exactly, case included.
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) {
            return std::string(pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace portal
