#include "service.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "answers.h"
#include "rules.h"

namespace portal {
namespace {

using nlohmann::json;

// HTTP 200 only says that the request was handled; the status in the body may differ, as for a
// refused login. dump throws on text that is not valid UTF-8, and callers rely on guarded to turn
// that into a 500.
Reply json_reply(const json& body) {
    return Reply{200, body.dump(), {}};
}

// Empty for text that parse_count rejects and for numbers outside 1 to PLAYABLE_LEVELS. The range
// is tested before the cast, so narrowing to int cannot change the value.
std::optional<int> level_number(const std::string& text) {
    const auto n = parse_count(text);
    if (!n || *n < 1 || *n > PLAYABLE_LEVELS) return std::nullopt;
    return static_cast<int>(*n);
}

// Parameters after the first semicolon are ignored: "application/x-www-form-urlencoded;
// charset=UTF-8" passes. Without a semicolon find gives npos and substr keeps the whole text.
bool is_form(const std::string& content_type) {
    const std::string_view type = std::string_view(content_type).substr(0, content_type.find(';'));
    return type == "application/x-www-form-urlencoded";
}

std::string board_json(const std::vector<RankedScore>& board) {
    json rows = json::array();
    for (const RankedScore& row : board) {
        rows.push_back(
            {{"rank", row.rank}, {"username", row.username}, {"total_score", row.total_score}});
    }
    return json{{"status", 200}, {"result", rows}}.dump();
}

Reply not_logged_in() {
    return error_reply(401, "not logged in");
}
// The range is spelled out in the message, so it has to change together with PLAYABLE_LEVELS.
Reply bad_level() {
    return error_reply(400, "the level is 1 to 4");
}

}  // namespace

// The status is repeated in the body because the game reads it there.
Reply error_reply(int http_status, const std::string& message) {
    return Reply{http_status, json{{"status", http_status}, {"error", message}}.dump(), {}};
}

PortalService::PortalService(Store& store, const Passwords& passwords, ServiceSettings settings,
                             Clock clock)
    : store_(store),
      passwords_(passwords),
      settings_(settings),
      clock_(std::move(clock)),
      boards_(settings.leaderboard_max_age, settings.leaderboard_rows, board_json) {}

// The detail of a fault goes to the log alone. The log may be unset, since set_fault_log is a
// separate call, so it is tested before each use.
Reply PortalService::guarded(const std::function<Reply()>& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        if (fault_log_) fault_log_(e.what());
    } catch (...) {
        if (fault_log_) fault_log_("unknown fault");
    }
    return error_reply(500, "the portal could not answer; try again later");
}

// The shape of the token is checked before it is hashed, so malformed cookies never cost a query.
// A valid session of a user with another role counts as no session.
std::optional<std::pair<User, Session>> PortalService::session_of(const std::string& cookie_header,
                                                                  const char* cookie_name,
                                                                  Role role) {
    const auto token = cookie_value(cookie_header, cookie_name);
    if (!token || !looks_like_session_token(*token)) return std::nullopt;
    auto found = store_.session_and_user(token_hash(*token), clock_());
    if (!found || found->first.role != role) return std::nullopt;
    return found;
}

// The role is not checked, and a token without a stored session deletes nothing.
void PortalService::close_session(const std::string& cookie_header, const char* cookie_name) {
    const auto token = cookie_value(cookie_header, cookie_name);
    if (token && looks_like_session_token(*token)) store_.end_session(token_hash(*token));
}

std::string PortalService::open_session(Id user_id, Seconds lifetime, const std::string& csrf,
                                        bool second_step) {
    const std::string token = new_session_token();
    const Seconds now = clock_();
    store_.create_session(token_hash(token), user_id, now, now + lifetime, csrf, second_step);
    return token;
}

std::optional<User> PortalService::pupil_of(const Call& call) {
    auto found = session_of(call.cookie, SESSION_COOKIE, Role::Pupil);
    if (!found) return std::nullopt;
    return std::move(found->first);
}

