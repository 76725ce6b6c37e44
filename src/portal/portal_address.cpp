#include "portal/portal_address.h"

#include <cctype>

namespace game {

bool CheckPortalAddress(std::string_view given, std::string& why) {
    // Schemes and host names compare without regard to letter case; nothing else looked at has
    // any.
    std::string lowered(given);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string_view url = lowered;
    auto starts = [&url](std::string_view prefix) {
        return url.substr(0, prefix.size()) == prefix;
    };
    for (const unsigned char c : url) {
        if (c <= ' ' || c >= 0x7F) {
            why = "The portal address must not hold spaces or control characters";
            return false;
        }
    }
    if (url.find_first_of("?#") != std::string_view::npos) {
        why = "The portal address must not carry a query or a fragment";
        return false;
    }
    std::string_view rest;
    if (starts("https://")) {
        rest = url.substr(8);
    } else if (starts("http://")) {
        rest = url.substr(7);
        const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        if (authority.find('@') != std::string_view::npos) {
            why = "The portal address must not carry a user name or password";
            return false;
        }
        const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
        // The host without its port: "[::1]:8080" -> "[::1]", "localhost:8080" -> "localhost".
        const std::string_view name = !host.empty() && host.front() == '['
                                          ? host.substr(0, host.find(']') + 1)
                                          : host.substr(0, host.find(':'));
        if (!host.empty() && (name == "localhost" || name == "127.0.0.1" || name == "[::1]"))
            return true;
        why =
            "The portal address must start with https:// (plain http:// only for 127.0.0.1 or "
            "localhost)";
        return false;
    } else {
        why = "The portal address must start with https://";
        return false;
    }
    if (rest.substr(0, rest.find_first_of("/?#")).find('@') != std::string_view::npos) {
        why = "The portal address must not carry a user name or password";
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        why = "The portal address has no host name";
        return false;
    }
    return true;
}

std::string_view BuildPortalAddress() {
    return PORTAL_BASE_URL;
}

}  // namespace game
