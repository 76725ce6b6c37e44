// In a browser the portal's session cookie is the browser's (HttpOnly): the fetch transport gives
// a login's answer this stand-in for it, which the credential store keeps, and forgetting it ends
// the browser's session.
#pragma once

#include <string_view>

namespace engine {

inline constexpr std::string_view kCookieHeldByBrowser = "session=held-by-the-browser";

}  // namespace engine
