#include "store.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "session_cache.h"

namespace portal {
namespace {

// These words are what the role column holds; user_from and the queries with role = 'pupil'
// compare against the same spelling.
const char* role_name(Role role) {
    return role == Role::Teacher ? "teacher" : "pupil";
}

constexpr const char* USER_COLUMNS =
    "id, school_id, class_id, role, username, display_name, avatar, password_hash, is_admin";

User user_from(const Row& row) {
    User u;
    u.id = row.integer(0);
    u.school_id = row.integer(1);
    if (!row.is_null(2)) u.class_id = row.integer(2);
    u.role = row.text(3) == "teacher" ? Role::Teacher : Role::Pupil;
    u.username = row.text(4);
    u.display_name = row.text(5);
    u.avatar = row.text(6);
    u.password_hash = row.text(7);
    u.is_admin = row.integer(8) != 0;
    return u;
}

ClassInfo class_from(const Row& row) {
    ClassInfo info{row.integer(0), row.integer(1), row.text(2), static_cast<int>(row.integer(3)),
                   std::nullopt};
    if (!row.is_null(4)) info.archived_at = row.integer(4);
    return info;
}

bool table_exists(Connection& c, const std::string& name) {
    const Rows rows =
        c.dialect() == Dialect::SQLite
            ? c.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1", {name})
            : c.query(
                  "SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND "
                  "tablename = $1",
                  {name});
    return !rows.empty();
}

bool column_exists(Connection& c, const std::string& table, const std::string& column) {
    const Rows rows =
        c.dialect() == Dialect::SQLite
            ? c.query("SELECT 1 FROM pragma_table_info($1) WHERE name = $2", {table, column})
            : c.query(
                  "SELECT 1 FROM information_schema.columns WHERE table_schema = "
                  "current_schema() AND table_name = $1 AND column_name = $2",
                  {table, column});
    return !rows.empty();
}

// Tables whose rows belong to one user by a user_id column; those another part of the portal
// may add are cleared when they exist with that column.
constexpr const char* USER_TABLES[] = {"scores", "best_scores", "level_permissions", "sessions",
                                       "accommodations"};
constexpr const char* OPTIONAL_USER_TABLES[] = {"answers"};

// Everything kept about the users `which` selects (SQL over users u, with $1), then the users,
// on a connection inside a transaction.
void delete_users_where(Connection& c, const std::string& which, const Value& param) {
    const std::string ids = "SELECT u.id FROM users u WHERE " + which;
    for (const char* table : USER_TABLES) {
        c.query(std::string("DELETE FROM ") + table + " WHERE user_id IN (" + ids + ")", {param});
    }
    for (const char* table : OPTIONAL_USER_TABLES) {
        if (table_exists(c, table) && column_exists(c, table, "user_id")) {
            c.query(std::string("DELETE FROM ") + table + " WHERE user_id IN (" + ids + ")",
                    {param});
        }
    }
    c.query(std::string("DELETE FROM login_holds WHERE subject IN (SELECT ") +
                "u.role || ':account:' || lower(u.username) FROM users u WHERE " + which + ")",
            {param});
    // The school's audit log keeps what was done, not to whom: the user name becomes "#<id>".
    c.query(
        "UPDATE audit_log SET subject = '#' || (SELECT CAST(u.id AS TEXT) FROM users u WHERE "
        "u.username = audit_log.subject AND u.school_id = audit_log.school_id) WHERE "
        "subject IN (SELECT u.username FROM users u WHERE " +
            which + ")",
        {param});
    c.query("DELETE FROM users WHERE id IN (" + ids + ")", {param});
}

// An empty id becomes SQL NULL, not 0, which would name a class.
Value optional_id(const std::optional<Id>& id) {
    if (id) return Value{*id};
    return Value{nullptr};
}

Id insert_user(Connection& c, const NewUser& user, Seconds now) {
    return c
        .query(
            "INSERT INTO users (school_id, class_id, role, username, display_name, "
            "password_hash, created_at, is_admin) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
            "RETURNING id",
            {user.school_id, optional_id(user.class_id), std::string(role_name(user.role)),
             user.username, user.display_name, user.password_hash, now,
             std::int64_t{user.is_admin ? 1 : 0}})
        .at(0)
        .integer(0);
}

}  // namespace

std::string account_subject(Role role, const std::string& username) {
    std::string subject = std::string(role_name(role)) + ":account:";
    for (const char ch : username) {
        subject += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return subject;
}

// The same subject in SQL, for the user row `u` (user names are ASCII, so lower() agrees).
constexpr const char* ACCOUNT_SUBJECT_SQL = "u.role || ':account:' || lower(u.username)";

// Whole seconds since the Unix epoch, the unit of every time stored here.
Seconds system_clock_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Store::Store(std::unique_ptr<Database> db, std::chrono::milliseconds session_cache)
    : db_(std::move(db)) {
    if (session_cache.count() <= 0) return;
    auto cache = std::make_unique<SessionCache>(session_cache);
    SessionCache* c = cache.get();
    if (db_->watch_sessions([c](const std::string& token_hash) { c->forget(token_hash); },
                            [c](bool listening) { c->set_listening(listening); })) {
        sessions_ = std::move(cache);
    }
}

Store::~Store() {
    db_.reset();  // its watch ends before the cache it tells goes
}

// The schema is brought up to date before a Store exists, so its methods can rely on their tables.
// An exception from opening or migrating reaches the caller and no store is returned.
std::unique_ptr<Store> open_store(const std::string& address, int connections) {
    auto db = open_database(address, connections);
    migrate(*db);
    return std::make_unique<Store>(std::move(db));
}

Id Store::create_school(const std::string& name, Seconds now) {
    Id id = 0;
    db_->with_connection([&](Connection& c) {
        id = c.query("INSERT INTO schools (name, created_at) VALUES ($1, $2) RETURNING id",
                     {name, now})
                 .at(0)
                 .integer(0);
    });
    return id;
}

// The name must match exactly, including case; empty when there is no such school.
std::optional<Id> Store::find_school(const std::string& name) {
    std::optional<Id> id;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query("SELECT id FROM schools WHERE name = $1", {name});
        if (!rows.empty()) id = rows[0].integer(0);
    });
    return id;
}

