// The PostgreSQL back end, for a district where several portal-server processes share one
// database. Each process keeps a small pool of libpq connections; a broken connection is
// re-established on its next use.
#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <unordered_map>

#include "batch_writer.h"
#include "connection_pool.h"
#include "database.h"

namespace portal {
namespace {

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// One libpq session together with the statements prepared on it. execute() looks a statement up by
// its SQL text, prepares it if it is new, runs it and copies the rows out, so no PGresult outlives
// the call. The object owns conn_; copying is deleted because two copies would each call PQfinish
// on the same handle.
class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(const std::string& address) : conn_(PQconnectdb(address.c_str())) {
        // PQconnectdb returns null only when it cannot allocate. A failed attempt still yields a
        // handle that holds the error text and has to be finished, so the message is copied before
        // PQfinish frees it.
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreError("cannot connect to PostgreSQL: " + message);
        }
        // Notices (such as "relation already exists, skipping") are of no interest.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        query("SET client_min_messages = warning");
    }
    ~PostgresConnection() override { PQfinish(conn_); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    Rows execute(std::string_view sql, const Params& params) override {
        // PQstatus reads local state without asking the server, so a dropped link shows up here
        // only after an earlier call has failed on it. If PQreset cannot reconnect, the prepare
        // below fails and ends in StoreError.
        if (PQstatus(conn_) != CONNECTION_OK) {
            PQreset(conn_);
            prepared_.clear();  // they belonged to the lost session
        }
        // Owns the decimal text of integer parameters until the call is over; it is sized once
        // because values points into its strings. The integer 42 is sent as "42", and a parameter
        // that is neither integer nor string keeps its null pointer, which libpq sends as SQL
        // NULL.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*n);
                values[i] = texts[i].c_str();
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                values[i] = s->c_str();
            }
        }
        const std::string text(sql);
        // Refers to the string inside prepared_, so it must not be used once that entry is erased.
        const std::string& name = prepared(text, static_cast<int>(params.size()));
        Result result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()),
                                     values.data(), nullptr, nullptr, 0),
                      PQclear);
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        // A statement that returns no rows by nature gives COMMAND_OK; a query gives TUPLES_OK
        // even when nothing matched. Both pass on to the copying below, which then yields an empty
        // Rows.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // Made again on its next use, should the server have lost it.
            if (sqlstate(result.get()) == "26000") prepared_.erase(text);
            fail(result.get(), text);
        }
        Rows rows;
        const int n_rows = PQntuples(result.get());
        const int n_columns = PQnfields(result.get());
        rows.reserve(n_rows);
        for (int r = 0; r < n_rows; ++r) {
            Row row;
            for (int c = 0; c < n_columns; ++c) {
                // PQgetvalue gives an empty string for NULL, so without this test NULL and ''
                // would look the same to the caller.
                if (PQgetisnull(result.get(), r, c)) {
                    row.columns.emplace_back(std::nullopt);
                } else {
                    row.columns.emplace_back(std::string(PQgetvalue(result.get(), r, c),
                                                         PQgetlength(result.get(), r, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    Dialect dialect() const override { return Dialect::PostgreSQL; }

protected:
    // The argument is ignored: each transaction starts with a plain BEGIN, under the session's
    // default isolation level.
    void begin(bool) override { query("BEGIN"); }

private:
    // The view points into the result, so it may be used only until PQclear. It is empty when
    // there is no result or no code.
    static std::string_view sqlstate(const PGresult* result) {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        return state ? std::string_view(state) : std::string_view();
    }

    [[noreturn]] void fail(const PGresult* result, const std::string& sql) {
        const std::string message = std::string(PQerrorMessage(conn_)) + " in: " + sql;
        // 23505 is PostgreSQL's unique_violation; a type of its own lets callers tell a duplicate
        // from other failures.
        if (sqlstate(result) == "23505") throw ConflictError(message);
        throw StoreError(message);
    }

    // Each of the store's statements is parsed and planned once per connection, under a name of
    // its own.
    const std::string& prepared(const std::string& sql, int parameters) {
        const auto found = prepared_.find(sql);
        if (found != prepared_.end()) return found->second;
        // The counter is not reset on reconnection or when an entry is erased, so a name is not
        // reused. A failed prepare uses up its number but leaves nothing in the map.
        std::string name = "portal_" + std::to_string(next_name_++);
        const Result result(PQprepare(conn_, name.c_str(), sql.c_str(), parameters, nullptr),
                            PQclear);
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK) fail(result.get(), sql);
        return prepared_.emplace(sql, std::move(name)).first->second;
    }

    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> prepared_;
    std::uint64_t next_name_ = 0;
};

// A connection of its own that LISTENs on a channel and hands each notification's payload on;
// it connects again after a loss (telling `listening` both ways) until it is destroyed.
class Listener {
public:
    Listener(std::string address, std::string channel,
             std::function<void(const std::string&)> notified, std::function<void(bool)> listening)
        : address_(std::move(address)),
          channel_(std::move(channel)),
          notified_(std::move(notified)),
          listening_(std::move(listening)),
          thread_([this] { run(); }) {}
    ~Listener() {
        stop_ = true;
        thread_.join();
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    static constexpr int POLL_MS = 200;  // how soon a stop is seen

    void run() {
        while (!stop_) {
            PGconn* conn = PQconnectdb(address_.c_str());
            if (conn && PQstatus(conn) == CONNECTION_OK && listen(conn)) {
                listening_(true);
                follow(conn);
                listening_(false);
            }
            PQfinish(conn);
            for (int waited = 0; waited < 1000 && !stop_; waited += POLL_MS) {
                std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
            }
        }
    }

    bool listen(PGconn* conn) {
        char* name = PQescapeIdentifier(conn, channel_.c_str(), channel_.size());
        if (!name) return false;
        const Result result(PQexec(conn, ("LISTEN " + std::string(name)).c_str()), PQclear);
        PQfreemem(name);
        return result && PQresultStatus(result.get()) == PGRES_COMMAND_OK;
    }

    // Until the connection is lost or the listener stops.
    void follow(PGconn* conn) {
        while (!stop_) {
            pollfd fd{PQsocket(conn), POLLIN, 0};
            if (fd.fd < 0) return;
            if (poll(&fd, 1, POLL_MS) < 0 && errno != EINTR) return;
            if (PQconsumeInput(conn) != 1 || PQstatus(conn) != CONNECTION_OK) return;
            while (PGnotify* n = PQnotifies(conn)) {
                notified_(n->extra ? n->extra : "");
                PQfreemem(n);
            }
        }
    }

    const std::string address_;
    const std::string channel_;
    const std::function<void(const std::string&)> notified_;
    const std::function<void(bool)> listening_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class PostgresDatabase final : public Database {
public:
    PostgresDatabase(const std::string& address, int connections)
        : address_(address),
          pool_([address] { return std::make_unique<PostgresConnection>(address); }, connections) {}

    void with_connection(const std::function<void(Connection&)>& work) override {
        pool_.with_connection(work);
    }
    Dialect dialect() const override { return Dialect::PostgreSQL; }
    void write(const std::function<void(Connection&)>& work) override { writer_.write(work); }

    bool watch_sessions(std::function<void(const std::string&)> ended,
                        std::function<void(bool)> listening) override {
        listener_ = std::make_unique<Listener>(address_, "portal_sessions", std::move(ended),
                                               std::move(listening));
        return true;
    }

private:
    const std::string address_;
    ConnectionPool<PostgresConnection> pool_;
    BatchWriter writer_{[this] { return std::make_unique<PostgresConnection>(address_); }};
    std::unique_ptr<Listener> listener_;
};

}  // namespace

std::unique_ptr<Database> open_postgres(const std::string& address, int connections) {
    return std::make_unique<PostgresDatabase>(address, connections);
}

}  // namespace portal
