/*
 * Builds request paths and the cookie header, and turns answers and scores into values fit to
 * send, store or show. The functions keep no state of their own. The cookie makes a round trip:
 * SessionCookieFrom cuts it out of a login answer, and SessionCookieHeader later reads it back
 * from the credentials.
 */
#include "portal/portal_api.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine.h"
#include "shared/pref_keys.h"

namespace game::portal {

std::string SchoolHighScorePath(int level) {
    return "/api/users/school/highscore/level/" + std::to_string(level);
}

std::string LeaderboardPath(int level) {
    return "/api/users/leaderboards/levels/" + std::to_string(level);
}

engine::HttpHeaders SessionCookieHeader(engine::Engine& engine) {
    const std::string cookie = engine.credentials().Get(prefkeys::kSessionCookie);
    if (cookie.empty()) return {};
    return {{"Cookie", cookie}};
}

bool Failed(const engine::HttpRequest& request) {
    return request.isNetworkError() || request.isHttpError();
}

std::string SessionCookieFrom(const engine::HttpRequest& request) {
    const std::optional<std::string> header = request.Header("Set-Cookie");
    if (!header) return {};
    std::string_view cookie = *header;
    // Without a ";" find gives npos and the whole header is kept. " sid=ab; Path=/" becomes "
    // sid=ab" here and "sid=ab" after the trimming.
    cookie = cookie.substr(0, cookie.find(';'));
    while (!cookie.empty() && (cookie.front() == ' ' || cookie.front() == '\t'))
        cookie.remove_prefix(1);
    while (!cookie.empty() && (cookie.back() == ' ' || cookie.back() == '\t'))
        cookie.remove_suffix(1);
    const size_t equals = cookie.find('=');
    if (equals == std::string_view::npos || equals == 0) return {};
    // The value goes back out in a request header, where a line break would end the line, so a
    // control character rejects the whole cookie.
    for (const unsigned char c : cookie)
        if (c < 0x20 || c == 0x7F) return {};
    return std::string(cookie);
}

int TruncateScore(float value) {
    if (!(value > 0.0f)) return 0;               // also NaN
    // Converting a float outside int's range is undefined in C++, so both ends are settled before
    // the cast; 12.9 gives 12.
    if (value >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
    return static_cast<int>(value);
}

long long TotalScore(int run, int collectibles) {
    return static_cast<long long>(run) + 10LL * static_cast<long long>(collectibles);
}

std::string Truncate(std::string_view value, int maxChars) {
    int units = 0;
    size_t i = 0;
    while (i < value.size()) {
        const unsigned char lead = static_cast<unsigned char>(value[i]);
        // The lead byte tells the length of a UTF-8 sequence: 0xC3 shifted right by 5 is 6, so 2
        // bytes. A stray byte counts as one character, which keeps the loop moving.
        const size_t len = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 1;
        const int width = len == 4 ? 2 : 1;  // a character beyond U+FFFF takes two UTF-16 units
        // With maxChars 13 and 12 units taken, a two-unit character would make 14, so the cut
        // falls before it.
        if (units + width > maxChars) break;
        units += width;
        // A sequence broken off at the end of the text must not push i past its size.
        i += std::min(len, value.size() - i);
    }
    if (i >= value.size()) return std::string(value);
    return std::string(value.substr(0, i)) + "...";
}

}  // namespace game::portal