Id Store::create_class(Id school_id, const std::string& name) {
    Id id = 0;
    db_->with_connection([&](Connection& c) {
        id = c.query("INSERT INTO classes (school_id, name) VALUES ($1, $2) RETURNING id",
                     {school_id, name})
                 .at(0)
                 .integer(0);
    });
    return id;
}

// Class names are looked up within one school, so two schools may each have a class of the same
// name.
std::optional<Id> Store::find_class(Id school_id, const std::string& name) {
    std::optional<Id> id;
    db_->with_connection([&](Connection& c) {
        const Rows rows =
            c.query("SELECT id FROM classes WHERE school_id = $1 AND name = $2", {school_id, name});
        if (!rows.empty()) id = rows[0].integer(0);
    });
    return id;
}

// A clash with a unique column comes out as an exception, not as an id; the SQLite back end throws
// ConflictError for it.
Id Store::create_user(const NewUser& user, Seconds now) {
    Id id = 0;
    db_->with_connection([&](Connection& c) { id = insert_user(c, user, now); });
    return id;
}

std::vector<Id> Store::create_users(const std::vector<NewUser>& users, Seconds now) {
    std::vector<Id> ids;
    db_->with_connection([&](Connection& c) {
        c.transaction([&] {
            ids.clear();
            for (const NewUser& user : users) ids.push_back(insert_user(c, user, now));
        });
    });
    return ids;
}

Id Store::create_school_with_teacher(const std::string& name, NewUser teacher, Seconds now) {
    Id id = 0;
    db_->with_connection([&](Connection& c) {
        c.transaction([&] {
            id = c.query("INSERT INTO schools (name, created_at) VALUES ($1, $2) RETURNING id",
                         {name, now})
                     .at(0)
                     .integer(0);
            teacher.school_id = id;
            teacher.role = Role::Teacher;
            teacher.is_admin = true;  // the school's first teacher looks after it
            insert_user(c, teacher, now);
        });
    });
    return id;
}

// Case is ignored by lowering both sides: "ANNA" finds "Anna". The login throttle lowers its
// account key too, so both treat such spellings as one account. SQLite's built-in lower changes
// ASCII letters only.
std::optional<User> Store::find_user(const std::string& username) {
    std::optional<User> found;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query(
            std::string("SELECT ") + USER_COLUMNS + " FROM users WHERE lower(username) = lower($1)",
            {username});
        if (!rows.empty()) found = user_from(rows[0]);
    });
    return found;
}

std::optional<User> Store::user(Id id) {
    std::optional<User> found;
    db_->with_connection([&](Connection& c) {
        const Rows rows =
            c.query(std::string("SELECT ") + USER_COLUMNS + " FROM users WHERE id = $1", {id});
        if (!rows.empty()) found = user_from(rows[0]);
    });
    return found;
}

// Teachers attached to the class are left out. An unknown class gives an empty list, the same as a
// class without pupils.
std::vector<User> Store::pupils_of_class(Id class_id) {
    std::vector<User> pupils;
    db_->with_connection([&](Connection& c) {
        for (const Row& row : c.query(std::string("SELECT ") + USER_COLUMNS +
                                          " FROM users WHERE class_id = $1 AND role = 'pupil' "
                                          "ORDER BY username",
                                      {class_id})) {
            pupils.push_back(user_from(row));
        }
    });
    return pupils;
}

void Store::set_password(Id user_id, const std::string& password_hash) {
    db_->with_connection([&](Connection& c) {
        c.transaction([&] {
            c.query("UPDATE users SET password_hash = $1 WHERE id = $2", {password_hash, user_id});
            c.query("DELETE FROM sessions WHERE user_id = $1", {user_id});
            c.query(std::string("DELETE FROM login_holds WHERE subject IN (SELECT ") +
                        ACCOUNT_SUBJECT_SQL + " FROM users u WHERE u.id = $1)",
                    {user_id});
        });
    });
    if (sessions_) sessions_->forget_user(user_id);
}