bool PortalService::check_password(const std::string& password, const std::optional<User>& user) {
    if (user) return passwords_.verify(password, user->password_hash);
    passwords_.verify_nothing(password);
    return false;
}

Reply PortalService::login(const Call& call) {
    return guarded([&] {
        if (!is_form(call.content_type)) return error_reply(415, "send a form");
        const auto form = parse_form(call.body);
        if (!form) return error_reply(400, "the form cannot be read");
        const auto username = form->find("username");
        const auto password = form->find("password");
        if (username == form->end() || password == form->end()) {
            return error_reply(400, "a login needs username and password");
        }

        const LoginResult result =
            authenticate(username->second, password->second, call.address, Role::Pupil);
        if (result.outcome == LoginOutcome::Throttled) {
            Reply refused = error_reply(429, "too many failed logins; try again later");
            refused.headers.emplace_back("Retry-After", std::to_string(result.retry_after));
            return refused;
        }
        // Wrong credentials are an answer, not an HTTP error: the game reads the status.
        if (result.outcome == LoginOutcome::Refused) return json_reply(json{{"status", 401}});

        const std::string token = open_session(result.user->id, settings_.session_lifetime);
        Reply reply = json_reply(json{{"status", 200}, {"username", result.user->username}});
        Cookie session{SESSION_COOKIE, token};
        session.max_age = settings_.session_lifetime;
        session.expires_at = clock_() + settings_.session_lifetime;
        reply.set_cookie(session);
        return reply;
    });
}

LoginResult PortalService::authenticate(const std::string& username, const std::string& password,
                                        const std::string& address_text, Role role) {
    const Seconds now = clock_();
    const std::string address =
        std::string(role == Role::Teacher ? "teacher" : "pupil") + ":address:" + address_text;
    const bool named = valid_username(username);
    const std::string account = named ? account_subject(role, username) : std::string();
    if (const Seconds wait = store_.reserve_attempt(address, now, settings_.address_holds)) {
        return {LoginOutcome::Throttled, std::nullopt, wait};
    }
    if (named) {
        if (const Seconds wait = store_.reserve_attempt(account, now, settings_.account_holds)) {
            store_.release_attempt(address, false);
            return {LoginOutcome::Throttled, std::nullopt, wait};
        }
    }
    std::optional<User> user;
    if (named) user = store_.find_user(username);
    if (user && user->role != role) user.reset();
    // Pupils of a class put away at the end of the year no longer log in.
    if (user && user->class_id) {
        const auto klass = store_.class_info(*user->class_id);
        if (klass && klass->archived_at) user.reset();
    }
    // A refused check keeps both reservations: they are its failures.
    if (!check_password(password, user)) return {LoginOutcome::Refused, std::nullopt, 0};
    store_.release_attempt(address, false);
    store_.release_attempt(account, true);
    return {LoginOutcome::Accepted, std::move(user), 0};
}

bool PortalService::remove_pupil(const User& pupil) {
    const bool removed = store_.delete_user(pupil.id);
    forget_boards(pupil.school_id);
    return removed;
}

void PortalService::forget_boards(Id school_id) {
    for (int level = 1; level <= PLAYABLE_LEVELS; ++level) boards_.drop(school_id, level);
}

int PortalService::purge_expired() {
    const int deleted = store_.purge_expired(clock_());
    if (deleted > 0) boards_.drop_all();
    return deleted;
}

Reply PortalService::logout(const Call& call) {
    return guarded([&] {
        close_session(call.cookie, SESSION_COOKIE);
        Reply reply = json_reply(json{{"status", 200}});
        reply.set_cookie(Cookie::cleared(SESSION_COOKIE, "/"));
        return reply;
    });
}

