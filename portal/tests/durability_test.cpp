// A score the portal answered as stored is on disk: portal-server is killed (SIGKILL) fifty
// times at random moments while two clients stream scores at it, and afterwards every answered
// score is found in the store. On both back ends.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "credentials.h"
#include "portal_test_support.h"

namespace portal {
namespace {

using test::Backend;

constexpr int KILLS = 50;
constexpr int POSTERS = 2;

class DurabilityTest : public testing::TestWithParam<Backend> {};

// The caller passes the certificate file the server itself was started with, so verification stays
// on without a system CA. The two second timeouts bound how long a poster can hang on a dead
// server before it looks at its stop flag again.
std::unique_ptr<httplib::SSLClient> client(int port, const std::string& ca) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    c->set_ca_cert_path(ca.c_str());
    c->enable_server_certificate_verification(true);
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->set_connection_timeout(2, 0);
    c->set_read_timeout(2, 0);
    return c;
}

TEST_P(DurabilityTest, EveryAnsweredScoreSurvivesAKill) {
    // A write to a connection the kill has cut must fail as an error, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    test::TempDir dir;
    std::string skip;
    const auto address = test::database_address(GetParam(), dir, skip);
    // A back end with no address to offer is reported as skipped with its reason, not as failed.
    if (!address) GTEST_SKIP() << skip;
    const test::Certificate cert = test::make_certificate(dir);
    Id pupil = 0;
    {
        // The inner scope closes this store before the first server opens the same database.
        const auto store = open_store(*address);
        const Id school = store->create_school("Hillside", 0);
        pupil = store->create_user(NewUser{school, std::nullopt, Role::Pupil, "ana", "Ana",
                                           Passwords(HashCost::ForTestsOnly).hash("ana-pass")},
                                   0);
    }
    const std::string ready = dir.file("ready");
    // The same arguments start every round, so each new server picks up the database its killed
    // predecessor left. Port 0 lets the system choose a free port, which is why the port is read
    // again after each start.
    const std::vector<std::string> args = {
        PORTAL_SERVER_BIN, "--db",    *address,
        "--cert",          cert.cert, "--key",
        cert.key,          "--port",  "0",
        "--ready-file",    ready,     "--weak-password-hashing-for-tests"};

    std::mt19937 random(20261224);
    // Lives outside the kill loop so that no run number is sent twice in the whole test; total_run
    // can then identify a single post when the store is checked.
    std::atomic<std::int64_t> next_run{1};
    std::mutex answered_mutex;
    std::set<std::int64_t> answered;
    std::string cookie;
    int posts_in_flight_at_kills = 0;

    for (int kill = 0; kill < KILLS; ++kill) {
        test::ServerProcess server(args, ready);
        const int port = server.wait_ready();
        ASSERT_GT(port, 0) << "portal-server did not start";
        if (cookie.empty()) {
            const auto r = client(port, cert.cert)
                               ->Post("/app/login", "username=ana&password=ana-pass",
                                      "application/x-www-form-urlencoded");
            ASSERT_TRUE(r);
            const std::string set_cookie = r->get_header_value("Set-Cookie");
            // Keeps only the name=value pair: "sid=abc; Path=/" becomes "sid=abc". The login
            // happens in the first round alone, so later rounds rely on the session outliving the
            // process that created it.
            cookie = set_cookie.substr(0, set_cookie.find(';'));
            ASSERT_FALSE(cookie.empty());
        }

        // The posters hold references to these per-round variables, so they must be joined before
        // the loop body ends.
        std::atomic<bool> stop{false};
        std::atomic<int> answered_this_round{0};
        std::atomic<int> sent_this_round{0};
        std::vector<std::thread> posters;
        for (int p = 0; p < POSTERS; ++p) {
            posters.emplace_back([&] {
                const auto c = client(port, cert.cert);
                while (!stop) {
                    const std::int64_t run = next_run++;
                    const std::string form =
                        "levelid=1&total_run=" + std::to_string(run) +
                        "&total_collectibles=0&total_score=" + std::to_string(run);
                    // Counted before the post, so a request still waiting for its reply shows up
                    // as sent minus answered.
                    ++sent_this_round;
                    const auto r = c->Post("/api/users/newscore", {{"Cookie", cookie}}, form,
                                           "application/x-www-form-urlencoded");
                    if (!r) continue;  // the server died mid-request: not answered
                    // With exceptions off, a malformed body yields a discarded value that fails
                    // is_object(), instead of throwing out of the thread and ending the process.
                    const auto body = nlohmann::json::parse(r->body, nullptr, false);
                    if (r->status == 200 && body.is_object() && body.value("status", 0) == 200) {
                        const std::lock_guard lock(answered_mutex);
                        answered.insert(run);
                        ++answered_this_round;
                    }
                }
            });
        }
        // Kill at a random moment once the stream is flowing.
        while (answered_this_round == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Adds 0 to 30 ms after the round's first answer, so kills land at different points of the
        // request cycle.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(random)));
        server.kill_now();
        // Adds at most one per round: 9 sent and 7 answered counts as 1, not 2. The total is only
        // printed, never asserted.
        posts_in_flight_at_kills += sent_this_round - answered_this_round > 0 ? 1 : 0;
        // Set after the kill, so that the posters are still sending when the server dies.
        stop = true;
        for (auto& t : posters) t.join();
    }

    const auto store = open_store(*address);
    std::set<std::int64_t> stored;
    for (const Score& s : store->scores_of(pupil)) stored.insert(s.total_run);
    std::size_t lost = 0;
    // Only answered runs missing from the store count as lost: answered {1, 2, 4} against stored
    // {1, 2, 3, 4} gives 0, as run 3 was merely cut off before its reply.
    for (const std::int64_t run : answered) lost += stored.contains(run) ? 0 : 1;
    EXPECT_EQ(lost, 0u) << "of " << answered.size() << " answered scores";
    // Each round waits for at least one answer before killing, so fewer than KILLS would mean the
    // check above had too little to prove.
    EXPECT_GE(answered.size(), static_cast<std::size_t>(KILLS));
    // Requests cut off by a kill were either stored or not; none was stored twice.
    EXPECT_EQ(stored.size(), store->scores_of(pupil).size());
    std::printf("%s: %zu scores answered, %zu stored, %d of %d kills with posts in flight\n",
                test::backend_name(GetParam()), answered.size(), stored.size(),
                posts_in_flight_at_kills, KILLS);
    if (GetParam() == Backend::SQLite) {
        store->database().with_connection([](Connection& c) {
            EXPECT_EQ(c.query("PRAGMA integrity_check").at(0).text(0), "ok");
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DurabilityTest,
                         testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return test::backend_name(info.param); });

}  // namespace
}  // namespace portal
