// The SQLite back end: one file, WAL journal, every commit synced to disk before it returns (a
// score answered as stored survives a crash of the server or the machine).
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "batch_writer.h"
#include "connection_pool.h"
#include "database.h"

namespace portal {
namespace {

// Rewrites the common "$N" parameters to SQLite's "?N", which binds by number exactly (SQLite
// would read "$1" as a name and number names in order of appearance).
std::string sqlite_parameters(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const bool number_follows = i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9';
        out += (sql[i] == '$' && number_follows) ? '?' : sql[i];
    }
    return out;
}

// A number shared by every portal program that opens the same file, in a small file beside it
// ("<file>-sessions", mapped into each process): it moves once a deletion of sessions is
// committed, so a server that keeps sessions knows at its next request that it must look again.
class SharedCount {
public:
    explicit SharedCount(const std::string& path) {
        fd_ = open_beside(path);
        if (fd_ < 0) return;
        void* map =
            ::mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (map != MAP_FAILED) word_ = static_cast<std::uint64_t*>(map);
    }
    ~SharedCount() {
        if (word_) ::munmap(word_, sizeof(std::uint64_t));
        close_file();
    }
    SharedCount(const SharedCount&) = delete;
    SharedCount& operator=(const SharedCount&) = delete;

    bool usable() const { return word_ != nullptr; }
    std::uint64_t load() const {
        return std::atomic_ref<std::uint64_t>(*word_).load(std::memory_order_acquire);
    }
    void bump() const {
        if (word_) std::atomic_ref<std::uint64_t>(*word_).fetch_add(1, std::memory_order_acq_rel);
    }

private:
    // The file, at least one number long; -1 when it cannot be had.
    static int open_beside(const std::string& path) {
        const std::string name = path + "-sessions";
        struct stat store {};
        const bool store_there = ::stat(path.c_str(), &store) == 0;
        // Readable and writable by whoever may open the store, as SQLite's own -shm file.
        const mode_t mode = store_there ? (store.st_mode & 0666) : 0644;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) return -1;
        struct stat own {};
        bool fine = ::fstat(fd, &own) == 0 && S_ISREG(own.st_mode);
        // Made by root (portal-admin run by hand): it stays the store's owner's.
        if (fine && store_there && ::geteuid() == 0 && own.st_uid != store.st_uid) {
            fine = ::fchown(fd, store.st_uid, store.st_gid) == 0;
        }
        if (fine && own.st_size < static_cast<off_t>(sizeof(std::uint64_t))) {
            fine = ::ftruncate(fd, sizeof(std::uint64_t)) == 0;
        }
        if (fine) return fd;
        ::close(fd);
        return -1;
    }

    void close_file() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    std::uint64_t* word_ = nullptr;
};

class Checkpoints;

