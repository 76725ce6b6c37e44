// What the portal keeps: schools, their teachers, classes and pupils, each pupil's level
// permissions, sessions, failed logins and scores. One class over either back end (database.h);
// every method is one short transaction, so any number of server processes may share a
// PostgreSQL database.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "database.h"
#include "shared/levels.h"

namespace portal {

using Id = std::int64_t;
using Seconds = std::int64_t;  // Unix time
Seconds system_clock_now();

inline constexpr int LEVEL_PERMISSIONS = 8;                   // "level1" ... "level8"
inline constexpr int PLAYABLE_LEVELS = game::levels::kCount;  // the game's list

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
    bool is_admin = false;  // a teacher who looks after the school's teachers and its year
};

struct NewUser {
    Id school_id = 0;
    std::optional<Id> class_id;
    Role role = Role::Pupil;
    std::string username;
    std::string display_name;
    std::string password_hash;
    bool is_admin = false;
};

struct Score {
    Id user_id = 0;
    int level = 0;
    std::int64_t total_run = 0;
    std::int64_t total_collectibles = 0;
    std::int64_t total_score = 0;
    // Made while the pupil had accommodations (set by the store when the score is added).
    bool accommodated = false;
};

// What a teacher eases for one pupil. The game applies them over the device's own choices.
struct Accommodations {
    static constexpr int SPEED_STEPS = 4;  // 0 standard .. 3 slowest
    int game_speed = 0;
    bool extra_heart = false;
    bool read_aloud = false;
    bool any() const { return game_speed != 0 || extra_heart || read_aloud; }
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
    std::string csrf;          // the teachers' pages' form token; empty for pupils
    bool second_step = false;  // the password was right; the authenticator's code is missing
};

struct TwoFactor {
    std::string secret;   // empty: not set up
    std::string pending;  // a secret being set up
    std::int64_t last_step = 0;
    int recovery_codes = 0;  // left
};

struct ClassInfo {
    Id id = 0;
    Id school_id = 0;
    std::string name;
    int pupils = 0;
    std::optional<Seconds> archived_at;  // put away at the end of a school year
};

struct SchoolInfo {
    Id id = 0;
    std::string name;
    int retention_days = 365;       // scores older than this are deleted
    std::string time_zone = "UTC";  // a zone name of the system's zone files
    bool totp_required = false;     // every teacher logs in with an authenticator's code
};

inline constexpr int MIN_RETENTION_DAYS = 7;
inline constexpr int MAX_RETENTION_DAYS = 3650;
inline constexpr Seconds AUDIT_KEPT_FOR = 365 * 24 * 3600;

struct AuditEntry {
    Seconds at = 0;
    std::string actor;    // the teacher's user name
    std::string action;   // a fixed word: "reset", "lock", "export", "remove-pupil", ...
    std::string subject;  // whom or what it was done to (a user name, a class); never a password
};

// How much an end-of-year step touches.
struct YearSummary {
    int classes = 0;
    int pupils = 0;
    int scores = 0;
};

struct TimedScore {
    Score score;
    Seconds created_at = 0;
};

struct PupilSummary {
    User user;
    std::optional<Seconds> last_played;
    std::array<std::optional<std::int64_t>, PLAYABLE_LEVELS> best;
    std::array<bool, LEVEL_PERMISSIONS> levels{};
    Seconds held_until = 0;  // the end of a login hold (0 for none), to show the teacher
    Accommodations accommodations;
    // The best of the level was made with accommodations.
    std::array<bool, PLAYABLE_LEVELS> best_accommodated{};
};

struct ExportedScore {
    std::string class_name;
    std::string username;
    std::string display_name;
    Score score;
    Seconds created_at = 0;
};

// The login hold subject of an account of `role`: "<role>:account:<user name in lower case>",
// one account whatever the case it is typed in.
std::string account_subject(Role role, const std::string& username);

class SessionCache;

class Store {
public:
    // On a database that tells of deleted sessions (PostgreSQL), sessions looked up are kept
    // for `session_cache` (zero keeps none).
    explicit Store(std::unique_ptr<Database> db,
                   std::chrono::milliseconds session_cache = std::chrono::milliseconds(5000));
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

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
    // Every user of the batch, or none (ConflictError when a name is taken).
    std::vector<Id> create_users(const std::vector<NewUser>& users, Seconds now);
    // User names are found regardless of case (they are ASCII).
    std::optional<User> find_user(const std::string& username);
    std::optional<User> user(Id id);
    std::vector<User> pupils_of_class(Id class_id);

    // A new password hash, every session of the user ended and any login hold lifted, in one
    // transaction.
    void set_password(Id user_id, const std::string& password_hash);

    // Levels without a permission of their own are open for 1-4 and closed for 5-8.
    std::array<bool, LEVEL_PERMISSIONS> levels(Id user_id);
    void set_level(Id user_id, int level, bool unlocked);

    // None set: all standard.
    Accommodations accommodations(Id user_id);
    void set_accommodations(Id user_id, const Accommodations& a);
    // For every pupil of the class at once.
    int set_level_for_class(Id class_id, int level, bool unlocked);