std::array<bool, LEVEL_PERMISSIONS> Store::levels(Id user_id) {
    std::array<bool, LEVEL_PERMISSIONS> open{};
    for (int level = 1; level <= LEVEL_PERMISSIONS; ++level)
        open[level - 1] = level <= PLAYABLE_LEVELS;
    db_->with_connection([&](Connection& c) {
        for (const Row& row : c.query(
                 "SELECT level, unlocked FROM level_permissions WHERE user_id = $1", {user_id})) {
            const auto level = row.integer(0);
            if (level >= 1 && level <= LEVEL_PERMISSIONS) open[level - 1] = row.integer(1) != 0;
        }
    });
    return open;
}

// Inserts the row or, if the user already has one for this level, overwrites it, so repeating a
// call is harmless. ON CONFLICT depends on a unique key over user_id and level. The level's range
// is not checked here.
void Store::set_level(Id user_id, int level, bool unlocked) {
    db_->with_connection([&](Connection& c) {
        c.query(
            "INSERT INTO level_permissions (user_id, level, unlocked) VALUES ($1, $2, $3) "
            "ON CONFLICT (user_id, level) DO UPDATE SET unlocked = excluded.unlocked",
            {user_id, std::int64_t{level}, std::int64_t{unlocked ? 1 : 0}});
    });
}

// Writes one row per pupil in a single statement and returns the number of pupils in the class,
// including those whose setting was already the same. Pupils who join the class later are not
// affected.
int Store::set_level_for_class(Id class_id, int level, bool unlocked) {
    int pupils = 0;
    db_->with_connection([&](Connection& c) {
        c.transaction([&] {
            // The WHERE clause matters to the grammar as well: in SQLite an INSERT from a SELECT
            // without one would have ON CONFLICT read as the start of a join condition.
            c.query(
                "INSERT INTO level_permissions (user_id, level, unlocked) "
                "SELECT id, $2, $3 FROM users WHERE class_id = $1 AND role = 'pupil' "
                "ON CONFLICT (user_id, level) DO UPDATE SET unlocked = excluded.unlocked",
                {class_id, std::int64_t{level}, std::int64_t{unlocked ? 1 : 0}});
            pupils = static_cast<int>(
                c.query("SELECT COUNT(*) FROM users WHERE class_id = $1 AND role = 'pupil'",
                        {class_id})
                    .at(0)
                    .integer(0));
        });
    });
    return pupils;
}

void Store::create_session(const std::string& token_hash, Id user_id, Seconds now, Seconds expires,
                           const std::string& csrf, bool second_step) {
    db_->with_connection([&](Connection& c) {
        c.transaction([&] {
            c.query("DELETE FROM sessions WHERE expires_at <= $1", {now});
            c.query(
                "INSERT INTO sessions (token_hash, user_id, created_at, expires_at, csrf, "
                "second_step) VALUES ($1, $2, $3, $4, $5, $6)",
                {token_hash, user_id, now, expires, csrf, std::int64_t{second_step ? 1 : 0}});
        });
    });
}

// A session ends at its expiry second: one that expires at 1000 is found at 999 and no longer at
// 1000. Expired rows may still be in the table, so the time has to be part of the query.
std::optional<Session> Store::session(const std::string& token_hash, Seconds now) {
    std::optional<Session> found;
    db_->with_connection([&](Connection& c) {
        const Rows rows =
            c.query("SELECT user_id, csrf FROM sessions WHERE token_hash = $1 AND expires_at > $2",
                    {token_hash, now});
        if (!rows.empty()) found = Session{rows[0].integer(0), rows[0].text(1)};
    });
    return found;
}

std::optional<std::pair<User, Session>> Store::session_and_user(const std::string& token_hash,
                                                                Seconds now) {
    if (sessions_) {
        if (const auto epoch = db_->sessions_epoch()) sessions_->follow(*epoch);
        if (auto kept = sessions_->find(token_hash, now)) return kept;
    }
    std::optional<std::pair<User, Session>> found;
    const std::uint64_t mark = sessions_ ? sessions_->mark() : 0;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query(
            "SELECT u.id, u.school_id, u.class_id, u.role, u.username, u.display_name, u.avatar, "
            "u.password_hash, u.is_admin, s.csrf, s.second_step, s.expires_at FROM sessions s "
            "JOIN users u ON u.id = s.user_id WHERE s.token_hash = $1 AND s.expires_at > $2",
            {token_hash, now});
        if (!rows.empty()) {
            User user = user_from(rows[0]);
            found = std::make_pair(std::move(user),
                                   Session{user.id, rows[0].text(9), rows[0].integer(10) != 0});
            // Pupils' sessions only: a teacher's changes as it passes its second step.
            if (sessions_ && found->first.role == Role::Pupil) {
                sessions_->keep(token_hash, found->first, found->second, rows[0].integer(11), mark);
            }
        }
    });
    return found;
}

std::optional<Id> Store::session_user(const std::string& token_hash, Seconds now) {
    const auto s = session(token_hash, now);
    if (!s) return std::nullopt;
    return s->user_id;
}

void Store::end_session(const std::string& token_hash) {
    db_->with_connection([&](Connection& c) {
        c.query("DELETE FROM sessions WHERE token_hash = $1", {token_hash});
    });
    if (sessions_) sessions_->forget(token_hash);
}

void Store::end_sessions_of(Id user_id) {
    db_->with_connection(
        [&](Connection& c) { c.query("DELETE FROM sessions WHERE user_id = $1", {user_id}); });
    if (sessions_) sessions_->forget_user(user_id);
}

