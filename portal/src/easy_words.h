// Passwords a young pupil can read and type: three short everyday words of the class's language
// and a digit ("tiger-cloud-boat-7"). About 21 bits, far fewer than new_password(), so they are a
// teacher's choice for a class, and only worth it because wrong logins hold an account back.
#pragma once

#include <string>
#include <string_view>

namespace portal {

// `language` is one of the pages' codes (EN, DE, HR, BAQ, ES); any other gives English words.
std::string easy_password(std::string_view language);

// True for the five codes.
bool has_easy_words(std::string_view language);

}  // namespace portal
