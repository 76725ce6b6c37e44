// The teachers' portal as the game speaks to it: the request paths, the session cookie sent back
// with every request, and the small readings of answers that login, scores and the leaderboard
// share. Every status text shown to the player is a fixed English text.
#pragma once

#include <string>
#include <string_view>

#include "platform/http.h"

namespace engine {
class Engine;
}

namespace game::portal {

inline constexpr const char* kLoginPath = "/app/login";
inline constexpr const char* kUserSettingsPath = "/api/user/settings";
inline constexpr const char* kOwnScorePath = "/api/users/scores/simple";
inline constexpr const char* kNewScorePath = "/api/users/newscore";
// Answered questions, a small JSON batch in the form field "answers"; a portal that does not know
// the operation answers 404.
inline constexpr const char* kAnswersPath = "/api/users/answers";
// The form field of a message's device-made id (scores); answers carry theirs inside the batch.
inline constexpr const char* kMessageIdField = "clientid";
// "/api/users/school/highscore/level/" + level
std::string SchoolHighScorePath(int level);
// "/api/users/leaderboards/levels/" + level
std::string LeaderboardPath(int level);

// Shown when an answer arrived but is not what the game expects (not JSON, the wrong shape).
inline constexpr const char* kUnexpectedAnswer = "Unexpected answer from the portal!";

// The request header "Cookie" with the stored session cookie; no header when none is stored.
engine::HttpHeaders SessionCookieHeader(engine::Engine& engine);
// Transport failure or HTTP error status: the body is not to be read.
bool Failed(const engine::HttpRequest& request);
// The session cookie of a login answer: the first "Set-Cookie" header (any letter case) up to
// its first ";", without surrounding blanks. Empty when there is none or it is no name=value pair.
std::string SessionCookieFrom(const engine::HttpRequest& request);

// A score or coin count as posted and stored: truncated toward zero, kept within 0 .. INT_MAX
// (a NaN counts as 0).
int TruncateScore(float value);
// "total_score" of a new score: run + 10 x collectibles, computed without overflow.
long long TotalScore(int run, int collectibles);

// `value` cut to `maxChars` characters (UTF-16 units, as the leaderboard's names are counted)
// followed by "...", when it is longer; a character is never split.
std::string Truncate(std::string_view value, int maxChars);

}  // namespace game::portal
