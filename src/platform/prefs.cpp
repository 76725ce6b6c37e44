#include "platform/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/log.h"
#include "platform/storage.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

enum Kind { kInteger = 0, kString = 1 };

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Opens the file and proves it is a healthy store; the error says why not.
Db OpenChecked(const std::string& path, std::string& error) {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(db.get(), 2000);
    // WAL with full synchronisation: every committed write is on disk when the call returns.
    if (!Exec(db.get(), "PRAGMA journal_mode=WAL;", &error)) return nullptr;
    if (!Exec(db.get(), "PRAGMA synchronous=FULL;", &error)) return nullptr;

    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check;", -1, &check, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db.get());
        return nullptr;
    }
    Stmt checkStmt(check);
    const int step = sqlite3_step(check);
    const char* verdict =
        step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
    if (step != SQLITE_ROW || !verdict || std::string(verdict) != "ok") {
        error = verdict ? verdict : sqlite3_errmsg(db.get());
        return nullptr;
    }
    checkStmt.reset();
    if (!Exec(db.get(),
              "CREATE TABLE IF NOT EXISTS preferences ("
              " key TEXT PRIMARY KEY NOT NULL,"
              " kind INTEGER NOT NULL,"
              " int_value INTEGER,"
              " text_value TEXT);",
              &error))
        return nullptr;
    // The table must have the columns this game reads.
    if (!Exec(db.get(), "SELECT key, kind, int_value, text_value FROM preferences LIMIT 0;",
              &error))
        return nullptr;
    return db;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

constexpr const char* kSideSuffixes[] = {"-wal", "-shm"};
constexpr const char* kKeptSuffix = ".kept";

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// SQLite removes or rewrites the write-ahead log and shared-memory index of a store it cannot read
// when the connection closes, and the log may hold the latest writes. So before a store is opened
// copies of its side files are kept under another name until the store has proved healthy (a copy,
// not a hard link: SQLite writes into the index in place). They exist only after a crash: a clean
// close folds the log into the store and removes both.
void KeepSideFiles(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : kSideSuffixes) {
        const fs::path side = WithSuffix(file, suffix);
        const fs::path kept = WithSuffix(side, kKeptSuffix);
        fs::remove(kept, ec);
        if (!fs::exists(side, ec)) continue;
        fs::copy_file(side, kept, ec);
    }
}

void DropKeptSideFiles(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : kSideSuffixes)
        fs::remove(WithSuffix(WithSuffix(file, suffix), kKeptSuffix), ec);
}

// Moves the store file, its write-ahead log and its shared-memory index aside; returns where the
// store file went. Nothing of the old store is left where the fresh one starts.
fs::path MoveAside(const fs::path& file) {
    std::error_code ec;
    fs::path aside = WithSuffix(file, ".unreadable-" + Timestamp());
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = WithSuffix(file, ".unreadable-" + Timestamp() + "-" + std::to_string(n));
    fs::rename(file, aside, ec);
    if (ec) return {};
    for (const char* suffix : kSideSuffixes) {
        const fs::path side = WithSuffix(file, suffix);
        const fs::path kept = WithSuffix(side, kKeptSuffix);
        if (fs::exists(kept, ec)) {
            fs::rename(kept, WithSuffix(aside, suffix), ec);
            fs::remove(side, ec);
        } else if (fs::exists(side, ec)) {
            fs::rename(side, WithSuffix(aside, suffix), ec);
        }
    }
    return aside;
}

// The store in a read-only file copied into memory; null (and `error`) when it cannot be read.
// A store left in WAL mode needs its shared-memory file, which a read-only folder cannot hold:
// then the file is read as it stands on disk.
Db ReadOnlyCopy(const fs::path& file, std::string& error) {
    Db source;
    for (const std::string& name : {file.string(), "file:" + file.string() + "?immutable=1"}) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(
            name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX,
            nullptr);
        Db db(raw);
        if (rc == SQLITE_OK &&
            Exec(db.get(), "SELECT key, kind, int_value, text_value FROM preferences LIMIT 0;",
                 &error)) {
            source = std::move(db);
            break;
        }
        if (rc != SQLITE_OK) error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    }
    if (!source) return nullptr;
    Db memory = OpenChecked(":memory:", error);
    if (!memory) return nullptr;
    sqlite3_backup* backup = sqlite3_backup_init(memory.get(), "main", source.get(), "main");
    if (!backup) {
        error = sqlite3_errmsg(memory.get());
        return nullptr;
    }
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errstr(rc);
        return nullptr;
    }
    return memory;
}

}  // namespace

