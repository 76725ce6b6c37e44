// Sessions this server looked up a moment ago, so that a request of a logged-in pupil needs no
// round trip to a shared database. An ended session leaves it at once: a logout or a password
// change on this server erases it here, and the database tells every server of every session it
// deletes (however it was deleted): PostgreSQL names each one, SQLite moves a count that makes
// every server forget what it kept (see follow()); while that news cannot be heard, nothing is
// kept.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "store.h"

namespace portal {

class SessionCache {
public:
    explicit SessionCache(std::chrono::milliseconds max_age, std::size_t max_sessions = 50'000)
        : max_age_(max_age), max_sessions_(max_sessions) {}

    // The session and its user, when kept for less than max_age and not expired at `now`.
    std::optional<std::pair<User, Session>> find(const std::string& token_hash, Seconds now);
    // What has been forgotten so far: a look-up takes it before it reads the store and hands it
    // to keep(), which keeps nothing when a session was forgotten meanwhile (the read may have
    // come before its end).
    std::uint64_t mark();
    void keep(const std::string& token_hash, const User& user, const Session& session,
              Seconds expires_at, std::uint64_t mark);
    void forget(const std::string& token_hash);
    void forget_user(Id user_id);
    // Where the back end tells only that some sessions may have ended (a number that grows):
    // everything kept is forgotten when `epoch` is past the one seen before.
    void follow(std::uint64_t epoch);
    // Whether sessions may be kept: not while deletions could go unheard. Either way the kept
    // ones are dropped (some may have ended meanwhile).
    void set_listening(bool listening);

private:
    using Steady = std::chrono::steady_clock;
    struct Entry {
        // Shared, so that a look-up copies it outside the lock.
        std::shared_ptr<const std::pair<User, Session>> found;
        Seconds expires_at;
        Steady::time_point kept_at;
    };

    const std::chrono::milliseconds max_age_;
    const std::size_t max_sessions_;
    std::mutex mutex_;
    bool listening_ = false;
    std::uint64_t forgotten_ = 0;
    std::uint64_t epoch_ = 0;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace portal
