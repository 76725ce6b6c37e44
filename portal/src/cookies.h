// The one way the portal sets a cookie. Every cookie it sends is Secure (there is no plain-HTTP
// listener), HttpOnly (no page script reads it) and SameSite=Strict (no other site's page makes
// a browser send it) unless a cookie says otherwise; its name, value and path are checked, so a
// value can never add an attribute of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace portal {

enum class SameSite { Strict, Lax };

struct Cookie {
    Cookie(std::string name_, std::string value_, std::string path_ = "/")
        : name(std::move(name_)), value(std::move(value_)), path(std::move(path_)) {}

    std::string name;
    std::string value;
    std::string path;
    std::optional<std::int64_t> max_age;     // seconds; none: until the browser closes
    std::optional<std::int64_t> expires_at;  // Unix time, also sent as Expires for old clients
    bool secure = true;
    bool http_only = true;
    SameSite same_site = SameSite::Strict;

    // The form that makes the browser drop the cookie of that name and path at once.
    static Cookie cleared(std::string name, std::string path);

    // The Set-Cookie header's value: name=value; Path; Max-Age; Expires; Secure; HttpOnly;
    // SameSite, in that order. Throws std::invalid_argument for a name that is not a token, or
    // a value or path with a character a cookie cannot carry (a space, ';', ',', '"', '\', a
    // control character).
    std::string header() const;
};

}  // namespace portal