struct PreferenceStore::Impl {
    Log& log;
    fs::path file;
    Db db;
    Stmt select, upsert, remove;
    bool reportedWriteError = false;

    explicit Impl(Log& l) : log(l) {}

    bool Prepare() {
        // Made here rather than with the preferences table: a store copied from a read-only file
        // of an older game has none yet.
        if (!Exec(db.get(),
                  "CREATE TABLE IF NOT EXISTS outbox ("
                  " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                  " id TEXT NOT NULL UNIQUE,"
                  " owner TEXT NOT NULL,"
                  " path TEXT NOT NULL,"
                  " body TEXT NOT NULL);"
                  "CREATE INDEX IF NOT EXISTS outbox_owner ON outbox(owner, seq);",
                  nullptr))
            return false;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(
                db.get(), "SELECT kind, int_value, text_value FROM preferences WHERE key = ?1;", -1,
                &s, nullptr) != SQLITE_OK)
            return false;
        select.reset(s);
        if (sqlite3_prepare_v2(
                db.get(),
                "INSERT INTO preferences(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4)"
                " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind,"
                " int_value = excluded.int_value, text_value = excluded.text_value;",
                -1, &s, nullptr) != SQLITE_OK)
            return false;
        upsert.reset(s);
        if (sqlite3_prepare_v2(db.get(), "DELETE FROM preferences WHERE key = ?1;", -1, &s,
                               nullptr) != SQLITE_OK)
            return false;
        remove.reset(s);
        return true;
    }

    int together = 0;  // depth of WriteTogether calls

    void ReportWriteError() {
        if (reportedWriteError) return;
        reportedWriteError = true;
        log.Warning(std::string("A preference could not be saved: ") + sqlite3_errmsg(db.get()));
    }

    // Kind and values of `key`; false when it is not stored.
    bool Read(std::string_view key, int& kind, long long& integer, std::string& text) {
        sqlite3_stmt* s = select.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            sqlite3_reset(s);
            return false;
        }
        kind = sqlite3_column_int(s, 0);
        integer = sqlite3_column_int64(s, 1);
        const unsigned char* t = sqlite3_column_text(s, 2);
        text = t ? reinterpret_cast<const char*>(t) : "";
        sqlite3_reset(s);
        return true;
    }

    void Write(std::string_view key, int kind, long long integer, std::string_view text) {
        sqlite3_stmt* s = upsert.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, kind);
        if (kind == kInteger) {
            sqlite3_bind_int64(s, 3, integer);
            sqlite3_bind_null(s, 4);
        } else {
            sqlite3_bind_null(s, 3);
            sqlite3_bind_text(s, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(s) != SQLITE_DONE) ReportWriteError();
        sqlite3_reset(s);
        KeepWrites();
    }
};

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file, Log& log) {
    auto impl = std::make_unique<Impl>(log);
    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);

    // A file the player may read but not write (a copy handed out read-only, a locked-down
    // account): its progress and language are read into memory and the file is left as it is.
    if (fs::exists(file, ec) && access(file.c_str(), R_OK) == 0 &&
        access(file.c_str(), W_OK) != 0) {
        std::string why;
        if (Db copy = ReadOnlyCopy(file, why)) {
            log.Warning("The preference store " + file.string() +
                        " cannot be written; it was read and is kept unchanged, and changes last "
                        "for this run only");
            impl->db = std::move(copy);
            impl->file = file;
            if (impl->Prepare())
                return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
            impl = std::make_unique<Impl>(log);
        }
    }

    std::string error;
    KeepSideFiles(file);
    Db db = OpenChecked(file.string(), error);
    if (db) DropKeptSideFiles(file);
    if (!db) {
        const fs::path aside = fs::exists(file, ec) ? MoveAside(file) : fs::path{};
        if (!aside.empty()) {
            log.Warning("The preference store " + file.string() + " could not be read (" + error +
                        "); it was kept as " + aside.string() + " and a fresh store was started");
            db = OpenChecked(file.string(), error);
        }
        DropKeptSideFiles(file);
        if (!db) {
            log.Warning("The preference store " + file.string() + " cannot be used (" + error +
                        "); preferences last for this run only");
            return InMemory(log);
        }
    }
    impl->db = std::move(db);
    impl->file = file;
    if (!impl->Prepare()) {
        log.Warning("The preference store " + file.string() +
                    " cannot be used; preferences last for this run only");
        return InMemory(log);
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory(Log& log) {
    auto impl = std::make_unique<Impl>(log);
    std::string error;
    impl->db = OpenChecked(":memory:", error);
    impl->Prepare();
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    int kind = 0;
    long long integer = 0;
    std::string text;
    if (!impl_->Read(key, kind, integer, text) || kind != kInteger) return fallback;
    return static_cast<int>(integer);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    int kind = 0;
    long long integer = 0;
    std::string text;
    if (!impl_->Read(key, kind, integer, text) || kind != kString) return std::string(fallback);
    return text;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    impl_->Write(key, kInteger, value, {});
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    impl_->Write(key, kString, 0, value);
}

void PreferenceStore::WriteTogether(const std::function<void()>& writes) {
    if (impl_->together > 0 || !Exec(impl_->db.get(), "BEGIN IMMEDIATE;", nullptr)) {
        // Inside another batch, or the store would not start one: each write stands alone.
        ++impl_->together;
        writes();
        --impl_->together;
        return;
    }
    ++impl_->together;
    writes();
    --impl_->together;
    if (!Exec(impl_->db.get(), "COMMIT;", nullptr)) {
        impl_->ReportWriteError();
        Exec(impl_->db.get(), "ROLLBACK;", nullptr);
    }
}

void PreferenceStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* s = impl_->remove.get();
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE) impl_->ReportWriteError();
    sqlite3_reset(s);
    KeepWrites();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    int kind = 0;
    long long integer = 0;
    std::string text;
    return impl_->Read(key, kind, integer, text);
}

