/*
 * Holds what both back ends share: reading typed values from text columns, ending transactions,
 * and choosing a back end from an address. The begin step is virtual, while commit and rollback
 * are common SQL sent through query.
 */
#include "database.h"

#include <charconv>

namespace portal {

const std::string& Row::text(std::size_t i) const {
    const auto& column = columns.at(i);
    if (!column) throw StoreError("column " + std::to_string(i) + " is NULL");
    return *column;
}

// The whole text must be a number: "12" gives 12, while "12x", an empty string or an overflowing
// value throws.
std::int64_t Row::integer(std::size_t i) const {
    const std::string& t = text(i);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (error != std::errc{} || end != t.data() + t.size()) {
        throw StoreError("column " + std::to_string(i) + " is not an integer");
    }
    return value;
}

// Expects begin to have been called already.
static void run_in_transaction(Connection& c, const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        try {
            c.query("ROLLBACK");
        } catch (...) {
            // The connection is already broken; the first failure is the one worth reporting.
        }
        // Rethrows the failure from work, even if the rollback failed too.
        throw;
    }
    c.query("COMMIT");
}

void Connection::transaction(const std::function<void()>& work) {
    begin(false);
    run_in_transaction(*this, work);
}

void Connection::write_transaction(const std::function<void()>& work) {
    begin(true);
    run_in_transaction(*this, work);
}

std::unique_ptr<Database> open_database(const std::string& address, int connections) {
    if (address.starts_with("postgresql://") || address.starts_with("postgres://")) {
        return open_postgres(address, connections);
    }
    // Drops the 7 characters of "sqlite:", so "sqlite:data/p.db" opens "data/p.db".
    if (address.starts_with("sqlite:")) return open_sqlite(address.substr(7), connections);
    return open_sqlite(address, connections);
}

}  // namespace portal