class SqliteConnection final : public Connection {
public:
    // `ends` and `checkpoints`, when given, hear of deleted sessions and of the journal's size.
    explicit SqliteConnection(const std::string& path, const SharedCount* ends = nullptr,
                              Checkpoints* checkpoints = nullptr)
        : ends_(ends) {
        // Memory statistics take a lock shared by every connection on each allocation; the
        // portal never reads them, and without them readers on several threads do not queue.
        static const int configured = [] {
            sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
            return sqlite3_initialize();
        }();
        (void)configured;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // The first connections to a new file race to turn it to WAL. The switch needs the file to
        // itself and SQLite answers "busy" at once instead of waiting, so it is tried again for
        // as long as a writer would wait.
        for (int waited = 0;; waited += kRetryMs) {
            try {
                query("PRAGMA journal_mode=WAL");
                break;
            } catch (const StoreError&) {
                if ((sqlite3_errcode(db_) & 0xFF) != SQLITE_BUSY || waited >= kBusyTimeoutMs) {
                    throw;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
        }
        query("PRAGMA synchronous=FULL");
        query("PRAGMA foreign_keys=ON");
        // A deleted session moves the count in session_ends (a trigger): seen here as it is
        // written, and the shared count moved once it is committed.
        if (ends_) {
            sqlite3_update_hook(
                db_,
                [](void* self, int, const char*, const char* table, sqlite3_int64) {
                    if (std::string_view(table) == "session_ends") {
                        static_cast<SqliteConnection*>(self)->session_ended_ = true;
                    }
                },
                this);
        }
        if (checkpoints) watch_journal(checkpoints);
    }
    ~SqliteConnection() override {
        for (auto& [sql, stmt] : prepared_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Rows execute(std::string_view sql, const Params& params) override {
        sqlite3_stmt* raw = prepared(sql);
        // Reset and unbound after every use, so a failed step leaves nothing behind.
        const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> in_use(
            raw, [](sqlite3_stmt* stmt) {
                sqlite3_reset(stmt);
                sqlite3_clear_bindings(stmt);
            });
        const std::string_view text = sql;
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(raw, index, *n);
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                rc = sqlite3_bind_text(raw, index, s->data(), static_cast<int>(s->size()),
                                       SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_null(raw, index);
            }
            if (rc != SQLITE_OK) fail(text);
        }
        Rows rows;
        for (;;) {
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail(text);
            Row row;
            const int n = sqlite3_column_count(raw);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(raw, c) == SQLITE_NULL) {
                    row.columns.emplace_back(std::nullopt);
                } else {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
                    row.columns.emplace_back(std::string(t, sqlite3_column_bytes(raw, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        if (session_ended_ && sqlite3_get_autocommit(db_)) {
            session_ended_ = false;
            ends_->bump();
        }
        return rows;
    }

    Dialect dialect() const override { return Dialect::SQLite; }

    // Copies what the journal holds into the file as far as no reader needs it, waiting for
    // no one (writers go on meanwhile).
    // Returns the pages the journal held.
    int checkpoint() {
        int pages = 0;
        int copied = 0;
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pages, &copied);
        return pages;
    }

protected:
    void begin(bool for_writing) override { query(for_writing ? "BEGIN IMMEDIATE" : "BEGIN"); }

private:
    void watch_journal(Checkpoints* checkpoints);

    // Each of the store's statements is compiled once per connection and kept.
    sqlite3_stmt* prepared(std::string_view sql) {
        const auto found = prepared_.find(std::string(sql));
        if (found != prepared_.end()) return found->second;
        // The store's statements are a fixed set; anything beyond that is not worth keeping.
        if (prepared_.size() >= MAX_PREPARED) {
            for (auto& [text, stmt] : prepared_) sqlite3_finalize(stmt);
            prepared_.clear();
        }
        const std::string text = sqlite_parameters(sql);
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            fail(text);
        }
        prepared_.emplace(std::string(sql), raw);
        return raw;
    }

    [[noreturn]] void fail(std::string_view sql) {
        const int code = sqlite3_extended_errcode(db_);
        const std::string message = std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql);
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
            throw ConflictError(message);
        }
        throw StoreError(message);
    }

    static constexpr std::size_t MAX_PREPARED = 128;
    static constexpr int kBusyTimeoutMs = 5000;
    static constexpr int kRetryMs = 5;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> prepared_;
    const SharedCount* const ends_;
    bool session_ended_ = false;
};

// Keeps the journal short without making a commit wait: past CHECKPOINT_PAGES pages a thread of
// its own copies it into the file (which syncs the file, a long wait on a large store) while
// the writer goes on. Only when that falls far behind does a commit copy it itself.
class Checkpoints {
public:
    static constexpr int CHECKPOINT_PAGES = 1000;  // SQLite's own point for it
    static constexpr int COMMIT_CHECKPOINTS_PAGES = 16 * CHECKPOINT_PAGES;

    explicit Checkpoints(std::string path) : path_(std::move(path)) {}
    ~Checkpoints() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    Checkpoints(const Checkpoints&) = delete;
    Checkpoints& operator=(const Checkpoints&) = delete;

    // After a commit that left `pages` pages in the journal: a copy is due when it holds
    // CHECKPOINT_PAGES pages more than the last copy saw (the journal starts again from its
    // beginning once a copy took all of it).
    void committed(int pages) {
        const std::lock_guard lock(mutex_);
        if (pages < covered_) covered_ = 0;
        if (stop_ || pages - covered_ < CHECKPOINT_PAGES) return;
        due_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_one();
    }

private:
    void run() {
        std::unique_ptr<SqliteConnection> conn;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || due_; });
            if (stop_) return;
            due_ = false;
            lock.unlock();
            int covered = 0;
            try {
                if (!conn) conn = std::make_unique<SqliteConnection>(path_);
                covered = conn->checkpoint();
            } catch (const StoreError&) {
                conn.reset();  // the next commit past the mark tries again
            }
            lock.lock();
            covered_ = covered;
        }
    }

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stop_ = false;
    int covered_ = 0;  // the journal's pages when the last copy was made
    std::thread thread_;
};

