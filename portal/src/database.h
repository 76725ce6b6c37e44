// The portal's SQL connection: one small interface over the two back ends (an SQLite file, a
// PostgreSQL server). Queries are written once in the common SQL of both, with $1, $2, ... for
// their parameters; values only ever travel as bound parameters, never inside the SQL text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace portal {

// A failure of the store. `what()` is for the server's own log only: it may hold SQL or a path
// and never goes into an answer.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A uniqueness rule refused an insert (a user name or a school name already taken).
class ConflictError : public StoreError {
public:
    using StoreError::StoreError;
};

using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;
using Params = std::vector<Value>;

// One result row; every column comes back as text (NULL as nullopt).
struct Row {
    std::vector<std::optional<std::string>> columns;

    const std::string& text(std::size_t i) const;
    std::int64_t integer(std::size_t i) const;
    bool is_null(std::size_t i) const { return !columns.at(i).has_value(); }
};
using Rows = std::vector<Row>;

enum class Dialect { SQLite, PostgreSQL };

class Connection {
public:
    virtual ~Connection() = default;
    Rows query(std::string_view sql, const Params& params = {}) { return execute(sql, params); }
    // Runs `work` inside one transaction: committed when it returns, rolled back when it throws.
    void transaction(const std::function<void()>& work);
    // Like transaction(), taking the write lock at once (SQLite's BEGIN IMMEDIATE), for
    // read-then-write work such as the schema migrations.
    void write_transaction(const std::function<void()>& work);
    virtual Dialect dialect() const = 0;

protected:
    virtual Rows execute(std::string_view sql, const Params& params) = 0;
    virtual void begin(bool for_writing) = 0;
};

class Database {
public:
    virtual ~Database() = default;
    // Lends a connection to `work`; a connection serves one caller at a time.
    virtual void with_connection(const std::function<void(Connection&)>& work) = 0;
    virtual Dialect dialect() const = 0;
    // Runs `work` in a transaction that writes, and returns once it is committed (rethrowing
    // what `work` threw, with its writes undone). On SQLite every such write of the process
    // goes through one writer, which commits the ones waiting together: writers never wait on
    // each other's locks.
    virtual void write(const std::function<void(Connection&)>& work) {
        with_connection([&](Connection& c) { c.write_transaction([&] { work(c); }); });
    }
    // Has `ended` called with the token hash of every session deleted from the database, by
    // this process or any other, and `listening` with whether such news can be heard now (false
    // while the database cannot be reached). False when the back end cannot tell. A back end
    // may tell through sessions_epoch() instead.
    virtual bool watch_sessions(std::function<void(const std::string&)> ended,
                                std::function<void(bool)> listening) {
        (void)ended;
        (void)listening;
        return false;
    }
    // A number that moves whenever sessions may have ended, in this process or any other: what
    // was looked up while it had another value must be looked up again. Nullopt when the back
    // end tells of each ended session instead.
    virtual std::optional<std::uint64_t> sessions_epoch() { return std::nullopt; }
};

// "postgresql://..." or "postgres://..." (a libpq connection address) opens PostgreSQL; a plain
// path, or "sqlite:" followed by a path, opens (and creates) an SQLite file.
std::unique_ptr<Database> open_database(const std::string& address, int connections = 4);

std::unique_ptr<Database> open_sqlite(const std::string& path, int connections = 4);
std::unique_ptr<Database> open_postgres(const std::string& address, int connections);

// Brings the schema up to the newest version (or to `up_to`); returns the version it is at
// afterwards.
int migrate(Database& db, int up_to = 1 << 30);
int newest_schema_version();
int schema_version(Database& db);

}  // namespace portal
