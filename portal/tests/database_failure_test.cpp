// The store when its database misbehaves: PostgreSQL restarted under a running portal-server, a
// transaction that fails half-way, two SQLite connections writing at once, and several servers
// migrating one empty database together.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "credentials.h"
#include "https_client.h"
#include "portal_test_support.h"
#include "store.h"

namespace portal {
namespace {

using nlohmann::json;
using test::Backend;

// A portal-server restarted under: the requests after PostgreSQL's restart find the server's
// connections broken. At most the first few may fail (each lent connection finds out once); from
// the first answer on, every operation works again, the statements it had prepared before included.
TEST(PostgresRestartTest, APortalServerServesOnAfterPostgreSQLRestarts) {
    test::PostgresCluster& cluster = test::PostgresCluster::shared();
    if (!cluster.unavailable().empty()) GTEST_SKIP() << cluster.unavailable();
    test::TempDir dir;
    const std::string address = cluster.new_database();
    {
        const auto store = open_store(address);
        const Id school = store->create_school("Hillside", 0);
        store->create_user(NewUser{school, std::nullopt, Role::Pupil, "ana", "Ana",
                                   Passwords(HashCost::ForTestsOnly).hash("ana-pass")},
                           0);
    }
    const test::Certificate cert = test::make_certificate(dir);
    const std::string ready = dir.file("ready");
    test::ServerProcess server(
        {PORTAL_SERVER_BIN, "--db", address, "--cert", cert.cert, "--key", cert.key, "--port", "0",
         "--ready-file", ready, "--weak-password-hashing-for-tests"},
        ready);
    const int port = server.wait_ready();
    ASSERT_GT(port, 0);
    const auto client = test::https_client(port, cert.cert);
    const std::string form = "application/x-www-form-urlencoded";

    const auto login = client->Post("/app/login", "username=ana&password=ana-pass", form);
    ASSERT_TRUE(login);
    const std::string set = login->get_header_value("Set-Cookie");
    const httplib::Headers cookie = {{"Cookie", set.substr(0, set.find(';'))}};
    int run = 0;
    int stored = 0;  // scores answered as stored
    // Every kind of request the game makes; true when it was answered as done.
    const auto works = [&](const std::string& what) {
        const httplib::Result r = [&] {
            if (what == "login")
                return client->Post("/app/login", "username=ana&password=ana-pass", form);
            if (what == "settings") return client->Get("/api/user/settings", cookie);
            if (what == "school best")
                return client->Get("/api/users/school/highscore/level/1", cookie);
            if (what == "own scores") return client->Get("/api/users/scores/simple", cookie);
            ++run;
            return client->Post("/api/users/newscore", cookie,
                                "levelid=1&total_run=" + std::to_string(run) +
                                    "&total_collectibles=0&total_score=" + std::to_string(run),
                                form);
        }();
        if (!r || r->status != 200) return false;
        const json body = json::parse(r->body, nullptr, false);
        const bool done = body.is_array() || body.value("status", 0) == 200;
        if (done && what == "score") ++stored;
        return done;
    };
    const char* const kinds[] = {"login", "settings", "score", "school best", "own scores"};
    for (const char* kind : kinds) ASSERT_TRUE(works(kind)) << kind << " before the restart";

    cluster.restart();
    int failed = 0;
    // A posted score always reaches the database (answers such as the settings may be served
    // from what the server keeps).
    while (!works("score") && failed < 8) ++failed;
    ASSERT_LT(failed, 8) << "nothing works after PostgreSQL restarted";
    for (int round = 0; round < 2; ++round) {
        for (const char* kind : kinds) EXPECT_TRUE(works(kind)) << kind << " after the restart";
    }
    const auto store = open_store(address);
    EXPECT_EQ(store->scores_of(store->find_user("ana")->id).size(),
              static_cast<std::size_t>(stored));
}

class DatabaseFailureTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string skip;
        address_ = test::database_address(GetParam(), dir_, skip);
        if (!address_) GTEST_SKIP() << skip;
    }
    test::TempDir dir_;
    std::optional<std::string> address_;
};