void SqliteConnection::watch_journal(Checkpoints* checkpoints) {
    // In place of SQLite's own checkpoint at the commit that passes the mark.
    sqlite3_wal_hook(
        db_,
        [](void* to, sqlite3* db, const char* name, int pages) {
            static_cast<Checkpoints*>(to)->committed(pages);
            if (pages >= Checkpoints::COMMIT_CHECKPOINTS_PAGES) {
                sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            }
            return SQLITE_OK;
        },
        checkpoints);
}

// Reads how many sessions were ever deleted from the file (the count a trigger keeps) a few
// times a second, and moves the shared count when it moved: sessions deleted by a program that
// does not move it (the sqlite3 shell) stop being taken that much later.
class SessionEndsWatch {
public:
    SessionEndsWatch(std::string path, const SharedCount& ends)
        : path_(std::move(path)), ends_(ends), thread_([this] { run(); }) {}
    ~SessionEndsWatch() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    SessionEndsWatch(const SessionEndsWatch&) = delete;
    SessionEndsWatch& operator=(const SessionEndsWatch&) = delete;

    static constexpr std::chrono::milliseconds EVERY{50};

private:
    void run() {
        std::unique_ptr<SqliteConnection> conn;
        std::optional<std::int64_t> seen;
        std::unique_lock lock(mutex_);
        while (!stop_) {
            lock.unlock();
            try {
                if (!conn) conn = std::make_unique<SqliteConnection>(path_);
                const Rows rows = conn->query("SELECT n FROM session_ends");
                const std::optional<std::int64_t> now =
                    rows.empty() ? std::nullopt : std::optional(rows[0].integer(0));
                if (seen && now != seen) ends_.bump();
                seen = now;
            } catch (const StoreError&) {
                conn.reset();
            }
            lock.lock();
            wake_.wait_for(lock, EVERY, [this] { return stop_; });
        }
    }

    const std::string path_;
    const SharedCount& ends_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// A few connections to one file, lent one caller at a time: in WAL mode readers run side by
// side and never wait for the writer; writers take turns (SQLite's own lock, waited for up to
// the busy timeout). Every transaction that writes starts with its write, so two never deadlock
// upgrading a read lock.
class SqliteDatabase final : public Database {
public:
    SqliteDatabase(const std::string& address, int connections)
        : address_(address),
          ends_(address),
          checkpoints_(address),
          pool_(
              [this, address] {
                  return std::make_unique<SqliteConnection>(address, &ends_, &checkpoints_);
              },
              connections) {}

    void with_connection(const std::function<void(Connection&)>& work) override {
        pool_.with_connection(work);
    }
    Dialect dialect() const override { return Dialect::SQLite; }

    void write(const std::function<void(Connection&)>& work) override { writer_.write(work); }

    // Which sessions ended is not told here, only that some may have: sessions_epoch().
    bool watch_sessions(std::function<void(const std::string&)>,
                        std::function<void(bool)> listening) override {
        if (!ends_.usable()) return false;
        watch_ = std::make_unique<SessionEndsWatch>(address_, ends_);
        listening(true);
        return true;
    }
    std::optional<std::uint64_t> sessions_epoch() override {
        if (!ends_.usable()) return std::nullopt;
        return ends_.load();
    }

private:
    const std::string address_;
    // Before the connections that tell them.
    const SharedCount ends_;
    Checkpoints checkpoints_;
    ConnectionPool<SqliteConnection> pool_;
    BatchWriter writer_{
        [this] { return std::make_unique<SqliteConnection>(address_, &ends_, &checkpoints_); }};
    std::unique_ptr<SessionEndsWatch> watch_;
};

}  // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path, int connections) {
    return std::make_unique<SqliteDatabase>(path, connections);
}

}  // namespace portal
