// Which addresses the game takes for its teachers' portal.
#pragma once

#include <string>
#include <string_view>

namespace game {

// Whether `url` may serve as the portal's base address: an https:// address, or plain http:// to
// this machine only (127.0.0.1, [::1] or localhost, for development). On refusal `why` holds one
// line saying so. The engine's web client is given this check (the make-up), so an address from
// anywhere passes it before a request is sent.
bool CheckPortalAddress(std::string_view url, std::string& why);

// The address a school's own build was made with (cmake -DPORTAL_BASE_URL=...); empty: none.
std::string_view BuildPortalAddress();

}  // namespace game
