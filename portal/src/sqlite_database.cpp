// The SQLite back end: one file, WAL journal, every commit synced to disk before it returns (a
// score answered as stored survives a crash of the server or the machine).
#include <sqlite3.h>

#include <chrono>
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

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::string& path) {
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
        return rows;
    }

    Dialect dialect() const override { return Dialect::SQLite; }

protected:
    void begin(bool for_writing) override { query(for_writing ? "BEGIN IMMEDIATE" : "BEGIN"); }

private:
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
};

// A few connections to one file, lent one caller at a time: in WAL mode readers run side by
// side and never wait for the writer; writers take turns (SQLite's own lock, waited for up to
// the busy timeout). Every transaction that writes starts with its write, so two never deadlock
// upgrading a read lock.
class SqliteDatabase final : public Database {
public:
    SqliteDatabase(const std::string& address, int connections)
        : address_(address),
          pool_([address] { return std::make_unique<SqliteConnection>(address); }, connections) {}

    void with_connection(const std::function<void(Connection&)>& work) override {
        pool_.with_connection(work);
    }
    Dialect dialect() const override { return Dialect::SQLite; }

    void write(const std::function<void(Connection&)>& work) override { writer_.write(work); }

private:
    const std::string address_;
    ConnectionPool<SqliteConnection> pool_;
    BatchWriter writer_{[this] { return std::make_unique<SqliteConnection>(address_); }};
};

}  // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path, int connections) {
    return std::make_unique<SqliteDatabase>(path, connections);
}

}  // namespace portal