Reply PortalService::settings(const Call& call) {
    return guarded([&] {
        const auto pupil = pupil_of(call);
        if (!pupil) return not_logged_in();
        json body{{"status", 200},
                  {"id", pupil->id},
                  {"name", pupil->display_name},
                  {"username", pupil->username},
                  {"avatar", pupil->avatar}};
        const auto levels = store_.levels(pupil->id);
        for (int level = 1; level <= LEVEL_PERMISSIONS; ++level) {
            body["level" + std::to_string(level)] = levels[level - 1];
        }
        // Only the pupil's own download carries them, and only when the teacher set any.
        if (const Accommodations a = store_.accommodations(pupil->id); a.any()) {
            body["game_speed"] = a.game_speed;
            body["extra_heart"] = a.extra_heart;
            body["read_aloud"] = a.read_aloud;
        }
        return json_reply(body);
    });
}

Reply PortalService::school_highscore(const Call& call, const std::string& level_text) {
    return guarded([&] {
        const auto pupil = pupil_of(call);
        if (!pupil) return not_logged_in();
        const auto level = level_number(level_text);
        if (!level) return bad_level();
        // Uses the leaderboard's cached board, so the best score shown here cannot come from a
        // different query than the list.
        const auto top = board(pupil->school_id, *level);
        if (top->rows.empty()) {
            // A level without scores still gives one row, with the name "none" and score 0,
            // instead of an empty array.
            return json_reply(json::array({{{"username", "none"}, {"total_score", 0}}}));
        }
        const RankedScore& best = top->rows.front();
        return json_reply(
            json::array({{{"username", best.username}, {"total_score", best.total_score}}}));
    });
}

Reply PortalService::own_score(const Call& call) {
    return guarded([&] {
        const auto pupil = pupil_of(call);
        if (!pupil) return not_logged_in();
        json rows = json::array();
        for (const BestScore& best : store_.bests_of(pupil->id)) {
            rows.push_back({{"username", best.username},
                            {"score", best.total_score},
                            {"levelid", best.level}});
        }
        // The placeholder row has no levelid, unlike real rows.
        if (rows.empty()) rows.push_back({{"username", "none"}, {"score", 0}});
        return json_reply(rows);
    });
}

std::shared_ptr<const Board> PortalService::board(Id school_id, int level) {
    return boards_.board(school_id, level, [&] {
        Board b;
        b.rows = store_.leaderboard(school_id, level, settings_.leaderboard_rows);
        b.json = board_json(b.rows);
        return b;
    });
}

Reply PortalService::leaderboard(const Call& call, const std::string& level_text) {
    return guarded([&] {
        const auto pupil = pupil_of(call);
        if (!pupil) return not_logged_in();
        const auto level = level_number(level_text);
        if (!level) return bad_level();
        return Reply{200, board(pupil->school_id, *level)->json, {}};
    });
}

Reply PortalService::new_score(const Call& call) {
    return guarded([&] {
        const auto pupil = pupil_of(call);
        if (!pupil) return not_logged_in();
        if (!is_form(call.content_type)) return error_reply(415, "send a form");
        const auto form = parse_form(call.body);
        if (!form) return error_reply(400, "the form cannot be read");
        Score score;
        const ScoreFault fault = read_score(*form, score);
        if (fault != ScoreFault::None) return error_reply(400, describe(fault));
        score.user_id = pupil->id;
        // The game's id of the post: a score it sends again (it did not hear the answer) is
        // answered as stored without being stored twice.
        std::string client_id;
        if (const auto it = form->find("clientid"); it != form->end()) {
            if (!valid_client_id(it->second)) {
                return error_reply(400, "clientid is 8 to 64 letters, digits, - or _");
            }
            client_id = it->second;
        }
        const Id id = store_.add_score(score, clock_(), client_id);
        boards_.record(pupil->school_id, score.level, pupil->username, score.total_score);
        return json_reply(json{{"status", 200}, {"id", id}});
    });
}

}  // namespace portal