namespace {

Stmt Prepared(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
    return Stmt(s);
}

void Bind(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* s, int index) {
    const unsigned char* t = sqlite3_column_text(s, index);
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

int PreferenceStore::OutboxAdd(const OutboxItem& item, int capacity) {
    int dropped = 0;
    // The message and the drop of the oldest in one write.
    WriteTogether([&] { dropped = OutboxAddNow(item, capacity); });
    return dropped;
}

int PreferenceStore::OutboxAddNow(const OutboxItem& item, int capacity) {
    sqlite3* db = impl_->db.get();
    Stmt add =
        Prepared(db, "INSERT OR IGNORE INTO outbox(id, owner, path, body) VALUES(?1, ?2, ?3, ?4);");
    if (!add) {
        impl_->ReportWriteError();
        return 0;
    }
    Bind(add.get(), 1, item.id);
    Bind(add.get(), 2, item.owner);
    Bind(add.get(), 3, item.path);
    Bind(add.get(), 4, item.body);
    if (sqlite3_step(add.get()) != SQLITE_DONE) impl_->ReportWriteError();
    const int over = OutboxCount() - std::max(capacity, 0);
    if (over <= 0) return 0;
    Stmt drop = Prepared(
        db, "DELETE FROM outbox WHERE seq IN (SELECT seq FROM outbox ORDER BY seq LIMIT ?1);");
    if (!drop) return 0;
    sqlite3_bind_int(drop.get(), 1, over);
    if (sqlite3_step(drop.get()) != SQLITE_DONE) impl_->ReportWriteError();
    return over;
}

std::vector<OutboxItem> PreferenceStore::OutboxItems(std::string_view owner, int limit) const {
    std::vector<OutboxItem> items;
    Stmt list = Prepared(impl_->db.get(),
                         "SELECT id, owner, path, body FROM outbox WHERE owner = ?1"
                         " ORDER BY seq LIMIT ?2;");
    if (!list) return items;
    Bind(list.get(), 1, owner);
    sqlite3_bind_int(list.get(), 2, limit);
    while (sqlite3_step(list.get()) == SQLITE_ROW)
        items.push_back({Column(list.get(), 0), Column(list.get(), 1), Column(list.get(), 2),
                         Column(list.get(), 3)});
    return items;
}

void PreferenceStore::OutboxRemove(std::string_view id) {
    Stmt remove = Prepared(impl_->db.get(), "DELETE FROM outbox WHERE id = ?1;");
    if (!remove) return;
    Bind(remove.get(), 1, id);
    if (sqlite3_step(remove.get()) != SQLITE_DONE) impl_->ReportWriteError();
}

int PreferenceStore::OutboxCount() const {
    Stmt count = Prepared(impl_->db.get(), "SELECT COUNT(*) FROM outbox;");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int(count.get(), 0);
}

const fs::path& PreferenceStore::file() const {
    return impl_->file;
}

}  // namespace engine
