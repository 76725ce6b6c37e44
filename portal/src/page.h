// One teachers' page being made: its language and texts, the teacher (when logged in), the
// form token, and the pieces every page shares (the header, the language links, a button that
// posts, a message). Everything here makes Html: texts and values are escaped on the way in.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html.h"
#include "pages.h"
#include "time_zone.h"

namespace portal {

// The game's language codes, and the Accept-Language prefixes that choose them.
struct Language {
    const char* code;
    const char* html;  // the lang attribute
    const std::string_view* table;
};
extern const std::array<Language, 5> LANGUAGES;

// Hidden fields of a form: name and value.
using Hidden = std::vector<std::pair<std::string, std::string>>;

struct Page {
    const std::map<std::string, std::string>& texts;
    const Language& language;
    const PageRequest& request;
    const std::vector<std::string>& language_names;  // each in its own language
    std::optional<User> teacher;
    std::string csrf;
    TimeZone zone = TimeZone::utc();  // the teacher's school's
    bool limited = false;             // only the authenticator's step is open: no navigation

    // A time as the school's clocks show it, with the zone's name (plain text).
    std::string when(const std::optional<Seconds>& t, const std::string& never = "") const;
    // A text of the table, with {name} fields filled in.
    Html t(const std::string& key, const Html::Fields& fields = {}) const;
    // A text of the table as it stands (a field of another text).
    const std::string& raw(const std::string& key) const { return texts.at(key); }
    // A text with a count in it ("{n} pupils"): the key's form for the count in this language
    // (key.one, key.few or key.many), the "many" form where the language has no other.
    Html count(const std::string& key, std::int64_t n, Html::Fields fields = {}) const;

    Html token_field() const;
    // A button that posts to `action` with the token and the given hidden fields.
    Html post_button(const Html& action, const Html& label, Markup css_class = "",
                     const Hidden& fields = {}, const Html& title = {}) const;
    Reply render(int status, const Html& title, const Html& body) const;
    Reply message(int status, const std::string& key) const;
    // The page's problem as its first paragraph; nothing for no problem.
    Html problem(const std::string& key) const;
};

Reply redirect(const std::string& to);
// The form token sent is the one expected (compared in constant time; an empty one never is).
bool same_token(const std::string& a, const std::string& b);

}  // namespace portal