// A transaction that fails is rolled back whole, and its connection (the only one here) serves
// the next caller as if nothing had happened.
TEST_P(DatabaseFailureTest, AFailedTransactionIsRolledBackAndItsConnectionServesOn) {
    const auto store = open_store(*address_, 1);
    const Id school = store->create_school("Hillside", 0);
    store->create_user(NewUser{school, std::nullopt, Role::Teacher, "mrs.k", "K", "h"}, 0);

    // The school is made, then its teacher's name is found taken.
    EXPECT_THROW(store->create_school_with_teacher(
                     "Westside", NewUser{0, std::nullopt, Role::Teacher, "MRS.K", "K", "h"}, 0),
                 ConflictError);
    EXPECT_FALSE(store->find_school("Westside"));
    // Any fault half-way through does the same.
    EXPECT_THROW(store->database().with_connection([](Connection& c) {
        c.transaction([&] {
            c.query("INSERT INTO schools (name, created_at) VALUES ('Eastside', 0)");
            c.query("SELECT nothing FROM no_such_table");
        });
    }),
                 StoreError);
    EXPECT_FALSE(store->find_school("Eastside"));

    // The same connection goes on with transactions of its own, and another one sees them.
    const Id klass = store->create_class(school, "5B");
    const Id ana = store->create_user(NewUser{school, klass, Role::Pupil, "ana", "Ana", "h"}, 0);
    EXPECT_EQ(store->set_level_for_class(klass, 2, false), 1);
    store->add_score(Score{ana, 1, 10, 0, 10}, 0);
    const auto other = open_store(*address_, 1);
    EXPECT_FALSE(other->find_school("Westside"));
    EXPECT_FALSE(other->find_school("Eastside"));
    EXPECT_FALSE(other->levels(ana)[1]);
    EXPECT_EQ(other->scores_of(ana).size(), 1u);
}

// Servers starting together on one empty database: one migrates, the others wait and find the
// schema made. Each round is a new database, with every opener let go at the same moment.
TEST_P(DatabaseFailureTest, ServersMigratingAnEmptyDatabaseTogetherAllStart) {
    constexpr int kRounds = 4;
    constexpr int kServers = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        test::TempDir dir;
        std::string skip;
        const auto address = test::database_address(GetParam(), dir, skip);
        ASSERT_TRUE(address);
        std::latch go(kServers);
        std::atomic<int> opened{0};
        std::vector<std::string> faults(kServers);
        std::vector<std::thread> servers;
        for (int i = 0; i < kServers; ++i) {
            servers.emplace_back([&, i] {
                go.arrive_and_wait();
                try {
                    open_store(*address, 1);
                    ++opened;
                } catch (const std::exception& e) {
                    faults[static_cast<std::size_t>(i)] = e.what();
                }
            });
        }
        for (auto& t : servers) t.join();
        for (const std::string& fault : faults) EXPECT_EQ(fault, "");
        EXPECT_EQ(opened, kServers);
        const auto store = open_store(*address, 1);
        EXPECT_EQ(schema_version(store->database()), newest_schema_version());
        store->database().with_connection([](Connection& c) {
            EXPECT_EQ(c.query("SELECT COUNT(*) FROM schema_version").at(0).integer(0),
                      newest_schema_version());
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseFailureTest,
                         testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return test::backend_name(info.param); });

// Two connections to one SQLite file writing at once: the second waits for the first's write
// (up to the busy time-out) instead of failing with "database is locked".
TEST(SqliteTwoWritersTest, AWriterWaitsForAnotherConnectionsWrite) {
    test::TempDir dir;
    const std::string file = dir.file("portal.sqlite");
    const auto first = open_store(file, 1);
    const auto second = open_store(file, 1);
    const Id school = first->create_school("Hillside", 0);
    const Id ana =
        first->create_user(NewUser{school, std::nullopt, Role::Pupil, "ana", "A", "h"}, 0);

    constexpr auto kHeld = std::chrono::milliseconds(300);
    std::latch writing(1);
    std::thread holder([&] {
        first->database().with_connection([&](Connection& c) {
            c.write_transaction([&] {
                c.query("INSERT INTO schools (name, created_at) VALUES ('Eastside', 0)");
                writing.count_down();
                std::this_thread::sleep_for(kHeld);
            });
        });
    });
    writing.wait();
    const auto start = std::chrono::steady_clock::now();
    std::string fault;
    try {
        second->add_score(Score{ana, 1, 10, 0, 10}, 0);
        second->create_school("Westside", 0);
    } catch (const std::exception& e) {
        fault = e.what();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.join();
    EXPECT_EQ(fault, "");
    EXPECT_GE(waited, kHeld / 2);
    EXPECT_EQ(first->scores_of(ana).size(), 1u);
    EXPECT_TRUE(first->find_school("Eastside"));
    EXPECT_TRUE(second->find_school("Westside"));
}

}  // namespace
}  // namespace portal
