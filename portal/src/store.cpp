#include "store.h"

#include <chrono>

namespace portal {
namespace {

const char* role_name(Role role) {
    return role == Role::Teacher ? "teacher" : "pupil";
}

constexpr const char* USER_COLUMNS =
    "id, school_id, class_id, role, username, display_name, avatar, password_hash";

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
    return u;
}

Value optional_id(const std::optional<Id>& id) {
    if (id) return Value{*id};
    return Value{nullptr};
}

Id insert_user(Connection& c, const NewUser& user, Seconds now) {
    return c
        .query(
            "INSERT INTO users (school_id, class_id, role, username, display_name, "
            "password_hash, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
            {user.school_id, optional_id(user.class_id), std::string(role_name(user.role)),
             user.username, user.display_name, user.password_hash, now})
        .at(0)
        .integer(0);
}

}  // namespace

Seconds system_clock_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Store::Store(std::unique_ptr<Database> db) : db_(std::move(db)) {}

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

std::optional<Id> Store::find_class(Id school_id, const std::string& name) {
    std::optional<Id> id;
    db_->with_connection([&](Connection& c) {
        const Rows rows =
            c.query("SELECT id FROM classes WHERE school_id = $1 AND name = $2", {school_id, name});
        if (!rows.empty()) id = rows[0].integer(0);
    });
    return id;
}

Id Store::create_user(const NewUser& user, Seconds now) {
    Id id = 0;
    db_->with_connection([&](Connection& c) { id = insert_user(c, user, now); });
    return id;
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
            insert_user(c, teacher, now);
        });
    });
    return id;
}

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
        });
    });
}

std::array<bool, LEVEL_PERMISSIONS> Store::levels(Id user_id) {
    std::array<bool, LEVEL_PERMISSIONS> open{};
    for (int level = 1; level <= LEVEL_PERMISSIONS; ++level) open[level - 1] = level <= 4;
    db_->with_connection([&](Connection& c) {
        for (const Row& row : c.query(
                 "SELECT level, unlocked FROM level_permissions WHERE user_id = $1", {user_id})) {
            const auto level = row.integer(0);
            if (level >= 1 && level <= LEVEL_PERMISSIONS) open[level - 1] = row.integer(1) != 0;
        }
    });
    return open;
}

void Store::set_level(Id user_id, int level, bool unlocked) {
    db_->with_connection([&](Connection& c) {
        c.query(
            "INSERT INTO level_permissions (user_id, level, unlocked) VALUES ($1, $2, $3) "
            "ON CONFLICT (user_id, level) DO UPDATE SET unlocked = excluded.unlocked",
            {user_id, std::int64_t{level}, std::int64_t{unlocked ? 1 : 0}});
    });
}