// Counts rows without looking at the time, so expired sessions not yet swept are included.
int Store::count_sessions_of(Id user_id) {
    int n = 0;
    db_->with_connection([&](Connection& c) {
        n = static_cast<int>(c.query("SELECT COUNT(*) FROM sessions WHERE user_id = $1", {user_id})
                                 .at(0)
                                 .integer(0));
    });
    return n;
}

Seconds Store::reserve_attempt(const std::string& subject, Seconds now, const HoldPolicy& policy) {
    Seconds wait = 0;
    db_->with_connection([&](Connection& c) {
        c.write_transaction([&] {
            c.query(
                "INSERT INTO login_holds (subject, failures, counted_at, held_until) "
                "VALUES ($1, 0, $2, 0) ON CONFLICT (subject) DO NOTHING",
                {subject, now});
            // SQLite's write transaction already holds the whole file; PostgreSQL locks the row.
            const char* lock = c.dialect() == Dialect::PostgreSQL ? " FOR UPDATE" : "";
            const Row row = c.query(std::string("SELECT failures, counted_at, held_until FROM "
                                                "login_holds WHERE subject = $1") +
                                        lock,
                                    {subject})
                                .at(0);
            const Seconds held = row.integer(2);
            if (held > now) {
                wait = held - now;
                return;
            }
            std::int64_t failures = row.integer(0);
            Seconds counted_at = row.integer(1);
            if (policy.forget_every > 0 && now > counted_at) {
                const std::int64_t forgotten = (now - counted_at) / policy.forget_every;
                failures = std::max<std::int64_t>(0, failures - forgotten);
                counted_at = failures == 0 ? now : counted_at + forgotten * policy.forget_every;
            }
            ++failures;
            Seconds until = 0;
            if (failures >= policy.free_failures) {
                const std::int64_t doublings =
                    std::min<std::int64_t>(failures - policy.free_failures, 20);
                until = now + std::min(policy.longest_delay, policy.first_delay << doublings);
            }
            c.query(
                "UPDATE login_holds SET failures = $2, counted_at = $3, held_until = $4 "
                "WHERE subject = $1",
                {subject, failures, counted_at, until});
        });
    });
    return wait;
}

void Store::release_attempt(const std::string& subject, bool clear) {
    db_->with_connection([&](Connection& c) {
        if (clear) {
            c.query("DELETE FROM login_holds WHERE subject = $1", {subject});
        } else {
            // The attempt's own count goes, and the hold it may have started with it.
            c.query(
                "UPDATE login_holds SET failures = failures - 1, held_until = 0 "
                "WHERE subject = $1 AND failures > 0",
                {subject});
        }
    });
}

void Store::clear_hold(const std::string& subject) {
    release_attempt(subject, true);
}

std::optional<Seconds> Store::held_until(const std::string& subject, Seconds now) {
    std::optional<Seconds> until;
    db_->with_connection([&](Connection& c) {
        const Rows rows =
            c.query("SELECT held_until FROM login_holds WHERE subject = $1 AND held_until > $2",
                    {subject, now});
        if (!rows.empty()) until = rows[0].integer(0);
    });
    return until;
}

std::optional<SchoolInfo> Store::school(Id school_id) {
    std::optional<SchoolInfo> found;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query(
            "SELECT id, name, retention_days, time_zone, totp_required FROM schools WHERE id = $1",
            {school_id});
        if (!rows.empty()) {
            found = SchoolInfo{rows[0].integer(0), rows[0].text(1),
                               static_cast<int>(rows[0].integer(2)), rows[0].text(3),
                               rows[0].integer(4) != 0};
        }
    });
    return found;
}

void Store::set_retention(Id school_id, int days) {
    db_->with_connection([&](Connection& c) {
        c.query("UPDATE schools SET retention_days = $2 WHERE id = $1",
                {school_id, std::int64_t{days}});
    });
}

void Store::set_time_zone(Id school_id, const std::string& zone) {
    db_->with_connection([&](Connection& c) {
        c.query("UPDATE schools SET time_zone = $2 WHERE id = $1", {school_id, zone});
    });
}

void Store::set_totp_required(Id school_id, bool required) {
    db_->with_connection([&](Connection& c) {
        c.query("UPDATE schools SET totp_required = $2 WHERE id = $1",
                {school_id, std::int64_t{required ? 1 : 0}});
    });
}

TwoFactor Store::two_factor(Id user_id) {
    TwoFactor t;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query(
            "SELECT totp_secret, totp_pending, totp_last_step, recovery_codes FROM users "
            "WHERE id = $1",
            {user_id});
        if (rows.empty()) return;
        const std::string& codes = rows[0].text(3);
        t = TwoFactor{
            rows[0].text(0), rows[0].text(1), rows[0].integer(2),
            codes.empty() ? 0 : static_cast<int>(std::count(codes.begin(), codes.end(), ';')) + 1};
    });
    return t;
}

void Store::set_totp_pending(Id user_id, const std::string& secret) {
    db_->with_connection([&](Connection& c) {
        c.query("UPDATE users SET totp_pending = $2 WHERE id = $1", {user_id, secret});
    });
}

