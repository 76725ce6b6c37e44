// The PostgreSQL back end, for a district where several portal-server processes share one
// database. Each process keeps a small pool of libpq connections; a broken connection is
// re-established on its next use.
#include <libpq-fe.h>

#include "connection_pool.h"
#include "database.h"

namespace portal {
namespace {

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(const std::string& address) : conn_(PQconnectdb(address.c_str())) {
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
        if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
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
        Result result(PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0),
                      PQclear);
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state =
                result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
            const std::string message = std::string(PQerrorMessage(conn_)) + " in: " + text;
            if (state && std::string_view(state) == "23505") throw ConflictError(message);
            throw StoreError(message);
        }
        Rows rows;
        const int n_rows = PQntuples(result.get());
        const int n_columns = PQnfields(result.get());
        rows.reserve(n_rows);
        for (int r = 0; r < n_rows; ++r) {
            Row row;
            for (int c = 0; c < n_columns; ++c) {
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
    void begin(bool) override { query("BEGIN"); }

private:
    PGconn* conn_ = nullptr;
};

class PostgresDatabase final : public Database {
public:
    PostgresDatabase(const std::string& address, int connections)
        : pool_([address] { return std::make_unique<PostgresConnection>(address); }, connections) {}

    void with_connection(const std::function<void(Connection&)>& work) override {
        pool_.with_connection(work);
    }
    Dialect dialect() const override { return Dialect::PostgreSQL; }

private:
    ConnectionPool<PostgresConnection> pool_;
};

}  // namespace

std::unique_ptr<Database> open_postgres(const std::string& address, int connections) {
    return std::make_unique<PostgresDatabase>(address, connections);
}

}  // namespace portal
