// The game's operations and the pupil's logout, without the web server around them: each
// takes what the request carried and gives the answer to send. A fault in the store becomes a
// plain 500 here; its detail goes to the server's log and never into the answer.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cookies.h"
#include "credentials.h"
#include "leaderboard_cache.h"
#include "store.h"

namespace portal {

inline constexpr const char* SESSION_COOKIE = "portal_session";

struct Reply {
    int http_status = 200;
    std::string body;  // JSON, unless content_type says otherwise
    std::vector<std::pair<std::string, std::string>> headers;
    std::string content_type = "application/json; charset=utf-8";

    void set_cookie(const Cookie& cookie) { headers.emplace_back("Set-Cookie", cookie.header()); }
};

struct ServiceSettings {
    Seconds session_lifetime = 30 * 24 * 3600;
    // Failed logins hold an account back for a growing time, never for good: five tries, then
    // a minute, two, four ... up to a quarter of an hour; one failure is forgotten every ten
    // minutes. Pupils and teachers are counted apart.
    Store::HoldPolicy account_holds{};
    // A whole school often reaches the portal through one address: thirty pupils may each
    // mistype a few times in a lesson without anyone being held; one failure is forgotten
    // every ten seconds.
    Store::HoldPolicy address_holds{300, 60, 15 * 60, 10};
    int leaderboard_rows = 100;
    // The leaderboard and school-best answers are read from the store at most this often per
    // school and level; a score posted through this server goes into its level's board at
    // once, so only scores stored by another server sharing the database can be this late.
    // Zero reads the store for every request.
    std::chrono::milliseconds leaderboard_max_age{1000};
    // The https:// address classrooms reach the portal at, as the set-up page shows it; empty
    // when the server was not told.
    std::string public_address;
};

using Clock = std::function<Seconds()>;

// What the web layer hands in; `cookie` is the whole Cookie header.
struct Call {
    std::string cookie;
    std::string content_type;
    std::string body;
    std::string address;
};

enum class LoginOutcome { Accepted, Refused, Throttled };

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::Refused;
    std::optional<User> user;  // when accepted
    Seconds retry_after = 0;   // when throttled
};

class PortalService {
public:
    PortalService(Store& store, const Passwords& passwords, ServiceSettings settings = {},
                  Clock clock = system_clock_now);

    Reply login(const Call& call);
    Reply logout(const Call& call);
    Reply settings(const Call& call);
    Reply school_highscore(const Call& call, const std::string& level);
    Reply own_score(const Call& call);
    Reply leaderboard(const Call& call, const std::string& level);
    Reply new_score(const Call& call);
    // POST /api/users/answers: a batch of answered questions (answers.h) in the form field
    // "answers"; an answer id already stored counts as stored.
    Reply answers(const Call& call);

    // Checks a password for an account of `role`. The attempt is counted for the account and
    // the address before the check (and given back when it succeeds), so a burst of attempts at
    // once is held to the same limits as attempts one after another.
    LoginResult authenticate(const std::string& username, const std::string& password,
                             const std::string& address, Role role);
    // A new session for the user; returns the token for the cookie (only its hash is kept).
    std::string open_session(Id user_id, Seconds lifetime, const std::string& csrf = "",
                             bool second_step = false);
    // The user and session of a cookie, when it is valid and the user has `role`.
    std::optional<std::pair<User, Session>> session_of(const std::string& cookie_header,
                                                       const char* cookie_name, Role role);
    void close_session(const std::string& cookie_header, const char* cookie_name);

    // Removes a pupil and everything kept about them, their school's cached boards included.
    bool remove_pupil(const User& pupil);
    // The school's data changed under its boards (pupils removed, classes deleted).
    void forget_boards(Id school_id);
    // Deletes what each school's retention period has run out on (see Store::purge_expired);
    // the server runs it every hour.
    int purge_expired();

    Store& store() { return store_; }
    const Passwords& passwords() const { return passwords_; }
    Seconds now() const { return clock_(); }
    const ServiceSettings& settings_in_use() const { return settings_; }
    Reply guarded(const std::function<Reply()>& work);

    // The logger for faults (the store's messages); the server prints them on stderr.
    void set_fault_log(std::function<void(const std::string&)> log) { fault_log_ = std::move(log); }

private:
    // The pupil a Cookie header belongs to, when its session is valid.
    std::optional<User> pupil_of(const Call& call);
    bool check_password(const std::string& password, const std::optional<User>& user);
    std::shared_ptr<const Board> board(Id school_id, int level);

    Store& store_;
    const Passwords& passwords_;
    const ServiceSettings settings_;
    const Clock clock_;
    std::function<void(const std::string&)> fault_log_;
    LeaderboardCache boards_;
};

// An answer with only {"status": status, "error": message}.
Reply error_reply(int http_status, const std::string& message);

}  // namespace portal