void Store::activate_totp(Id user_id, const std::string& secret,
                          const std::vector<std::string>& recovery_hashes, std::int64_t step) {
    std::string codes;
    for (const std::string& h : recovery_hashes) codes += (codes.empty() ? "" : ";") + h;
    db_->with_connection([&](Connection& c) {
        c.query(
            "UPDATE users SET totp_secret = $2, totp_pending = '', totp_last_step = $3, "
            "recovery_codes = $4 WHERE id = $1",
            {user_id, secret, step, codes});
    });
}

void Store::clear_totp(Id user_id) {
    db_->with_connection([&](Connection& c) {
        c.query(
            "UPDATE users SET totp_secret = '', totp_pending = '', totp_last_step = 0, "
            "recovery_codes = '' WHERE id = $1",
            {user_id});
    });
}

bool Store::use_totp_step(Id user_id, std::int64_t step) {
    bool used = false;
    db_->with_connection([&](Connection& c) {
        used = !c.query(
                     "UPDATE users SET totp_last_step = $2 WHERE id = $1 AND totp_last_step < "
                     "$2 RETURNING id",
                     {user_id, step})
                    .empty();
    });
    return used;
}

bool Store::use_recovery_code(Id user_id, const std::string& hash) {
    bool used = false;
    db_->with_connection([&](Connection& c) {
        c.write_transaction([&] {
            const char* lock = c.dialect() == Dialect::PostgreSQL ? " FOR UPDATE" : "";
            const Rows rows = c.query(
                std::string("SELECT recovery_codes FROM users WHERE id = $1") + lock, {user_id});
            if (rows.empty()) return;
            std::string left;
            const std::string& codes = rows[0].text(0);
            std::size_t start = 0;
            while (start <= codes.size() && !codes.empty()) {
                std::size_t end = codes.find(';', start);
                if (end == std::string::npos) end = codes.size();
                const std::string code = codes.substr(start, end - start);
                if (!used && code == hash) {
                    used = true;
                } else {
                    left += (left.empty() ? "" : ";") + code;
                }
                start = end + 1;
            }
            if (used)
                c.query("UPDATE users SET recovery_codes = $2 WHERE id = $1", {user_id, left});
        });
    });
    return used;
}

std::vector<User> Store::teachers_of(Id school_id) {
    std::vector<User> teachers;
    db_->with_connection([&](Connection& c) {
        for (const Row& row : c.query(std::string("SELECT ") + USER_COLUMNS +
                                          " FROM users WHERE school_id = $1 AND role = 'teacher' "
                                          "ORDER BY username",
                                      {school_id})) {
            teachers.push_back(user_from(row));
        }
    });
    return teachers;
}

bool Store::delete_user(Id user_id) {
    bool found = false;
    db_->with_connection([&](Connection& c) {
        c.write_transaction([&] {
            found = !c.query("SELECT 1 FROM users WHERE id = $1", {user_id}).empty();
            delete_users_where(c, "u.id = $1", user_id);
        });
    });
    return found;
}

void Store::move_user(Id user_id, Id class_id) {
    db_->with_connection([&](Connection& c) {
        c.query("UPDATE users SET class_id = $2 WHERE id = $1", {user_id, class_id});
    });
}

void Store::rename_class(Id class_id, const std::string& name) {
    db_->with_connection([&](Connection& c) {
        c.query("UPDATE classes SET name = $2 WHERE id = $1", {class_id, name});
    });
}

void Store::delete_class(Id class_id, std::optional<Id> move_to) {
    db_->with_connection([&](Connection& c) {
        c.write_transaction([&] {
            if (move_to) {
                c.query("UPDATE users SET class_id = $2 WHERE class_id = $1", {class_id, *move_to});
            } else {
                delete_users_where(c, "u.class_id = $1", class_id);
            }
            c.query("DELETE FROM classes WHERE id = $1", {class_id});
        });
    });
}

YearSummary Store::year_summary(Id school_id) {
    YearSummary y;
    db_->with_connection([&](Connection& c) {
        const Row row =
            c.query(
                 "SELECT (SELECT COUNT(*) FROM classes WHERE school_id = $1 AND archived_at IS "
                 "NULL), (SELECT COUNT(*) FROM users u JOIN classes k ON k.id = u.class_id "
                 "WHERE k.school_id = $1 AND k.archived_at IS NULL), (SELECT COUNT(*) FROM "
                 "scores s JOIN users u ON u.id = s.user_id JOIN classes k ON k.id = "
                 "u.class_id WHERE k.school_id = $1 AND k.archived_at IS NULL)",
                 {school_id})
                .at(0);
        y = YearSummary{static_cast<int>(row.integer(0)), static_cast<int>(row.integer(1)),
                        static_cast<int>(row.integer(2))};
    });
    return y;
}

int Store::archive_classes(Id school_id, Seconds now) {
    int n = 0;
    db_->with_connection([&](Connection& c) {
        c.write_transaction([&] {
            c.query(
                "DELETE FROM sessions WHERE user_id IN (SELECT u.id FROM users u JOIN classes k "
                "ON k.id = u.class_id WHERE k.school_id = $1 AND k.archived_at IS NULL)",
                {school_id});
            n = static_cast<int>(
                c.query("SELECT COUNT(*) FROM classes WHERE school_id = $1 AND archived_at IS NULL",
                        {school_id})
                    .at(0)
                    .integer(0));
            c.query(
                "UPDATE classes SET archived_at = $2 WHERE school_id = $1 AND archived_at IS "
                "NULL",
                {school_id, now});
        });
    });
    return n;
}

