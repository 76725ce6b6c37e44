// The game's six operations and the pupil's logout, without the web server around them: each
// takes what the request carried and gives the answer to send. A fault in the store becomes a
// plain 500 here; its detail goes to the server's log and never into the answer.
#pragma once

#include <functional>
#include <semaphore>
#include <string>
#include <utility>
#include <vector>

#include "credentials.h"
#include "store.h"

namespace portal {

inline constexpr const char* SESSION_COOKIE = "portal_session";

struct Reply {
    int http_status = 200;
    std::string body;  // JSON
    std::vector<std::pair<std::string, std::string>> headers;
};

struct ServiceSettings {
    Seconds session_lifetime = 30 * 24 * 3600;
    // Failed logins counted over `failure_window`; at the limit, further attempts for that
    // account (or from that address) are refused until old failures leave the window.
    Seconds failure_window = 15 * 60;
    int failures_per_account = 5;
    int failures_per_address = 50;  // a classroom usually shares one address
    int leaderboard_rows = 100;
};

using Clock = std::function<Seconds()>;

// What the web layer hands in; `cookie` is the whole Cookie header.
struct Call {
    std::string cookie;
    std::string content_type;
    std::string body;
    std::string address;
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

    // The logger for faults (the store's messages); the server prints them on stderr.
    void set_fault_log(std::function<void(const std::string&)> log) { fault_log_ = std::move(log); }

private:
    Reply guarded(const std::function<Reply()>& work);
    // The pupil a Cookie header belongs to, when its session is valid.
    std::optional<User> pupil_of(const Call& call);
    bool check_password(const std::string& password, const std::optional<User>& user);

    Store& store_;
    const Passwords& passwords_;
    const ServiceSettings settings_;
    const Clock clock_;
    std::function<void(const std::string&)> fault_log_;
    // Each argon2id check takes 256 MiB at the moderate limits: two at a time keeps a burst of
    // logins from exhausting the machine's memory.
    std::counting_semaphore<2> hashing_{2};
};

// An answer with only {"status": status, "error": message}.
Reply error_reply(int http_status, const std::string& message);

}  // namespace portal
