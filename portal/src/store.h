// What the portal keeps: schools, their teachers, classes and pupils, each pupil's level
// permissions, sessions, failed logins and scores. One class over either back end (database.h);
// every method is one short transaction, so any number of server processes may share a
// PostgreSQL database.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database.h"

namespace portal {

using Id = std::int64_t;
using Seconds = std::int64_t;  // Unix time
Seconds system_clock_now();

inline constexpr int LEVEL_PERMISSIONS = 8;  // "level1" ... "level8"
inline constexpr int PLAYABLE_LEVELS = 4;    // arctic, beach, city, home

enum class Role { Teacher, Pupil };

struct User {
    Id id = 0;
    Id school_id = 0;
    std::optional<Id> class_id;
    Role role = Role::Pupil;
    std::string username;
    std::string display_name;
    std::string avatar;
    std::string password_hash;
};

struct NewUser {
    Id school_id = 0;
    std::optional<Id> class_id;
    Role role = Role::Pupil;
    std::string username;
    std::string display_name;
    std::string password_hash;
};

struct Score {
    Id user_id = 0;
    int level = 0;
    std::int64_t total_run = 0;
    std::int64_t total_collectibles = 0;
    std::int64_t total_score = 0;
};

struct RankedScore {
    std::int64_t rank = 0;
    std::string username;
    std::int64_t total_score = 0;
};

struct BestScore {
    std::string username;
    int level = 0;
    std::int64_t total_score = 0;
};

struct Session {
    Id user_id = 0;
    std::string csrf;  // the teachers' pages' form token; empty for pupils
};

struct ClassInfo {
    Id id = 0;
    Id school_id = 0;
    std::string name;
    int pupils = 0;
};

struct PupilSummary {
    User user;
    std::optional<Seconds> last_played;
    std::array<std::optional<std::int64_t>, PLAYABLE_LEVELS> best;
    std::array<bool, LEVEL_PERMISSIONS> levels{};
};

struct ExportedScore {
    std::string class_name;
    std::string username;
    std::string display_name;
    Score score;
    Seconds created_at = 0;
};

class Store {
public:
    explicit Store(std::unique_ptr<Database> db);

    Database& database() { return *db_; }

    Id create_school(const std::string& name, Seconds now);
    // A school and its first teacher together, or neither (ConflictError when either name is
    // taken).
    Id create_school_with_teacher(const std::string& name, NewUser teacher, Seconds now);
    std::optional<Id> find_school(const std::string& name);
    Id create_class(Id school_id, const std::string& name);
    std::optional<Id> find_class(Id school_id, const std::string& name);
    std::optional<ClassInfo> class_info(Id class_id);
    std::vector<ClassInfo> classes_of(Id school_id);
    // The class's pupils by user name, with when they last posted, their best per level and
    // their level permissions.
    std::vector<PupilSummary> class_summary(Id class_id);

    // Throws ConflictError when the user name is taken (names are unique regardless of case).
    Id create_user(const NewUser& user, Seconds now);
    // User names are found regardless of case (they are ASCII).
    std::optional<User> find_user(const std::string& username);
    std::optional<User> user(Id id);
    std::vector<User> pupils_of_class(Id class_id);

    // A new password hash, and every session of the user ended, in one transaction.
    void set_password(Id user_id, const std::string& password_hash);

    // Levels without a permission of their own are open for 1-4 and closed for 5-8.
    std::array<bool, LEVEL_PERMISSIONS> levels(Id user_id);
    void set_level(Id user_id, int level, bool unlocked);
    // For every pupil of the class at once.
    int set_level_for_class(Id class_id, int level, bool unlocked);

    void create_session(const std::string& token_hash, Id user_id, Seconds now, Seconds expires,
                        const std::string& csrf = "");
    // A session that has not expired.
    std::optional<Session> session(const std::string& token_hash, Seconds now);
    std::optional<Id> session_user(const std::string& token_hash, Seconds now);
    // The session and its user in one look-up (every request of a logged-in user makes it).
    std::optional<std::pair<User, Session>> session_and_user(const std::string& token_hash,
                                                             Seconds now);
    void end_session(const std::string& token_hash);
    void end_sessions_of(Id user_id);
    int count_sessions_of(Id user_id);

    // Failed logins, by subject ("account:<name>" or "address:<ip>"); the old ones are dropped
    // whenever a new one is recorded.
    void record_failure(const std::string& subject, Seconds now, Seconds keep_for);
    int count_failures(const std::string& subject, Seconds since);
    void clear_failures(const std::string& subject);

    // With a `client_id` (the device's id of the post) a score already stored under it for the
    // same user is not stored again: its id is returned.
    Id add_score(const Score& score, Seconds now, const std::string& client_id = {});
    std::vector<Score> scores_of(Id user_id);
    std::optional<BestScore> school_best(Id school_id, int level);
    // Each pupil's best on the level, best first; equal scores share a rank.
    std::vector<RankedScore> leaderboard(Id school_id, int level, int limit);
    // The user's best per level, best first.
    std::vector<BestScore> bests_of(Id user_id);
    // Every score of the school, or of one of its classes, oldest first.
    std::vector<ExportedScore> export_scores(Id school_id,
                                             std::optional<Id> class_id = std::nullopt);

private:
    std::unique_ptr<Database> db_;
};

// Opens the database at `address` (see open_database) and brings its schema up to date.
std::unique_ptr<Store> open_store(const std::string& address, int connections = 8);

}  // namespace portal