int Store::delete_archived_classes(Id school_id) {
    int n = 0;
    db_->with_connection([&](Connection& c) {
        c.write_transaction([&] {
            delete_users_where(c,
                               "u.class_id IN (SELECT id FROM classes WHERE school_id = $1 AND "
                               "archived_at IS NOT NULL)",
                               school_id);
            n = static_cast<int>(
                c.query("SELECT COUNT(*) FROM classes WHERE school_id = $1 AND archived_at IS NOT "
                        "NULL",
                        {school_id})
                    .at(0)
                    .integer(0));
            c.query("DELETE FROM classes WHERE school_id = $1 AND archived_at IS NOT NULL",
                    {school_id});
        });
    });
    return n;
}

int Store::purge_expired(Seconds now) {
    int deleted = 0;
    db_->with_connection([&](Connection& c) {
        c.write_transaction([&] {
            // Each school's own period: a score is kept while created_at >= now - days.
            const std::string old_scores =
                "SELECT s.id FROM scores s JOIN users u ON u.id = s.user_id JOIN schools h ON "
                "h.id = u.school_id WHERE s.created_at < $1 - h.retention_days * 86400";
            deleted = static_cast<int>(
                c.query("SELECT COUNT(*) FROM (" + old_scores + ") old", {now}).at(0).integer(0));
            c.query("DELETE FROM scores WHERE id IN (" + old_scores + ")", {now});
            // A best that went with them gives way to the best of what is left, if anything.
            c.query(
                "DELETE FROM best_scores WHERE NOT EXISTS (SELECT 1 FROM scores s WHERE "
                "s.user_id = best_scores.user_id AND s.level = best_scores.level AND "
                "s.total_score = best_scores.best)");
            c.query(
                "INSERT INTO best_scores (user_id, school_id, level, best) SELECT s.user_id, "
                "u.school_id, s.level, MAX(s.total_score) FROM scores s JOIN users u ON "
                "u.id = s.user_id WHERE NOT EXISTS (SELECT 1 FROM best_scores b WHERE "
                "b.user_id = s.user_id AND b.level = s.level) GROUP BY s.user_id, u.school_id, "
                "s.level");
            // Answers to the challenges age like the scores they came with.
            // (Kept by the time the portal stored them, school by school on answers_stored.)
            if (table_exists(c, "answers") && column_exists(c, "answers", "stored_at")) {
                c.query(
                    "DELETE FROM answers WHERE stored_at < $1 - (SELECT h.retention_days * 86400 "
                    "FROM schools h WHERE h.id = answers.school_id)",
                    {now});
            }
            c.query("DELETE FROM audit_log WHERE at < $1", {now - AUDIT_KEPT_FOR});
            c.query("DELETE FROM sessions WHERE expires_at <= $1", {now});
            c.query("DELETE FROM login_holds WHERE held_until <= $1 AND counted_at < $2",
                    {now, now - 24 * 3600});
        });
    });
    return deleted;
}

void Store::audit(Id school_id, Seconds now, const std::string& actor, const std::string& action,
                  const std::string& subject) {
    db_->with_connection([&](Connection& c) {
        c.query(
            "INSERT INTO audit_log (school_id, at, actor, action, subject) VALUES ($1, $2, $3, "
            "$4, $5)",
            {school_id, now, actor, action, subject});
    });
}

std::vector<AuditEntry> Store::audit_log(Id school_id, int limit) {
    std::vector<AuditEntry> entries;
    db_->with_connection([&](Connection& c) {
        for (const Row& row : c.query("SELECT at, actor, action, subject FROM audit_log WHERE "
                                      "school_id = $1 ORDER BY at DESC, id DESC LIMIT $2",
                                      {school_id, std::int64_t{limit}})) {
            entries.push_back(AuditEntry{row.integer(0), row.text(1), row.text(2), row.text(3)});
        }
    });
    return entries;
}

std::vector<TimedScore> Store::timed_scores_of(Id user_id) {
    std::vector<TimedScore> scores;
    db_->with_connection([&](Connection& c) {
        for (const Row& row :
             c.query("SELECT level, total_run, total_collectibles, total_score, created_at FROM "
                     "scores WHERE user_id = $1 ORDER BY id",
                     {user_id})) {
            scores.push_back(TimedScore{Score{user_id, static_cast<int>(row.integer(0)),
                                              row.integer(1), row.integer(2), row.integer(3)},
                                        row.integer(4)});
        }
    });
    return scores;
}

Accommodations Store::accommodations(Id user_id) {
    Accommodations a;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query(
            "SELECT game_speed, extra_heart, read_aloud FROM accommodations WHERE user_id = $1",
            {user_id});
        if (rows.empty()) return;
        a.game_speed = static_cast<int>(rows[0].integer(0));
        a.extra_heart = rows[0].integer(1) != 0;
        a.read_aloud = rows[0].integer(2) != 0;
    });
    return a;
}