    void create_session(const std::string& token_hash, Id user_id, Seconds now, Seconds expires,
                        const std::string& csrf = "", bool second_step = false);
    // A session that has not expired.
    std::optional<Session> session(const std::string& token_hash, Seconds now);
    std::optional<Id> session_user(const std::string& token_hash, Seconds now);
    // The session and its user in one look-up (every request of a logged-in user makes it).
    std::optional<std::pair<User, Session>> session_and_user(const std::string& token_hash,
                                                             Seconds now);
    void end_session(const std::string& token_hash);
    void end_sessions_of(Id user_id);
    int count_sessions_of(Id user_id);

    // Login holds, by subject ("<role>:account:<name>" or "<role>:address:<ip>"). A subject may
    // fail `free_failures` times without waiting; each failure after that holds it back for
    // twice as long as the one before, from `first_delay` up to `longest_delay`. One failure is
    // forgotten every `forget_every` seconds.
    struct HoldPolicy {
        int free_failures = 5;
        Seconds first_delay = 60;
        Seconds longest_delay = 15 * 60;
        Seconds forget_every = 10 * 60;
    };
    // Counts one attempt for the subject before its password is checked, so that any number of
    // attempts at once are held to the policy. Returns 0 when the attempt may go ahead, else the
    // seconds until the subject's hold ends (nothing counted).
    Seconds reserve_attempt(const std::string& subject, Seconds now, const HoldPolicy& policy);
    // After an attempt that succeeded: gives back its reservation (`clear` forgets the subject's
    // every failure instead).
    void release_attempt(const std::string& subject, bool clear);
    void clear_hold(const std::string& subject);
    // When the subject is held back, until when.
    std::optional<Seconds> held_until(const std::string& subject, Seconds now);

    // ---- a school year ----
    std::optional<SchoolInfo> school(Id school_id);
    void set_retention(Id school_id, int days);
    void set_time_zone(Id school_id, const std::string& zone);
    void set_totp_required(Id school_id, bool required);

    // ---- two-factor login ----
    TwoFactor two_factor(Id user_id);
    void set_totp_pending(Id user_id, const std::string& secret);
    // The pending secret becomes the user's, with fresh recovery codes (their hashes).
    void activate_totp(Id user_id, const std::string& secret,
                       const std::vector<std::string>& recovery_hashes, std::int64_t step);
    void clear_totp(Id user_id);
    // Marks the step used; false when it (or a later one) was used already, so a code that
    // was seen cannot log in again.
    bool use_totp_step(Id user_id, std::int64_t step);
    // Takes one recovery code away; false when it is not one of the user's.
    bool use_recovery_code(Id user_id, const std::string& hash);
    std::vector<User> teachers_of(Id school_id);
    // Everything kept about the user (scores, answers, levels, sessions, login holds) and the
    // user, in one transaction. False when there was no such user.
    bool delete_user(Id user_id);
    void move_user(Id user_id, Id class_id);
    // ConflictError when the school has a class of that name.
    void rename_class(Id class_id, const std::string& name);
    // The class, its pupils moved to `move_to` or (without one) deleted with all their data.
    void delete_class(Id class_id, std::optional<Id> move_to);
    // The school's classes that are not put away yet, with their pupils and scores.
    YearSummary year_summary(Id school_id);
    // Puts the school's current classes away: their pupils can no longer log in (their
    // sessions end); the classes and scores stay for the teachers until deleted.
    int archive_classes(Id school_id, Seconds now);
    // Deletes the school's put-away classes with their pupils and all their data.
    int delete_archived_classes(Id school_id);
    // Scores (and answers) older than each school's retention period, audit entries older than
    // a year, ended sessions and forgotten login holds. Returns the scores deleted.
    int purge_expired(Seconds now);
    void audit(Id school_id, Seconds now, const std::string& actor, const std::string& action,
               const std::string& subject);
    // Newest first.
    std::vector<AuditEntry> audit_log(Id school_id, int limit);
    std::vector<TimedScore> timed_scores_of(Id user_id);

    // Marked accommodated when the pupil has accommodations at the time (score.accommodated is
    // not read). With a `client_id` (the device's id of the post) a score already stored under it
    // for the same user is not stored again: its id is returned.
    Id add_score(const Score& score, Seconds now, const std::string& client_id = {});
    std::vector<Score> scores_of(Id user_id);
    std::optional<BestScore> school_best(Id school_id, int level);
    // Each pupil's best on the level, best first; equal scores share a rank.
    std::vector<RankedScore> leaderboard(Id school_id, int level, int limit);
    // The same within one class.
    std::vector<RankedScore> class_leaderboard(Id class_id, int level, int limit);
    // The user's best per level, best first.
    std::vector<BestScore> bests_of(Id user_id);
    // Every score of the school, or of one of its classes, oldest first.
    std::vector<ExportedScore> export_scores(Id school_id,
                                             std::optional<Id> class_id = std::nullopt);

private:
    std::unique_ptr<SessionCache> sessions_;  // outlives db_, which may still tell it of ends
    std::unique_ptr<Database> db_;
};

// Opens the database at `address` (see open_database) and brings its schema up to date.
std::unique_ptr<Store> open_store(const std::string& address, int connections = 8);

}  // namespace portal
