// What the portal accepts from outside: forms, numbers, names and scores. Everything here is a
// pure function, so the rules are tested without a server.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "store.h"

namespace portal {

using Form = std::map<std::string, std::string>;

// Parses an application/x-www-form-urlencoded body. Refuses (nullopt) a malformed escape, a
// field given twice, or text that is not valid UTF-8 after decoding.
std::optional<Form> parse_form(std::string_view body);

// The path of a request address with its %-escapes decoded ('+' stays '+'); nullopt for a
// malformed escape or an escaped NUL.
std::optional<std::string> decode_path(std::string_view path);

// A non-negative decimal written as the game writes it: digits only, no sign, no spaces, at most
// ten digits, no leading zeros (a lone "0" is fine).
std::optional<std::int64_t> parse_count(std::string_view text);

// A number given on a command line or in a form: the whole text is a decimal integer (a '-' in
// front allowed) within [low, high]; anything else, "12abc", " 5" and "" included, is refused.
std::optional<std::int64_t> parse_number(std::string_view text, std::int64_t low,
                                         std::int64_t high);

// The highest values a run can plausibly reach. The score grows by 10 x the multiplier per
// second and the multiplier by 0.04 per second, so two hours of running in each of a run's four
// lives makes about 42 million; coins come no faster than one every few metres.
inline constexpr std::int64_t MAX_TOTAL_RUN = 50'000'000;
inline constexpr std::int64_t MAX_TOTAL_COLLECTIBLES = 1'000'000;

enum class ScoreFault {
    None,
    MissingField,
    NotANumber,
    LevelOutOfRange,
    Implausible,
    TotalMismatch,
};

// Reads "levelid", "total_run", "total_collectibles" and "total_score" of a new-score form.
ScoreFault read_score(const Form& form, Score& out);
const char* describe(ScoreFault fault);

// User names: 1-64 characters of letters, digits, '.', '_' and '-'; never "none", which the
// game takes for "no score yet".
bool valid_username(std::string_view name);
// Names of schools, classes and people: 1-100 characters of valid UTF-8, no control characters.
bool valid_display_name(std::string_view name);
bool valid_utf8(std::string_view text);

// Which form of a counted word a language takes for the count n: "one", "few" or "many". English,
// German, Basque and Spanish have "one" (1) and "many" (every other count, 0 included); Croatian
// takes "one" for 1, 21, 31, ... (not 11), "few" for 2-4, 22-24, ... (not 12-14) and "many" for
// the rest: "1 učenik", "3 učenika", "5 učenika", "21 učenik". `language` is a game language code
// ("EN", "HR", ...).
const char* plural_form(std::string_view language, std::int64_t n);

// A Unix time as UTC text in a strftime format.
std::string utc_text(Seconds t, const char* format);

// The value of the cookie `name` in a Cookie header ("a=1; b=2").
std::optional<std::string> cookie_value(std::string_view header, std::string_view name);

}  // namespace portal