void Store::set_accommodations(Id user_id, const Accommodations& a) {
    const int speed = std::clamp(a.game_speed, 0, Accommodations::SPEED_STEPS - 1);
    db_->with_connection([&](Connection& c) {
        c.query(
            "INSERT INTO accommodations (user_id, game_speed, extra_heart, read_aloud) VALUES "
            "($1, $2, $3, $4) ON CONFLICT (user_id) DO UPDATE SET game_speed = "
            "excluded.game_speed, extra_heart = excluded.extra_heart, read_aloud = "
            "excluded.read_aloud",
            {user_id, std::int64_t{speed}, std::int64_t{a.extra_heart ? 1 : 0},
             std::int64_t{a.read_aloud ? 1 : 0}});
    });
}

Id Store::add_score(const Score& s, Seconds now, const std::string& client_id) {
    Id id = 0;
    // Through the store's writer: on SQLite the posts waiting are committed together.
    db_->write([&](Connection& c) {
        const Value client = client_id.empty() ? Value{nullptr} : Value{client_id};
        const Params params{
            s.user_id, std::int64_t{s.level}, s.total_run, s.total_collectibles, s.total_score, now,
            client};
        // The mark comes from the pupil's accommodations in the same statement, so a change made
        // by the teacher meanwhile cannot split the two.
        constexpr const char* INSERT_SCORE =
            "INSERT INTO scores (user_id, level, total_run, total_collectibles, total_score, "
            "created_at, client_id, accommodated) VALUES ($1, $2, $3, $4, $5, $6, $7, "
            "(SELECT COUNT(*) FROM accommodations a WHERE a.user_id = $1 AND "
            "(a.game_speed <> 0 OR a.extra_heart <> 0 OR a.read_aloud <> 0))) "
            "ON CONFLICT (user_id, client_id) DO NOTHING RETURNING id";
        constexpr const char* RAISE_BEST =
            " ON CONFLICT (user_id, level) DO UPDATE SET best = excluded.best "
            "WHERE excluded.best > best_scores.best";
        Rows inserted;
        if (c.dialect() == Dialect::PostgreSQL) {
            // The score and the best it makes in one statement: one round trip to the server
            // rather than two, in a writer every post of the process waits for.
            inserted = c.query(std::string("WITH s AS (") + INSERT_SCORE +
                                   "), b AS (INSERT INTO best_scores (user_id, school_id, level, "
                                   "best) SELECT u.id, u.school_id, $2, $5 FROM users u, s WHERE "
                                   "u.id = $1" +
                                   RAISE_BEST + ") SELECT id FROM s",
                               params);
        } else {
            inserted = c.query(INSERT_SCORE, params);
            if (!inserted.empty()) {
                c.query(std::string("INSERT INTO best_scores (user_id, school_id, level, best) "
                                    "SELECT id, school_id, $2, $3 FROM users WHERE id = $1") +
                            RAISE_BEST,
                        {s.user_id, std::int64_t{s.level}, s.total_score});
            }
        }
        if (inserted.empty()) {
            // The same post again: the score, and the best it made, are there already.
            id = c.query("SELECT id FROM scores WHERE user_id = $1 AND client_id = $2",
                         {s.user_id, client_id})
                     .at(0)
                     .integer(0);
            return;
        }
        id = inserted[0].integer(0);
    });
    return id;
}

// Ordering by id gives the scores in the order they were inserted, which created_at could not do
// for two scores in the same second.
std::vector<Score> Store::scores_of(Id user_id) {
    std::vector<Score> scores;
    db_->with_connection([&](Connection& c) {
        for (const Row& row :
             c.query("SELECT level, total_run, total_collectibles, total_score FROM scores "
                     "WHERE user_id = $1 ORDER BY id",
                     {user_id})) {
            scores.push_back(Score{user_id, static_cast<int>(row.integer(0)), row.integer(1),
                                   row.integer(2), row.integer(3)});
        }
    });
    return scores;
}

