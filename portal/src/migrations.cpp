// The schema, as numbered steps. A database records the steps it has taken in schema_version;
// opening it applies the missing ones in order, each step in the same transaction as its record,
// so a portal of any age is brought up to date and a step is never half applied. Steps are only
// ever added at the end: a step that has shipped is never edited.
#include <array>
#include <string_view>

#include "database.h"

namespace portal {
namespace {

struct Step {
    int version;
    const char* sql;  // statements separated by ";\n"; {ID} and {INT} differ per back end
};

constexpr std::array STEPS = {
    Step{1, R"(
CREATE TABLE schools (
    id {ID},
    name TEXT NOT NULL UNIQUE,
    created_at {INT} NOT NULL
);
CREATE TABLE classes (
    id {ID},
    school_id {INT} NOT NULL REFERENCES schools(id),
    name TEXT NOT NULL,
    UNIQUE (school_id, name)
);
CREATE TABLE users (
    id {ID},
    school_id {INT} NOT NULL REFERENCES schools(id),
    class_id {INT} REFERENCES classes(id),
    role TEXT NOT NULL CHECK (role IN ('teacher', 'pupil')),
    username TEXT NOT NULL,
    display_name TEXT NOT NULL,
    avatar TEXT NOT NULL DEFAULT '',
    password_hash TEXT NOT NULL,
    created_at {INT} NOT NULL
);
CREATE UNIQUE INDEX users_username ON users (lower(username));
CREATE INDEX users_class ON users (class_id);
CREATE TABLE level_permissions (
    user_id {INT} NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    level {INT} NOT NULL CHECK (level BETWEEN 1 AND 8),
    unlocked {INT} NOT NULL CHECK (unlocked IN (0, 1)),
    PRIMARY KEY (user_id, level)
);
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    user_id {INT} NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at {INT} NOT NULL,
    expires_at {INT} NOT NULL
);
CREATE INDEX sessions_user ON sessions (user_id);
CREATE TABLE login_failures (
    id {ID},
    subject TEXT NOT NULL,
    at {INT} NOT NULL
);
CREATE INDEX login_failures_subject ON login_failures (subject, at);
CREATE TABLE scores (
    id {ID},
    user_id {INT} NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    level {INT} NOT NULL CHECK (level BETWEEN 1 AND 4),
    total_run {INT} NOT NULL CHECK (total_run >= 0),
    total_collectibles {INT} NOT NULL CHECK (total_collectibles >= 0),
    total_score {INT} NOT NULL CHECK (total_score = total_run + 10 * total_collectibles),
    created_at {INT} NOT NULL
);
CREATE INDEX scores_level ON scores (level, total_score);
CREATE INDEX scores_user ON scores (user_id, level);
)"},
    // Teachers' page sessions carry the token their forms must send back.
    Step{2, R"(
ALTER TABLE sessions ADD COLUMN csrf TEXT NOT NULL DEFAULT '';
)"},
    // Leaderboards read each pupil's best of a level from the index alone.
    Step{3, R"(
CREATE INDEX scores_board ON scores (level, user_id, total_score);
)"},
    // Failed logins become one hold per subject (a role's account or address): a leaky count of
    // recent failures and the time before which no password is checked for it.
    Step{4, R"(
DROP TABLE login_failures;
CREATE TABLE login_holds (
    subject TEXT PRIMARY KEY,
    failures {INT} NOT NULL,
    counted_at {INT} NOT NULL,
    held_until {INT} NOT NULL
);
)"},
    // A school year's housekeeping: school admins (the first teacher of each school), how long
    // the school keeps scores, classes put away at the end of a year, and the teachers' actions.
    Step{5, R"(
ALTER TABLE users ADD COLUMN is_admin {INT} NOT NULL DEFAULT 0;
UPDATE users SET is_admin = 1 WHERE id IN
    (SELECT MIN(id) FROM users WHERE role = 'teacher' GROUP BY school_id);
ALTER TABLE schools ADD COLUMN retention_days {INT} NOT NULL DEFAULT 365;
ALTER TABLE classes ADD COLUMN archived_at {INT};
CREATE INDEX scores_created ON scores (created_at);
CREATE TABLE audit_log (
    id {ID},
    school_id {INT} NOT NULL REFERENCES schools(id) ON DELETE CASCADE,
    at {INT} NOT NULL,
    actor TEXT NOT NULL,
    action TEXT NOT NULL,
    subject TEXT NOT NULL DEFAULT ''
);
CREATE INDEX audit_log_school ON audit_log (school_id, at);
)"},
    // The teachers' pages show times in the school's own zone.
    Step{6, R"(
ALTER TABLE schools ADD COLUMN time_zone TEXT NOT NULL DEFAULT 'UTC';
)"},
    // Two-factor login for teachers: an authenticator app's secret (the one being set up apart),
    // the last step used (a code logs in once), hashes of recovery codes; a school may require
    // it of every teacher; a session whose password was right but whose code is still missing.
    Step{7, R"(
ALTER TABLE users ADD COLUMN totp_secret TEXT NOT NULL DEFAULT '';
ALTER TABLE users ADD COLUMN totp_pending TEXT NOT NULL DEFAULT '';
ALTER TABLE users ADD COLUMN totp_last_step {INT} NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN recovery_codes TEXT NOT NULL DEFAULT '';
ALTER TABLE schools ADD COLUMN totp_required {INT} NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN second_step {INT} NOT NULL DEFAULT 0;
)"},
    // Each pupil's best per level, kept by every score post: a school's board reads its own
    // pupils' rows and no other school's, however many scores the portal holds.
    Step{8, R"(
CREATE TABLE best_scores (
    user_id {INT} NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    school_id {INT} NOT NULL REFERENCES schools(id),
    level {INT} NOT NULL CHECK (level BETWEEN 1 AND 4),
    best {INT} NOT NULL,
    PRIMARY KEY (user_id, level)
);
INSERT INTO best_scores (user_id, school_id, level, best)
    SELECT s.user_id, u.school_id, s.level, MAX(s.total_score) FROM scores s
    JOIN users u ON u.id = s.user_id GROUP BY s.user_id, u.school_id, s.level;
CREATE INDEX best_scores_board ON best_scores (school_id, level, best);
)"},
    // Every server keeps the sessions it looked up for a moment: the database tells them all of
    // each session deleted, however it went (a logout, a new password, a removed pupil).
    Step{9, R"({POSTGRESQL}
CREATE FUNCTION portal_session_ended() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_notify('portal_sessions', OLD.token_hash); RETURN OLD; END $$;
CREATE TRIGGER sessions_ended AFTER DELETE ON sessions FOR EACH ROW EXECUTE FUNCTION portal_session_ended();
)"},
    // What a teacher eases for one pupil (game speed, an extra heart, read-aloud), and which
    // scores were made so: the teachers' views mark them, the pupils' leaderboards do not.
    Step{10, R"(
CREATE TABLE accommodations (
    user_id {INT} PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    game_speed {INT} NOT NULL DEFAULT 0 CHECK (game_speed BETWEEN 0 AND 3),
    extra_heart {INT} NOT NULL DEFAULT 0 CHECK (extra_heart IN (0, 1)),
    read_aloud {INT} NOT NULL DEFAULT 0 CHECK (read_aloud IN (0, 1))
);
ALTER TABLE scores ADD COLUMN accommodated {INT} NOT NULL DEFAULT 0;
)"},
    // A score the game sends again (it did not hear the first answer) is stored once: the
    // device's id of the post is kept with it.
    Step{11, R"(
ALTER TABLE scores ADD COLUMN client_id TEXT;
CREATE UNIQUE INDEX scores_client ON scores (user_id, client_id);
)"},
    // The questions pupils answered. class_id is the pupil's class when they answered, so a
    // class's view reads its own index range; answered_at is the device's time of the answer,
    // stored_at the portal's (what keeping answers for a retention period goes by).
    Step{12, R"(
CREATE TABLE answers (
    id {ID},
    user_id {INT} NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    school_id {INT} NOT NULL REFERENCES schools(id),
    class_id {INT},
    client_id TEXT NOT NULL,
    run_id TEXT NOT NULL,
    question_id TEXT NOT NULL,
    level {INT} NOT NULL CHECK (level BETWEEN 1 AND 4),
    language TEXT NOT NULL,
    answer {INT} NOT NULL CHECK (answer >= 0),
    answer_text TEXT NOT NULL,
    correct {INT} NOT NULL CHECK (correct IN (0, 1)),
    millis {INT} NOT NULL CHECK (millis >= 0),
    slides {INT} NOT NULL CHECK (slides >= 0),
    answered_at {INT} NOT NULL,
    stored_at {INT} NOT NULL
);
CREATE UNIQUE INDEX answers_client ON answers (user_id, client_id);
CREATE INDEX answers_class ON answers (class_id, level, question_id, correct, answer);
CREATE INDEX answers_first ON answers (class_id, level, question_id, user_id, id, correct);
CREATE INDEX answers_time ON answers (class_id, level, question_id, millis);
CREATE INDEX answers_pupil ON answers (user_id, answered_at);
CREATE INDEX answers_run ON answers (run_id, user_id);
CREATE INDEX answers_stored ON answers (school_id, stored_at);
)"},
    // The server keeps the sessions it looked up for a moment on SQLite too: every session
    // deleted (by the server, by portal-admin, with its pupil) counts here, and a count that
    // moved makes the server forget the sessions it kept.
    Step{13, R"({SQLITE}
CREATE TABLE session_ends (n INTEGER NOT NULL);
INSERT INTO session_ends (n) VALUES (0);
CREATE TRIGGER sessions_ended AFTER DELETE ON sessions BEGIN UPDATE session_ends SET n = n + 1; END;
)"},
};

// A step for one back end only starts with {POSTGRESQL} or {SQLITE}; the other records it as
// taken.
constexpr std::string_view POSTGRESQL_ONLY = "{POSTGRESQL}";
constexpr std::string_view SQLITE_ONLY = "{SQLITE}";

std::string for_dialect(std::string sql, Dialect dialect) {
    for (const auto& [only, back_end] : {std::pair{POSTGRESQL_ONLY, Dialect::PostgreSQL},
                                         std::pair{SQLITE_ONLY, Dialect::SQLite}}) {
        if (!sql.starts_with(only)) continue;
        if (dialect != back_end) return "";
        sql.erase(0, only.size());
    }
    const auto replace = [&](std::string_view from, std::string_view to) {
        for (std::size_t at = sql.find(from); at != std::string::npos; at = sql.find(from, at)) {
            sql.replace(at, from.size(), to);
            at += to.size();
        }
    };
    if (dialect == Dialect::SQLite) {
        replace("{ID}", "INTEGER PRIMARY KEY");
        replace("{INT}", "INTEGER");
    } else {
        replace("{ID}", "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
        replace("{INT}", "BIGINT");
    }
    return sql;
}

void run_script(Connection& c, const std::string& script) {
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find(";\n", start);
        if (end == std::string::npos) end = script.size();
        const std::string statement = script.substr(start, end - start);
        if (statement.find_first_not_of(" \n") != std::string::npos) c.query(statement);
        start = end + 2;
    }
}

int current_version(Connection& c) {
    const Rows rows = c.query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    return static_cast<int>(rows.at(0).integer(0));
}

}  // namespace

int newest_schema_version() {
    return STEPS.back().version;
}

int migrate(Database& db, int up_to) {
    int version = 0;
    db.with_connection([&](Connection& c) {
        c.write_transaction([&] {
            // Several servers may start at once against one PostgreSQL: one migrates, the others
            // wait here and find nothing left to do.
            if (c.dialect() == Dialect::PostgreSQL) c.query("SELECT pg_advisory_xact_lock(72616)");
            c.query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            version = current_version(c);
            for (const Step& step : STEPS) {
                if (step.version <= version || step.version > up_to) continue;
                run_script(c, for_dialect(step.sql, c.dialect()));
                c.query("INSERT INTO schema_version (version) VALUES ($1)",
                        {std::int64_t{step.version}});
                version = step.version;
            }
        });
    });
    return version;
}

int schema_version(Database& db) {
    int version = 0;
    db.with_connection([&](Connection& c) {
        const Rows exists =
            c.dialect() == Dialect::SQLite
                ? c.query("SELECT 1 FROM sqlite_master WHERE name = 'schema_version'")
                : c.query("SELECT 1 FROM pg_tables WHERE tablename = 'schema_version'");
        if (!exists.empty()) version = current_version(c);
    });
    return version;
}

}  // namespace portal
