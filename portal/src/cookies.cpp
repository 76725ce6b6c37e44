#include "cookies.h"

#include <stdexcept>
#include <string_view>

#include "rules.h"

namespace portal {
namespace {

bool token_char(unsigned char c) {
    if (c <= 32 || c >= 127) return false;
    return std::string_view("()<>@,;:\\\"/[]?={}").find(static_cast<char>(c)) ==
           std::string_view::npos;
}

bool value_char(unsigned char c) {
    return c > 32 && c < 127 && c != '"' && c != ',' && c != ';' && c != '\\';
}

bool path_char(unsigned char c) {
    return c >= 32 && c < 127 && c != ';';
}

template <typename Allowed>
bool all_of(const std::string& text, Allowed allowed) {
    for (const char c : text) {
        if (!allowed(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

Cookie Cookie::cleared(std::string name, std::string path) {
    Cookie c(std::move(name), "", std::move(path));
    c.max_age = 0;
    return c;
}

std::string Cookie::header() const {
    if (name.empty() || !all_of(name, token_char)) {
        throw std::invalid_argument("a cookie's name is a token");
    }
    if (!all_of(value, value_char)) {
        throw std::invalid_argument("the cookie " + name + " has a character it cannot carry");
    }
    if (path.empty() || path[0] != '/' || !all_of(path, path_char)) {
        throw std::invalid_argument("the cookie " + name + " has a path it cannot carry");
    }
    std::string out = name + "=" + value + "; Path=" + path;
    if (max_age) out += "; Max-Age=" + std::to_string(*max_age);
    if (expires_at) out += "; Expires=" + utc_text(*expires_at, "%a, %d %b %Y %H:%M:%S GMT");
    if (secure) out += "; Secure";
    if (http_only) out += "; HttpOnly";
    out += same_site == SameSite::Strict ? "; SameSite=Strict" : "; SameSite=Lax";
    return out;
}

}  // namespace portal