namespace {

std::vector<RankedScore> ranked(Connection& c, const std::string& where, Id owner, int level,
                                int limit) {
    std::vector<RankedScore> rows;
    for (const Row& row :
         // The owner's own pupils' bests (a school's through the best_scores_board index).
         c.query("SELECT u.username, b.best FROM best_scores b JOIN users u ON u.id = b.user_id "
                 "WHERE " +
                     where + " = $1 AND b.level = $2 ORDER BY b.best DESC, u.username LIMIT $3",
                 {owner, std::int64_t{level}, std::int64_t{limit}})) {
        RankedScore r{0, row.text(0), row.integer(1)};
        const bool tie = !rows.empty() && rows.back().total_score == r.total_score;
        r.rank = tie ? rows.back().rank : static_cast<std::int64_t>(rows.size()) + 1;
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace

std::vector<RankedScore> Store::leaderboard(Id school_id, int level, int limit) {
    std::vector<RankedScore> rows;
    db_->with_connection(
        [&](Connection& c) { rows = ranked(c, "b.school_id", school_id, level, limit); });
    return rows;
}

std::vector<RankedScore> Store::class_leaderboard(Id class_id, int level, int limit) {
    std::vector<RankedScore> rows;
    db_->with_connection(
        [&](Connection& c) { rows = ranked(c, "u.class_id", class_id, level, limit); });
    return rows;
}

// When several pupils share the best score, the leaderboard's order decides and the first username
// wins.
std::optional<BestScore> Store::school_best(Id school_id, int level) {
    const auto top = leaderboard(school_id, level, 1);
    if (top.empty()) return std::nullopt;
    return BestScore{top[0].username, level, top[0].total_score};
}

std::vector<BestScore> Store::bests_of(Id user_id) {
    std::vector<BestScore> bests;
    db_->with_connection([&](Connection& c) {
        for (const Row& row : c.query("SELECT u.username, b.level, b.best FROM best_scores b "
                                      "JOIN users u ON u.id = b.user_id WHERE b.user_id = $1 "
                                      "ORDER BY b.best DESC, b.level",
                                      {user_id})) {
            bests.push_back(
                BestScore{row.text(0), static_cast<int>(row.integer(1)), row.integer(2)});
        }
    });
    return bests;
}

std::vector<ExportedScore> Store::export_scores(Id school_id, std::optional<Id> class_id) {
    std::vector<ExportedScore> out;
    db_->with_connection([&](Connection& c) {
        for (const Row& row :
             c.query("SELECT COALESCE(k.name, ''), u.username, u.display_name, u.id, s.level, "
                     "s.total_run, s.total_collectibles, s.total_score, s.created_at, "
                     "s.accommodated FROM scores s "
                     "JOIN users u ON u.id = s.user_id LEFT JOIN classes k ON k.id = u.class_id "
                     "WHERE u.school_id = $1 AND (CAST($2 AS BIGINT) IS NULL OR u.class_id = "
                     "CAST($2 AS BIGINT)) "
                     "ORDER BY s.id",
                     {school_id, optional_id(class_id)})) {
            out.push_back(ExportedScore{
                row.text(0), row.text(1), row.text(2),
                Score{row.integer(3), static_cast<int>(row.integer(4)), row.integer(5),
                      row.integer(6), row.integer(7), row.integer(9) != 0},
                row.integer(8)});
        }
    });
    return out;
}

std::optional<ClassInfo> Store::class_info(Id class_id) {
    std::optional<ClassInfo> found;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query(
            "SELECT k.id, k.school_id, k.name, COUNT(u.id), k.archived_at FROM classes k "
            "LEFT JOIN users u ON u.class_id = k.id AND u.role = 'pupil' WHERE k.id = $1 "
            "GROUP BY k.id, k.school_id, k.name, k.archived_at",
            {class_id});
        if (!rows.empty()) found = class_from(rows[0]);
    });
    return found;
}

std::vector<ClassInfo> Store::classes_of(Id school_id) {
    std::vector<ClassInfo> classes;
    db_->with_connection([&](Connection& c) {
        for (const Row& row :
             c.query("SELECT k.id, k.school_id, k.name, COUNT(u.id), k.archived_at FROM classes k "
                     "LEFT JOIN users u ON u.class_id = k.id AND u.role = 'pupil' "
                     "WHERE k.school_id = $1 GROUP BY k.id, k.school_id, k.name, k.archived_at "
                     "ORDER BY k.name",
                     {school_id})) {
            classes.push_back(class_from(row));
        }
    });
    return classes;
}

std::vector<PupilSummary> Store::class_summary(Id class_id) {
    std::vector<PupilSummary> pupils;
    for (User& u : pupils_of_class(class_id))
        pupils.push_back(PupilSummary{std::move(u), {}, {}, {}, {}, {}});
    db_->with_connection([&](Connection& c) {
        for (PupilSummary& p : pupils) {
            const Rows last =
                c.query("SELECT MAX(created_at) FROM scores WHERE user_id = $1", {p.user.id});
            if (!last.empty() && !last[0].is_null(0)) p.last_played = last[0].integer(0);
            // The best of each level, and whether that best was made with accommodations (an
            // equal best made without them counts as without).
            for (const Row& row : c.query(
                     "SELECT level, MAX(total_score), MIN(accommodated) FROM scores s WHERE "
                     "user_id = $1 AND total_score = (SELECT MAX(total_score) FROM scores t WHERE "
                     "t.user_id = s.user_id AND t.level = s.level) GROUP BY level",
                     {p.user.id})) {
                const auto level = row.integer(0);
                if (level < 1 || level > PLAYABLE_LEVELS) continue;
                p.best[level - 1] = row.integer(1);
                p.best_accommodated[level - 1] = row.integer(2) != 0;
            }
        }
    });
    for (PupilSummary& p : pupils) {
        p.levels = levels(p.user.id);
        p.accommodations = accommodations(p.user.id);
    }
    db_->with_connection([&](Connection& c) {
        for (const Row& row : c.query(std::string("SELECT u.id, h.held_until FROM users u JOIN "
                                                  "login_holds h ON h.subject = ") +
                                          ACCOUNT_SUBJECT_SQL + " WHERE u.class_id = $1",
                                      {class_id})) {
            for (PupilSummary& p : pupils) {
                if (p.user.id == row.integer(0)) p.held_until = row.integer(1);
            }
        }
    });
    return pupils;
}

}  // namespace portal