int Store::set_level_for_class(Id class_id, int level, bool unlocked) {
    int pupils = 0;
    db_->with_connection([&](Connection& c) {
        c.transaction([&] {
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
                           const std::string& csrf) {
    db_->with_connection([&](Connection& c) {
        c.transaction([&] {
            c.query("DELETE FROM sessions WHERE expires_at <= $1", {now});
            c.query(
                "INSERT INTO sessions (token_hash, user_id, created_at, expires_at, csrf) "
                "VALUES ($1, $2, $3, $4, $5)",
                {token_hash, user_id, now, expires, csrf});
        });
    });
}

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
    std::optional<std::pair<User, Session>> found;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query(
            "SELECT u.id, u.school_id, u.class_id, u.role, u.username, u.display_name, u.avatar, "
            "u.password_hash, s.csrf FROM sessions s JOIN users u ON u.id = s.user_id "
            "WHERE s.token_hash = $1 AND s.expires_at > $2",
            {token_hash, now});
        if (!rows.empty()) {
            User user = user_from(rows[0]);
            found = std::make_pair(std::move(user), Session{user.id, rows[0].text(8)});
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
}

void Store::end_sessions_of(Id user_id) {
    db_->with_connection(
        [&](Connection& c) { c.query("DELETE FROM sessions WHERE user_id = $1", {user_id}); });
}

int Store::count_sessions_of(Id user_id) {
    int n = 0;
    db_->with_connection([&](Connection& c) {
        n = static_cast<int>(c.query("SELECT COUNT(*) FROM sessions WHERE user_id = $1", {user_id})
                                 .at(0)
                                 .integer(0));
    });
    return n;
}

void Store::record_failure(const std::string& subject, Seconds now, Seconds keep_for) {
    db_->with_connection([&](Connection& c) {
        c.transaction([&] {
            c.query("DELETE FROM login_failures WHERE at < $1", {now - keep_for});
            c.query("INSERT INTO login_failures (subject, at) VALUES ($1, $2)", {subject, now});
        });
    });
}

int Store::count_failures(const std::string& subject, Seconds since) {
    int n = 0;
    db_->with_connection([&](Connection& c) {
        n = static_cast<int>(
            c.query("SELECT COUNT(*) FROM login_failures WHERE subject = $1 AND at >= $2",
                    {subject, since})
                .at(0)
                .integer(0));
    });
    return n;
}

void Store::clear_failures(const std::string& subject) {
    db_->with_connection([&](Connection& c) {
        c.query("DELETE FROM login_failures WHERE subject = $1", {subject});
    });
}

Id Store::add_score(const Score& s, Seconds now, const std::string& client_id) {
    Id id = 0;
    db_->with_connection([&](Connection& c) {
        const Value client = client_id.empty() ? Value{nullptr} : Value{client_id};
        const Rows inserted = c.query(
            "INSERT INTO scores (user_id, level, total_run, total_collectibles, total_score, "
            "created_at, client_id) VALUES ($1, $2, $3, $4, $5, $6, $7) "
            "ON CONFLICT (user_id, client_id) DO NOTHING RETURNING id",
            {s.user_id, std::int64_t{s.level}, s.total_run, s.total_collectibles, s.total_score,
             now, client});
        if (!inserted.empty()) {
            id = inserted[0].integer(0);
            return;
        }
        id = c.query("SELECT id FROM scores WHERE user_id = $1 AND client_id = $2",
                     {s.user_id, client_id})
                 .at(0)
                 .integer(0);
    });
    return id;
}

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

std::vector<RankedScore> Store::leaderboard(Id school_id, int level, int limit) {
    std::vector<RankedScore> rows;
    db_->with_connection([&](Connection& c) {
        for (const Row& row :
             // Each pupil's best straight from the scores_board index, in its order (grouping
             // by the user's row instead would sort every score of the level first).
             c.query("SELECT u.username, b.best FROM (SELECT user_id, MAX(total_score) AS best "
                     "FROM scores WHERE level = $2 GROUP BY user_id) b "
                     "JOIN users u ON u.id = b.user_id WHERE u.school_id = $1 "
                     "ORDER BY b.best DESC, u.username LIMIT $3",
                     {school_id, std::int64_t{level}, std::int64_t{limit}})) {
            RankedScore r{0, row.text(0), row.integer(1)};
            const bool tie = !rows.empty() && rows.back().total_score == r.total_score;
            r.rank = tie ? rows.back().rank : static_cast<std::int64_t>(rows.size()) + 1;
            rows.push_back(std::move(r));
        }
    });
    return rows;
}

std::optional<BestScore> Store::school_best(Id school_id, int level) {
    const auto top = leaderboard(school_id, level, 1);
    if (top.empty()) return std::nullopt;
    return BestScore{top[0].username, level, top[0].total_score};
}

std::vector<BestScore> Store::bests_of(Id user_id) {
    std::vector<BestScore> bests;
    db_->with_connection([&](Connection& c) {
        for (const Row& row :
             c.query("SELECT u.username, s.level, MAX(s.total_score) AS best FROM scores s "
                     "JOIN users u ON u.id = s.user_id WHERE s.user_id = $1 "
                     "GROUP BY u.username, s.level ORDER BY best DESC, s.level",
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
                     "s.total_run, s.total_collectibles, s.total_score, s.created_at FROM scores s "
                     "JOIN users u ON u.id = s.user_id LEFT JOIN classes k ON k.id = u.class_id "
                     "WHERE u.school_id = $1 AND (CAST($2 AS BIGINT) IS NULL OR u.class_id = "
                     "CAST($2 AS BIGINT)) "
                     "ORDER BY s.id",
                     {school_id, optional_id(class_id)})) {
            out.push_back(ExportedScore{row.text(0), row.text(1), row.text(2),
                                        Score{row.integer(3), static_cast<int>(row.integer(4)),
                                              row.integer(5), row.integer(6), row.integer(7)},
                                        row.integer(8)});
        }
    });
    return out;
}

std::optional<ClassInfo> Store::class_info(Id class_id) {
    std::optional<ClassInfo> found;
    db_->with_connection([&](Connection& c) {
        const Rows rows = c.query(
            "SELECT k.id, k.school_id, k.name, COUNT(u.id) FROM classes k "
            "LEFT JOIN users u ON u.class_id = k.id AND u.role = 'pupil' WHERE k.id = $1 "
            "GROUP BY k.id, k.school_id, k.name",
            {class_id});
        if (!rows.empty()) {
            found = ClassInfo{rows[0].integer(0), rows[0].integer(1), rows[0].text(2),
                              static_cast<int>(rows[0].integer(3))};
        }
    });
    return found;
}

std::vector<ClassInfo> Store::classes_of(Id school_id) {
    std::vector<ClassInfo> classes;
    db_->with_connection([&](Connection& c) {
        for (const Row& row :
             c.query("SELECT k.id, k.school_id, k.name, COUNT(u.id) FROM classes k "
                     "LEFT JOIN users u ON u.class_id = k.id AND u.role = 'pupil' "
                     "WHERE k.school_id = $1 GROUP BY k.id, k.school_id, k.name ORDER BY k.name",
                     {school_id})) {
            classes.push_back(ClassInfo{row.integer(0), row.integer(1), row.text(2),
                                        static_cast<int>(row.integer(3))});
        }
    });
    return classes;
}

std::vector<PupilSummary> Store::class_summary(Id class_id) {
    std::vector<PupilSummary> pupils;
    for (User& u : pupils_of_class(class_id))
        pupils.push_back(PupilSummary{std::move(u), {}, {}, {}});
    db_->with_connection([&](Connection& c) {
        for (PupilSummary& p : pupils) {
            const Rows last =
                c.query("SELECT MAX(created_at) FROM scores WHERE user_id = $1", {p.user.id});
            if (!last.empty() && !last[0].is_null(0)) p.last_played = last[0].integer(0);
            for (const Row& row : c.query(
                     "SELECT level, MAX(total_score) FROM scores WHERE user_id = $1 GROUP BY level",
                     {p.user.id})) {
                const auto level = row.integer(0);
                if (level >= 1 && level <= PLAYABLE_LEVELS) p.best[level - 1] = row.integer(1);
            }
        }
    });
    for (PupilSummary& p : pupils) p.levels = levels(p.user.id);
    return pupils;
}

}  // namespace portal
