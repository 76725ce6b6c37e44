// The game's operations over real HTTPS, on both back ends: the answers' shapes, the session
// cookie, throttled logins, and a table of bad requests that must each get the right 4xx, say
// nothing of the portal's insides and change nothing.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <thread>
#include <vector>

#include "accounts.h"
#include "answers.h"
#include "https_server.h"
#include "portal_test_support.h"
#include "rules.h"
#include "totp.h"

namespace portal {
namespace {

using nlohmann::json;
using test::Backend;

// Starts complete portals on loopback ports and talks to them as the game and a teacher's browser
// would, through a client that verifies the certificate. A request passes from the HTTPS server to
// the service or the pages and on to the store; the tests check the answer and then look into the
// store directly. Time comes from a clock that the fixture owns, so expiry and throttling are
// tested by moving it. Tests that expect no change compare a text fingerprint of the tables, taken
// after their logins, because it counts sessions.
constexpr Seconds DAY = 24 * 3600;

// Made on the first call and shared by the portals that follow, since creating a key and
// certificate takes time. The directory is declared first, so it outlives the certificate that
// names files in it.
const test::Certificate& certificate() {
    static const test::TempDir dir;
    static const test::Certificate cert = test::make_certificate(dir);
    return cert;
}

// One portal (store, service, HTTPS server) on a database address, with a clock of the test's.
class Portal {
public:
    Portal(const std::string& address, std::atomic<Seconds>& clock,
           HashCost cost = HashCost::ForTestsOnly)
        : store_(open_store(address)),
          passwords_(cost),
          service_(*store_, passwords_, ServiceSettings{}, [&clock] { return clock.load(); }),
          pages_(service_),
          server_(service_, options(), &pages_) {
        service_.set_fault_log([this](const std::string& fault) { faults_.push_back(fault); });
        port_ = server_.bind();
        if (port_ > 0) thread_ = std::thread([this] { server_.serve(); });
    }
    ~Portal() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    static ServerOptions options() {
        ServerOptions o;
        o.port = 0;
        o.certificate = certificate().cert;
        o.private_key = certificate().key;
        return o;
    }

    int port() const { return port_; }
    Store& store() { return *store_; }
    PortalService& service() { return service_; }
    const std::vector<std::string>& faults() const { return faults_; }

    // The server's own certificate is given as the trusted root, so verification stays on, as it
    // would be for a real client, and still succeeds with a certificate made for the test.
    std::unique_ptr<httplib::SSLClient> client() const {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
        c->set_ca_cert_path(certificate().cert.c_str());
        c->enable_server_certificate_verification(true);
        return c;
    }

private:
    std::unique_ptr<Store> store_;
    Passwords passwords_;
    PortalService service_;
    TeacherPages pages_;
    HttpsServer server_;
    std::vector<std::string> faults_;
    int port_ = -1;
    std::thread thread_;
};

// Keeps the HTTP status apart from the "status" inside the JSON, because they can differ: a wrong
// password gives http 200 with a body status of 401. If the answer is not JSON, body is a
// discarded value and text still has the original.
struct Answer {
    int http = 0;
    json body;
    std::string text;
    std::string set_cookie;
};

class ApiTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string skip;
        address_ = test::database_address(GetParam(), dir_, skip);
        if (!address_) GTEST_SKIP() << skip;
        portal_ = std::make_unique<Portal>(*address_, clock_);
        ASSERT_GT(portal_->port(), 0);
        Store& s = portal_->store();
        const Passwords hashing(HashCost::ForTestsOnly);
        school_ = s.create_school("Hillside", 0);
        const Id klass = s.create_class(school_, "5B");
        class_ = klass;
        const Id riverside = s.create_school("Riverside", 0);
        riverside_ = riverside;
        riverside_class_ = s.create_class(riverside, "9Z");
        const auto pupil = [&](Id school, std::optional<Id> k, const std::string& name) {
            return s.create_user(
                NewUser{school, k, Role::Pupil, name, name + " Name", hashing.hash(name + "-pass")},
                0);
        };
        ana_ = pupil(school_, klass, "ana");
        ben_ = pupil(school_, klass, "ben");
        carl_ = pupil(riverside, riverside_class_, "carl");
        s.create_user(NewUser{school_, std::nullopt, Role::Teacher, "teacher", "T",
                              hashing.hash("teacher-pass")},
                      0);
    }

    // Another account, with the password name + "-pass".
    Id add_user(Id school, std::optional<Id> klass, Role role, const std::string& name) {
        return portal_->store().create_user(
            NewUser{school, klass, role, name, name + " Name",
                    Passwords(HashCost::ForTestsOnly).hash(name + "-pass")},
            0);
    }

    void add_score(Id user, int level, std::int64_t run) {
        portal_->store().add_score(Score{user, level, run, 0, run}, clock_);
    }

    // Turns a client result into an Answer. Without a response it records a failure and returns
    // http 0, so the caller's own checks fail too and nothing reads a null result.
    Answer answer(const httplib::Result& r) {
        Answer a;
        if (!r) {
            ADD_FAILURE() << "no answer: " << httplib::to_string(r.error());
            return a;
        }
        a.http = r->status;
        a.text = r->body;
        // The false turns off exceptions: text that is not JSON gives a discarded value, for which
        // is_object() is false.
        a.body = json::parse(r->body, nullptr, false);
        a.set_cookie = r->get_header_value("Set-Cookie");
        return a;
    }

    // A new client for each call, so neither a connection nor a cookie carries over from an
    // earlier request. An empty cookie means that no Cookie header is sent, which is different
    // from sending an empty one.
    Answer get(const std::string& path, const std::string& cookie = "") {
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        return answer(portal_->client()->Get(path.c_str(), headers));
    }

    // The type can be changed so that a test may send a body which is not a form. The body goes
    // out as given, so the caller does any percent-encoding.
    Answer post(const std::string& path, const std::string& body, const std::string& cookie = "",
                const std::string& type = "application/x-www-form-urlencoded") {
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        return answer(portal_->client()->Post(path.c_str(), headers, body, type.c_str()));
    }

    // Logs in as the game does and returns the cookie it would keep (Set-Cookie up to ";").
    std::string login(const std::string& name, const std::string& password) {
        const Answer a = post("/app/login", "username=" + name + "&password=" + password);
        // The HTTP status alone does not prove a login, since a refused one is answered with 200
        // as well; the body status decides.
        EXPECT_EQ(a.http, 200);
        EXPECT_EQ(a.body.value("status", 0), 200) << a.text;
        return a.set_cookie.substr(0, a.set_cookie.find(';'));
    }

    // Builds a form whose total fits its parts, at 10 points a collectible: score_form(1, 340, 12)
    // gives 340 + 120 = 460. The service refuses other totals, so use this wherever the score
    // itself should be accepted.
    std::string score_form(int level, int run, int coins) {
        return "levelid=" + std::to_string(level) + "&total_run=" + std::to_string(run) +
               "&total_collectibles=" + std::to_string(coins) +
               "&total_score=" + std::to_string(run + 10 * coins);
    }

    // Everything a bad request must leave as it was.
    std::string fingerprint() {
        // Joins the rows into one text. The ORDER BY clauses matter: without them, the same rows
        // could come back in another order and look like a change. Sessions are merely counted, so
        // a login or logout between two fingerprints makes them differ.
        std::string all;
        portal_->store().database().with_connection([&](Connection& c) {
            for (const char* sql :
                 {"SELECT id, user_id, level, total_score FROM scores ORDER BY id",
                  "SELECT id, username, password_hash, role FROM users ORDER BY id",
                  "SELECT user_id, level, unlocked FROM level_permissions ORDER BY user_id, level",
                  "SELECT id, name FROM schools ORDER BY id",
                  "SELECT id, school_id, name FROM classes ORDER BY id",
                  "SELECT COUNT(*) FROM sessions"}) {
                for (const Row& row : c.query(sql)) {
                    for (const auto& col : row.columns) all += col.value_or("NULL") + "|";
                    all += "\n";
                }
            }
        });
        return all;
    }

    test::TempDir dir_;
    std::optional<std::string> address_;
    std::atomic<Seconds> clock_{1'000'000};
    std::unique_ptr<Portal> portal_;
    Id school_ = 0, ana_ = 0, ben_ = 0, carl_ = 0, class_ = 0, riverside_ = 0, riverside_class_ = 0;
};

TEST_P(ApiTest, APupilLogsInAndUsesEveryOperationAsTheGameDoes) {
    // The game reads the body's status, so a wrong password is an ordinary answer with HTTP 200,
    // and it must not carry a cookie.
    const Answer refused = post("/app/login", "username=ana&password=wrong");
    EXPECT_EQ(refused.http, 200);
    EXPECT_EQ(refused.body["status"], 401);
    EXPECT_EQ(refused.set_cookie, "");

    const Answer accepted = post("/app/login", "username=ana&password=ana-pass");
    EXPECT_EQ(accepted.http, 200);
    EXPECT_EQ(accepted.body["status"], 200);
    EXPECT_EQ(accepted.body["username"], "ana");
    const std::string& set_cookie = accepted.set_cookie;
    // The Max-Age is 30 days: 30 * 86400 = 2592000 seconds. Secure keeps the cookie on HTTPS,
    // HttpOnly hides it from page scripts, and SameSite=Strict keeps it out of requests that start
    // on other sites.
    for (const char* attribute : {"; Path=/", "; Max-Age=2592000", "; Expires=", "; Secure",
                                  "; HttpOnly", "; SameSite=Strict"}) {
        EXPECT_NE(set_cookie.find(attribute), std::string::npos)
            << attribute << " in " << set_cookie;
    }
    const std::string cookie = set_cookie.substr(0, set_cookie.find(';'));
    // The cookie has the form name=token; the token is needed by itself to compare it with what
    // the store holds.
    const std::string token = cookie.substr(cookie.find('=') + 1);
    EXPECT_EQ(cookie.substr(0, cookie.find('=')), SESSION_COOKIE);
    EXPECT_EQ(token.size(), 43u);  // 256 bits
    EXPECT_EQ(fingerprint().find(token), std::string::npos);
    // The store keeps the token's hash, never the token.
    portal_->store().database().with_connection([&](Connection& c) {
        // The same query runs twice: the token's hash finds one row, the token as sent finds none.
        // Reading the sessions table therefore does not give a cookie that could be used.
        const char* count = "SELECT COUNT(*) FROM sessions WHERE token_hash = $1";
        EXPECT_EQ(c.query(count, {token_hash(token)}).at(0).integer(0), 1);
        EXPECT_EQ(c.query(count, {token}).at(0).integer(0), 0);
    });

    portal_->store().set_level(ana_, 2, false);
    const Answer settings = get("/api/user/settings", cookie);
    EXPECT_EQ(settings.http, 200);
    EXPECT_EQ(settings.body["username"], "ana");
    EXPECT_EQ(settings.body["name"], "ana Name");
    EXPECT_EQ(settings.body["avatar"], "");
    EXPECT_EQ(settings.body["id"], ana_);
    EXPECT_EQ(settings.body["status"], 200);
    // Level 2 was closed just above. The rest are the defaults, which apply without a stored row:
    // 1 to 4 open, 5 to 8 closed.
    const bool expected[] = {true, false, true, true, false, false, false, false};
    for (int level = 1; level <= 8; ++level) {
        EXPECT_EQ(settings.body["level" + std::to_string(level)], expected[level - 1]) << level;
    }

    // Before the first score, the two score lists answer with one made-up entry named "none", but
    // the leaderboard answers with an empty list. The entries also differ in their field:
    // total_score in the first, score in the second.
    const Answer empty_best = get("/api/users/school/highscore/level/1", cookie);
    EXPECT_EQ(empty_best.body, json::parse(R"([{"username":"none","total_score":0}])"));
    EXPECT_EQ(get("/api/users/scores/simple", cookie).body,
              json::parse(R"([{"username":"none","score":0}])"));
    EXPECT_EQ(get("/api/users/leaderboards/levels/1", cookie).body["result"], json::array());

    const Answer stored = post("/api/users/newscore", score_form(1, 340, 12), cookie);
    EXPECT_EQ(stored.http, 200);
    EXPECT_EQ(stored.body["status"], 200);
    const std::string ben = login("ben", "ben-pass");
    // Ben's 500 beats ana's 460 on level 1. Carl's 99999 beats both but belongs to another school,
    // so the best score and the leaderboard below must leave it out.
    post("/api/users/newscore", score_form(1, 500, 0), ben);
    post("/api/users/newscore", score_form(2, 87, 0), cookie);
    const std::string carl = login("carl", "carl-pass");
    post("/api/users/newscore", score_form(1, 99999, 0), carl);  // another school

    EXPECT_EQ(get("/api/users/school/highscore/level/1", cookie).body,
              json::parse(R"([{"username":"ben","total_score":500}])"));
    EXPECT_EQ(get("/api/users/scores/simple", cookie).body,
              json::parse(R"([{"username":"ana","score":460,"levelid":1},
                              {"username":"ana","score":87,"levelid":2}])"));
    EXPECT_EQ(get("/api/users/leaderboards/levels/1", cookie).body,
              json::parse(R"({"status":200,"result":[
                  {"rank":1,"username":"ben","total_score":500},
                  {"rank":2,"username":"ana","total_score":460}]})"));

    // Reads the stored rows to show that the parts of the score were kept as sent and not just the
    // total.
    const auto scores = portal_->store().scores_of(ana_);
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].total_run, 340);
    EXPECT_EQ(scores[0].total_collectibles, 12);
    EXPECT_EQ(scores[0].total_score, 460);
}

TEST_P(ApiTest, TeachersCannotLogInAsPupils) {
    // The password is right, so the refusal comes from the role. The answer has the same statuses
    // as one for a wrong password.
    const Answer a = post("/app/login", "username=teacher&password=teacher-pass");
    EXPECT_EQ(a.http, 200);
    EXPECT_EQ(a.body["status"], 401);
}

TEST_P(ApiTest, AScoreBelongsToTheCookiesPupilWhateverTheFormSays) {
    const std::string ana = login("ana", "ana-pass");
    // The added username and userid name ben, but the owner is taken from the session. The extra
    // fields do not make the request fail; they have no effect.
    const Answer a =
        post("/api/users/newscore",
             score_form(1, 10, 0) + "&username=ben&userid=" + std::to_string(ben_), ana);
    EXPECT_EQ(a.http, 200);
    EXPECT_EQ(portal_->store().scores_of(ana_).size(), 1u);
    EXPECT_TRUE(portal_->store().scores_of(ben_).empty());
}

TEST_P(ApiTest, LogoutAndPasswordResetEndSessions) {
    const std::string first = login("ana", "ana-pass");
    const std::string second = login("ana", "ana-pass");
    // Two logins of one pupil give two independent sessions, so the logout below can end one and
    // leave the other.
    EXPECT_NE(first, second);

    const Answer out = post("/app/logout", "", first);
    EXPECT_EQ(out.http, 200);
    // Max-Age=0 tells the client to drop its cookie. The 401 that follows does not depend on this,
    // because the test sends the old cookie again on purpose.
    EXPECT_NE(out.set_cookie.find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(get("/api/user/settings", first).http, 401);
    EXPECT_EQ(get("/api/user/settings", second).http, 200);

    // set_password replaces the hash and ends the user's sessions in one transaction, so the
    // second session stops working without a logout of its own.
    portal_->store().set_password(ana_, Passwords(HashCost::ForTestsOnly).hash("fresh"));
    EXPECT_EQ(get("/api/user/settings", second).http, 401);
    EXPECT_EQ(post("/app/login", "username=ana&password=ana-pass").body["status"], 401);
    login("ana", "fresh");
}

TEST_P(ApiTest, SessionsExpire) {
    const std::string cookie = login("ana", "ana-pass");
    // Tests both sides of the limit. One second before 30 days the session works; at exactly 30
    // days it is over, so the expiry moment itself is already too late. The request just before
    // the end also shows that using a session does not extend it.
    clock_ += 30 * DAY - 1;
    EXPECT_EQ(get("/api/user/settings", cookie).http, 200);
    clock_ += 1;
    const Answer expired = get("/api/user/settings", cookie);
    EXPECT_EQ(expired.http, 401);
    EXPECT_EQ(expired.body["status"], 401);
}

TEST_P(ApiTest, LoginsAreThrottledPerAccount) {
    // Five wrong passwords are answered normally, and the sixth attempt meets the limit. The clock
    // stands still meanwhile, so the failures carry the same time.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(post("/app/login", "username=ana&password=guess").body["status"], 401);
    }
    // Another spelling of the name is the same account, and even the right password waits now.
    EXPECT_EQ(post("/app/login", "username=ANA&password=guess").http, 429);
    const Answer locked = post("/app/login", "username=ana&password=ana-pass");
    // The throttle is checked before the password counts for anything, so even a correct guess
    // made during the wait learns nothing and gets no cookie.
    EXPECT_EQ(locked.http, 429);
    EXPECT_EQ(locked.set_cookie, "");
    login("ben", "ben-pass");  // another account is not affected

    // After 15 minutes, or 900 seconds, the failures have left the counted period together and the
    // account opens by itself.
    clock_ += 15 * 60;
    login("ana", "ana-pass");
}

TEST_P(ApiTest, LoginsAreThrottledPerAddressWithRoomForAClassroom) {
    PortalService& service = portal_->service();
    const auto attempt = [&](const std::string& name, const std::string& password,
                             const std::string& address) {
        return service.login(Call{"", "application/x-www-form-urlencoded",
                                  "username=" + name + "&password=" + password, address});
    };
    // Thirty pupils behind the school's one address each mistype three times, then log in.
    for (int i = 0; i < 30; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(attempt("pupil" + std::to_string(i), "guess", "10.0.0.7").http_status, 200);
        }
    }
    EXPECT_EQ(attempt("ana", "ana-pass", "10.0.0.7").http_status, 200);
    EXPECT_EQ(attempt("ben", "ben-pass", "10.0.0.7").http_status, 200);
    // A guesser trying many names from one address is held back all the same.
    const int free = ServiceSettings{}.address_holds.free_failures;
    for (int i = 90; i < free; ++i) attempt("name" + std::to_string(i), "guess", "10.0.0.7");
    const Reply held = attempt("ana", "ana-pass", "10.0.0.7");
    EXPECT_EQ(held.http_status, 429);
    EXPECT_EQ(attempt("ana", "ana-pass", "10.0.0.8").http_status, 200);
}

// Many attempts at once are held to the limits of attempts one after another: each is counted
// before its password is checked.
TEST_P(ApiTest, ABurstOfLoginsAtOnceIsCheckedNoMoreOftenThanTheLimit) {
    const Passwords passwords(HashCost::ForTestsOnly);
    ServiceSettings settings;
    settings.address_holds = Store::HoldPolicy{50, 60, 900, 10};
    PortalService service(portal_->store(), passwords, settings, [this] { return clock_.load(); });
    const auto burst = [&](int count, const std::function<std::string(int)>& name,
                           const std::string& address) {
        std::atomic<int> throttled{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                const Reply r =
                    service.login(Call{"", "application/x-www-form-urlencoded",
                                       "username=" + name(i) + "&password=guess", address});
                if (r.http_status == 429) ++throttled;
            });
        }
        for (std::thread& t : threads) t.join();
        return throttled.load();
    };
    EXPECT_EQ(burst(
                  40, [](int) { return std::string("ana"); }, "10.0.0.1"),
              35);
    EXPECT_EQ(passwords.checks(), 5);
    const long before = passwords.checks();
    EXPECT_EQ(burst(
                  120, [](int i) { return "name" + std::to_string(i); }, "10.0.0.2"),
              70);
    EXPECT_EQ(passwords.checks() - before, 50);
}

// Imports, new passwords and logins all hash under one limit: a burst of them at once never has
// more than two argon2id computations (256 MiB each at the real cost) running together.
TEST_P(ApiTest, ImportsResetsAndLoginsAtOnceHashTwoAtATime) {
    const Passwords passwords(HashCost::ForTestsOnly);
    PortalService service(portal_->store(), passwords, ServiceSettings{},
                          [this] { return clock_.load(); });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            std::vector<PupilLine> lines;
            for (int k = 0; k < 10; ++k) {
                const std::string name = "p" + std::to_string(i) + "-" + std::to_string(k);
                lines.push_back(PupilLine{name, name, k + 1});
            }
            create_pupils(portal_->store(), passwords, school_, class_, lines);
        });
        threads.emplace_back([&] { reset_password(portal_->store(), passwords, ben_); });
        threads.emplace_back([&, i] {
            service.login(Call{"", "application/x-www-form-urlencoded",
                               "username=ana&password=ana-pass", "10.0.1." + std::to_string(i)});
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(portal_->store().pupils_of_class(class_).size(), 2u + 80u);
    EXPECT_GE(passwords.most_at_once(), 1);
    EXPECT_LE(passwords.most_at_once(), Passwords::AT_ONCE);
}

TEST_P(ApiTest, AHeldAccountWaitsLongerAfterEachFailureAndIsLetInAfterTheWait) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(post("/app/login", "username=ana&password=guess").body["status"], 401);
    }
    httplib::Headers none;
    auto held = portal_->client()->Post("/app/login", none, "username=ana&password=ana-pass",
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->status, 429);
    EXPECT_EQ(held->get_header_value("Retry-After"), "60");
    clock_ += 60;
    EXPECT_EQ(post("/app/login", "username=ana&password=guess").body["status"], 401);
    held = portal_->client()->Post("/app/login", none, "username=ana&password=ana-pass",
                                   "application/x-www-form-urlencoded");
    EXPECT_EQ(held->status, 429);
    EXPECT_EQ(held->get_header_value("Retry-After"), "120");
    clock_ += 120;
    login("ana", "ana-pass");
    // The success forgets the failures: the next mistake is free again.
    EXPECT_EQ(post("/app/login", "username=ana&password=guess").body["status"], 401);
    login("ana", "ana-pass");
}

TEST_P(ApiTest, BadRequestsGetTheRight4xxSayNothingInsideAndChangeNothing) {
    // The order matters. This session is made first and then left behind by 31 days, one more than
    // a session lasts; the two logins after the clock has moved are still within their time.
    const std::string expired_cookie = login("ana", "ana-pass");
    clock_ += 31 * DAY;
    // A cookie that was real until its logout. It shows that ending a session takes effect in the
    // store and not just in the client.
    const std::string replayed = login("ana", "ana-pass");
    ASSERT_EQ(post("/app/logout", "", replayed).http, 200);
    // The valid session for the cases that must fail because of their content and not because of
    // the login.
    const std::string own = login("ana", "ana-pass");
    // Has the name and the 43-character length of a real token, so it must fail in the look-up and
    // not because of its shape.
    const std::string forged = std::string(SESSION_COOKIE) + "=" + std::string(43, 'A');
    const std::string teacher_style = std::string(SESSION_COOKIE) + "=' OR 1=1 --";

    const std::string ok = score_form(1, 340, 12);
    const std::string sql = "1%27%20OR%20%271%27%3D%271";
    const std::string drop = "1%3B%20DROP%20TABLE%20scores";
    const std::string html = "%3Cscript%3Ealert(1)%3C%2Fscript%3E";
    // A second HTML sample without a slash. The one above contains an encoded slash, which makes
    // the path longer, so no operation matches and the answer is 404. This one stays a single path
    // part and reaches the level check, which gives 400.
    const std::string html_in_path = "%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E";
    // A valid form with one field changed, so a refusal can be traced to that field. The value is
    // put in unescaped; pass it percent-encoded. Setting total_score to 461, for example, breaks
    // 340 + 10 * 12 = 460.
    const auto with = [&](const std::string& field, const std::string& value) {
        Form f{{"levelid", "1"},
               {"total_run", "340"},
               {"total_collectibles", "12"},
               {"total_score", "460"}};
        f[field] = value;
        std::string body;
        for (const auto& [k, v] : f) body += (body.empty() ? "" : "&") + k + "=" + v;
        return body;
    };
    // The same valid form with one field left out, to show that no field has a silent default.
    const auto without = [&](const std::string& field) {
        Form f{{"levelid", "1"},
               {"total_run", "340"},
               {"total_collectibles", "12"},
               {"total_score", "460"}};
        f.erase(field);
        std::string body;
        for (const auto& [k, v] : f) body += (body.empty() ? "" : "&") + k + "=" + v;
        return body;
    };

    // http and status are separate because a refused login has 200 outside and 401 inside. type
    // comes last and has a default, so most rows can leave it out.
    struct Case {
        std::string name;
        bool is_post;
        std::string path;
        std::string body;
        std::string cookie;
        int http;
        int status;  // the "status" of the JSON answer
        std::string type = "application/x-www-form-urlencoded";
    };
    // A body of about 4000 characters is read and one above 9000 gets 413, so the size limit lies
    // between them. Level 5 has a permission but is not playable, hence 400 for a score. The total
    // of 50000001 adds up, which leaves the range check to refuse it. Four rows are logins that
    // fail with 401, each under a different name, so they stay below the throttle of five per
    // account; rows added here should keep to that, or they will turn into 429.
    std::vector<Case> cases = {
        {"login without password", true, "/app/login", "username=ana", "", 400, 400},
        {"login without username", true, "/app/login", "password=x", "", 400, 400},
        {"login as JSON", true, "/app/login", R"({"username":"ana"})", "", 415, 415,
         "application/json"},
        {"login with SQL for a name", true, "/app/login", "username=" + sql + "&password=x", "",
         200, 401},
        {"login with SQL for a password", true, "/app/login", "username=ben&password=" + sql, "",
         200, 401},
        {"login with HTML for a name", true, "/app/login", "username=" + html + "&password=x", "",
         200, 401},
        {"login with a huge name", true, "/app/login",
         "username=" + std::string(4000, 'a') + "&password=x", "", 200, 401},
        {"login over the size limit", true, "/app/login",
         "username=ana&password=" + std::string(9000, 'a'), "", 413, 413},
        {"login with a broken escape", true, "/app/login", "username=%zz&password=x", "", 400, 400},
        {"score without a cookie", true, "/api/users/newscore", ok, "", 401, 401},
        {"score with a forged cookie", true, "/api/users/newscore", ok, forged, 401, 401},
        {"score with SQL for a cookie", true, "/api/users/newscore", ok, teacher_style, 401, 401},
        {"score with an expired cookie", true, "/api/users/newscore", ok, expired_cookie, 401, 401},
        {"score replayed after logout", true, "/api/users/newscore", ok, replayed, 401, 401},
        {"score as JSON", true, "/api/users/newscore", R"({"levelid":1})", own, 415, 415,
         "application/json"},
        {"score over the size limit", true, "/api/users/newscore",
         ok + "&x=" + std::string(9000, 'a'), own, 413, 413},
        {"score with a field twice", true, "/api/users/newscore", ok + "&levelid=2", own, 400, 400},
        {"score total that does not add up", true, "/api/users/newscore",
         with("total_score", "461"), own, 400, 400},
        {"score for level 0", true, "/api/users/newscore", with("levelid", "0"), own, 400, 400},
        {"score for level 5", true, "/api/users/newscore", with("levelid", "5"), own, 400, 400},
        {"score with a negative run", true, "/api/users/newscore", with("total_run", "-340"), own,
         400, 400},
        {"score with a fraction", true, "/api/users/newscore", with("total_run", "340.5"), own, 400,
         400},
        {"score beyond any run", true, "/api/users/newscore",
         "levelid=1&total_run=50000001&total_collectibles=0&total_score=50000001", own, 400, 400},
        {"score with a huge number", true, "/api/users/newscore",
         with("total_collectibles", "99999999999999999999"), own, 400, 400},
        {"settings without a cookie", false, "/api/user/settings", "", "", 401, 401},
        {"settings with a forged cookie", false, "/api/user/settings", "", forged, 401, 401},
        {"settings with an expired cookie", false, "/api/user/settings", "", expired_cookie, 401,
         401},
        {"settings replayed after logout", false, "/api/user/settings", "", replayed, 401, 401},
        {"school best for level 0", false, "/api/users/school/highscore/level/0", "", own, 400,
         400},
        {"school best for level 9", false, "/api/users/school/highscore/level/9", "", own, 400,
         400},
        {"school best for SQL", false, "/api/users/school/highscore/level/" + sql, "", own, 400,
         400},
        {"school best for HTML", false, "/api/users/school/highscore/level/" + html_in_path, "",
         own, 400, 400},
        {"school best without a cookie", false, "/api/users/school/highscore/level/1", "", "", 401,
         401},
        {"leaderboard for a word", false, "/api/users/leaderboards/levels/one", "", own, 400, 400},
        {"leaderboard for SQL", false, "/api/users/leaderboards/levels/" + drop, "", own, 400, 400},
        {"leaderboard with a forged cookie", false, "/api/users/leaderboards/levels/1", "", forged,
         401, 401},
        {"own score without a cookie", false, "/api/users/scores/simple", "", "", 401, 401},
        {"own score after logout", false, "/api/users/scores/simple", "", replayed, 401, 401},
        {"school best for a longer path", false, "/api/users/school/highscore/level/" + html, "",
         own, 404, 404},
        {"an unknown operation", false, "/api/users/everything", "", own, 404, 404},
        {"a path outside the portal", false, "/../../etc/passwd", "", own, 404, 404},
    };
    // Adds six rows for each of the four score fields, 24 in total, so that the checks are shown
    // to cover the fields alike.
    for (const std::string field : {"levelid", "total_run", "total_collectibles", "total_score"}) {
        cases.push_back(
            {"score without " + field, true, "/api/users/newscore", without(field), own, 400, 400});
        cases.push_back({"score with a word for " + field, true, "/api/users/newscore",
                         with(field, "abc"), own, 400, 400});
        cases.push_back({"score with an empty " + field, true, "/api/users/newscore",
                         with(field, ""), own, 400, 400});
        cases.push_back({"score with SQL for " + field, true, "/api/users/newscore",
                         with(field, sql), own, 400, 400});
        cases.push_back({"score with a DROP for " + field, true, "/api/users/newscore",
                         with(field, drop), own, 400, 400});
        cases.push_back({"score with HTML for " + field, true, "/api/users/newscore",
                         with(field, html), own, 400, 400});
    }

    // Taken after the logins and the logout above, because the fingerprint counts sessions.
    const std::string before = fingerprint();
    for (const Case& c : cases) {
        // Adds the row's name to a failure message; otherwise the failures in this loop would
        // point at the same few lines.
        SCOPED_TRACE(c.name);
        const Answer a = c.is_post ? post(c.path, c.body, c.cookie, c.type) : get(c.path, c.cookie);
        EXPECT_EQ(a.http, c.http);
        // An ASSERT because value() below throws on JSON that is not an object.
        ASSERT_TRUE(a.body.is_object()) << a.text;
        EXPECT_EQ(a.body.value("status", 0), c.status);
        // No row may hand out a cookie, whether its request was refused for its form, its session
        // or its password.
        EXPECT_EQ(a.set_cookie, "");
        if (c.http != 200) {
            // An error says what was wrong in a fixed sentence, and nothing else.
            EXPECT_EQ(a.body.size(), 2u) << a.text;
            // With exactly two members, status and error, there is no room for a detail that tells
            // more than the fixed sentence.
            EXPECT_TRUE(a.body["error"].is_string()) << a.text;
        }
        // Words that would show the SQL, the database, a file path or a source file, and
        // "<script", which would mean that input was sent back as it came.
        for (const char* leak : {"SELECT", "INSERT", "sqlite", "SQLITE", "postgres", "portal-test",
                                 "/tmp", "<script", "exception", ".cpp"}) {
            EXPECT_EQ(a.text.find(leak), std::string::npos) << leak << " in " << a.text;
        }
    }
    // Failed logins are the only thing the table may leave behind, and they are not in the
    // fingerprint.
    EXPECT_EQ(fingerprint(), before);
    // The bad input must be refused by checks and not by an exception from the store. front() is
    // evaluated just when the expectation fails, and then the list is not empty.
    EXPECT_TRUE(portal_->faults().empty()) << portal_->faults().front();
    // The session cookie still works: nothing above ended it.
    EXPECT_EQ(get("/api/user/settings", own).http, 200);
}

// The game sends a message again when it did not hear the first answer: a score or an answer
// with the same device id is answered as stored and kept once.
TEST_P(ApiTest, TheSameScoreOrAnswerSentTwiceIsStoredOnce) {
    const std::string ana = login("ana", "ana-pass");
    const std::string ben = login("ben", "ben-pass");
    const std::string score = score_form(1, 340, 12) + "&clientid=0123456789abcdef0123456789abcdef";
    for (int round = 0; round < 2; ++round) {
        const Answer a = post("/api/users/newscore", score, ana);
        EXPECT_EQ(a.http, 200);
        EXPECT_EQ(a.body["status"], 200);
    }
    EXPECT_EQ(portal_->store().scores_of(ana_).size(), 1u);
    // Another pupil's post with the same id is theirs; posts without an id are each stored.
    EXPECT_EQ(post("/api/users/newscore", score, ben).http, 200);
    EXPECT_EQ(portal_->store().scores_of(ben_).size(), 1u);
    post("/api/users/newscore", score_form(2, 10, 0), ana);
    post("/api/users/newscore", score_form(2, 10, 0), ana);
    EXPECT_EQ(portal_->store().scores_of(ana_).size(), 3u);

    const json one = json::array({{{"id", "a1b2c3d4e5f6a7b8"},
                                   {"run", "run0000000000001"},
                                   {"question", "arctic_ice"},
                                   {"level", 1},
                                   {"language", "EN"},
                                   {"answer", 2},
                                   {"text", "It melts"},
                                   {"correct", false},
                                   {"seconds", 4.25},
                                   {"slides", 3}}});
    const std::string body = "answers=" + httplib::detail::encode_query_param(one.dump());
    const Answer first = post("/api/users/answers", body, ana);
    EXPECT_EQ(first.http, 200) << first.text;
    EXPECT_EQ(first.body["stored"], 1);
    const Answer again = post("/api/users/answers", body, ana);
    EXPECT_EQ(again.http, 200);
    EXPECT_EQ(again.body["status"], 200);
    EXPECT_EQ(again.body["stored"], 0);
    const auto kept = AnswerStore(portal_->store().database()).of_pupil(ana_, 10);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].answer.question_id, "arctic_ice");
    EXPECT_EQ(kept[0].answer.millis, 4250);
    EXPECT_EQ(kept[0].answer.slides, 3);
    EXPECT_EQ(kept[0].answer.answer_text, "It melts");
    EXPECT_FALSE(kept[0].answer.correct);
    EXPECT_EQ(kept[0].answered_at, clock_.load()) << "no device time: the portal's";
}

TEST_P(ApiTest, BadAnswerBatchesAreRefusedAndStoreNothing) {
    const std::string ana = login("ana", "ana-pass");
    const std::string ben = login("ben", "ben-pass");
    const auto answer = [](int n) {
        return json{{"id", "answer-" + std::to_string(1000 + n)},
                    {"run", "run-ana-000001"},
                    {"question", "beach_tides"},
                    {"level", 2},
                    {"language", "DE"},
                    {"answer", 0},
                    {"correct", true},
                    {"seconds", 2},
                    {"slides", 1}};
    };
    // Ana's run is hers: ben cannot add to it.
    ASSERT_EQ(
        post("/api/users/answers",
             "answers=" + httplib::detail::encode_query_param(json::array({answer(0)}).dump()), ana)
            .http,
        200);
    const auto changed = [&](const char* key, json value) {
        json a = answer(1);
        if (value.is_discarded())
            a.erase(key);
        else
            a[key] = std::move(value);
        return "answers=" + httplib::detail::encode_query_param(json::array({a}).dump());
    };
    const json gone = json::value_t::discarded;
    json many = json::array();
    for (int i = 0; i < 21; ++i) many.push_back(answer(10 + i));
    json twice = json::array({answer(5), answer(5)});
    struct Case {
        const char* name;
        std::string body;
        std::string cookie;
        int http;
        std::string type = "application/x-www-form-urlencoded";
    };
    const Case cases[] = {
        {"not logged in", changed("level", 2), "", 401},
        {"not a form", changed("level", 2), ana, 415, "application/json"},
        {"no answers field", "batch=[]", ana, 400},
        {"not JSON", "answers=%5B%7B", ana, 400},
        {"an object, not a batch", "answers=%7B%7D", ana, 400},
        {"an empty batch", "answers=%5B%5D", ana, 400},
        {"too many", "answers=" + httplib::detail::encode_query_param(many.dump()), ana, 400},
        {"an id twice", "answers=" + httplib::detail::encode_query_param(twice.dump()), ana, 400},
        {"no id", changed("id", gone), ana, 400},
        {"a short id", changed("id", "abc"), ana, 400},
        {"an id with SQL", changed("id", "1' OR '1'='1"), ana, 400},
        {"an id as a number", changed("id", 12345678), ana, 400},
        {"no run", changed("run", gone), ana, 400},
        {"a question id in capitals", changed("question", "Beach_Tides"), ana, 400},
        {"a question id too short", changed("question", "ab"), ana, 400},
        {"a question id too long", changed("question", std::string(49, 'q')), ana, 400},
        {"level 0", changed("level", 0), ana, 400},
        {"level 5", changed("level", 5), ana, 400},
        {"level as text", changed("level", "2"), ana, 400},
        {"an unknown language", changed("language", "FR"), ana, 400},
        {"a negative answer", changed("answer", -1), ana, 400},
        {"correct as text", changed("correct", "true"), ana, 400},
        {"negative seconds", changed("seconds", -1), ana, 400},
        {"seconds beyond an hour", changed("seconds", 3601), ana, 400},
        {"slides beyond reason", changed("slides", 5000), ana, 400},
        {"a huge answer text", changed("text", std::string(301, 'x')), ana, 400},
        {"another pupil's run", changed("run", "run-ana-000001"), ben, 409},
        {"a body over the game's limit",
         "answers=" + httplib::detail::encode_query_param(json::array({answer(3)}).dump()) +
             "&pad=" + std::string(9000, 'p'),
         ana, 413},
    };
    const auto count = [&] {
        std::int64_t n = 0;
        portal_->store().database().with_connection(
            [&](Connection& c) { n = c.query("SELECT COUNT(*) FROM answers").at(0).integer(0); });
        return n;
    };
    const std::int64_t before = count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = post("/api/users/answers", c.body, c.cookie, c.type);
        EXPECT_EQ(a.http, c.http) << a.text;
        ASSERT_TRUE(a.body.is_object()) << a.text;
        EXPECT_TRUE(a.body["error"].is_string()) << a.text;
    }
    EXPECT_EQ(count(), before);
    EXPECT_TRUE(portal_->faults().empty()) << portal_->faults().front();
}

TEST_P(ApiTest, AStoreFaultAnswers500AndTellsOnlyTheLog) {
    const std::string cookie = login("ana", "ana-pass");
    // Removing the table makes the insert fail inside the store. Login and session look-up do not
    // use it, so the request gets as far as the score.
    portal_->store().database().with_connection(
        [](Connection& c) { c.query("DROP TABLE scores"); });
    // A valid form, 1 + 10 * 1 = 11, so that it passes the checks and reaches the missing table.
    const Answer a = post("/api/users/newscore", score_form(1, 1, 1), cookie);
    EXPECT_EQ(a.http, 500);
    EXPECT_EQ(a.body["status"], 500);
    EXPECT_EQ(a.text.find("scores"), std::string::npos) << a.text;
    // One request gives one fault. The table's name has to be in the log, where it helps to find
    // the cause, and absent from the answer.
    ASSERT_EQ(portal_->faults().size(), 1u);
    EXPECT_NE(portal_->faults()[0].find("scores"), std::string::npos);
}

TEST_P(ApiTest, AnyServerOnTheSameDatabaseServesAnySession) {
    // A second server with its own store object on the same database. It shares the clock, so both
    // agree on when a session expires.
    Portal second(*address_, clock_);
    ASSERT_GT(second.port(), 0);
    const std::string cookie = login("ana", "ana-pass");
    const auto other = second.client();
    const auto r = other->Post("/api/users/newscore", {{"Cookie", cookie}}, score_form(3, 70, 1),
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The second server stored the score, 70 + 10 * 1 = 80, and the first one reads it. Neither
    // may keep scores or sessions just in its own memory.
    EXPECT_EQ(get("/api/users/school/highscore/level/3", cookie).body[0]["total_score"], 80);
    ASSERT_TRUE(
        other->Post("/app/logout", {{"Cookie", cookie}}, "", "application/x-www-form-urlencoded"));
    // The logout went to the second server, yet the first refuses the cookie at once. This would
    // fail if a server remembered sessions it had seen.
    EXPECT_EQ(get("/api/user/settings", cookie).http, 401);
}

// A server keeps the sessions it looked up for a moment: one deleted by another of the portal's
// programs (portal-admin, another server) is refused at its next request; one deleted by hand
// in the database a moment later.
TEST_P(ApiTest, ASessionDeletedByAnotherProgramIsRefused) {
    const std::string cookie = login("ana", "ana-pass");
    ASSERT_EQ(get("/api/user/settings", cookie).http, 200);
    ASSERT_EQ(get("/api/user/settings", cookie).http, 200);  // served from what the server kept
    const auto refused_within = [&](const std::string& session, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (get("/api/user/settings", session).http != 401) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    };
    {
        const auto other = open_database(*address_, 1);
        other->with_connection([](Connection& c) { c.query("DELETE FROM sessions"); });
    }
    if (GetParam() == Backend::SQLite) {
        EXPECT_EQ(get("/api/user/settings", cookie).http, 401);
    } else {
        // The news comes through the database's notifications.
        EXPECT_TRUE(refused_within(cookie, std::chrono::seconds(2)));
    }
    if (GetParam() != Backend::SQLite) return;
    const std::string again = login("ana", "ana-pass");
    ASSERT_EQ(get("/api/user/settings", again).http, 200);
    ASSERT_EQ(get("/api/user/settings", again).http, 200);
    const std::string shell = "sqlite3 '" + *address_ + "' 'DELETE FROM sessions' 2>&1";
    ASSERT_EQ(std::system(shell.c_str()), 0) << shell;
    EXPECT_TRUE(refused_within(again, std::chrono::seconds(2)));
}

// The teachers' pages' own security: separate sessions, form tokens, one school, escaping.
class PagesTest : public ApiTest {
protected:
    // Cuts the value out of the first hidden csrf field: from the end of the mark to the next
    // double quote. For value="abc" that gives abc. A page without the field gives an empty
    // string, which teacher_login treats as a failure.
    static std::string form_token(const std::string& html) {
        const std::string mark = "name=\"csrf\" value=\"";
        const auto at = html.find(mark);
        if (at == std::string::npos) return "";
        return html.substr(at + mark.size(), html.find('"', at + mark.size()) - at - mark.size());
    }

    // Returns the raw result and not an Answer, because pages are HTML and the tests need their
    // headers. The client does not follow redirects by default, so a 303 stays visible.
    httplib::Result page(const std::string& path, const std::string& cookie) {
        return portal_->client()->Get(path.c_str(), {{"Cookie", cookie}});
    }
    // Sends the Cookie header even when cookie is empty; the tests use that for a visitor who is
    // not logged in.
    httplib::Result send_form(const std::string& path, const std::string& body,
                              const std::string& cookie) {
        return portal_->client()->Post(path.c_str(), {{"Cookie", cookie}}, body,
                                       "application/x-www-form-urlencoded");
    }

    // Posts the teacher login form as a browser would (its page first, for the form's token).
    httplib::Result teacher_login_attempt(const std::string& name, const std::string& password) {
        const auto form = portal_->client()->Get("/teacher/login");
        const std::string login_cookie =
            form->get_header_value("Set-Cookie")
                .substr(0, form->get_header_value("Set-Cookie").find(';'));
        return send_form(
            "/teacher/login",
            "csrf=" + form_token(form->body) + "&username=" + name + "&password=" + password,
            login_cookie);
    }

    // Logs the teacher in through the login page; returns the session cookie, and the form
    // token of its pages in `token`.
    std::string teacher_login(std::string& token, const std::string& name = "teacher",
                              const std::string& password = "teacher-pass") {
        const auto r = teacher_login_attempt(name, password);
        EXPECT_EQ(r->status, 303);
        const std::string set = r->get_header_value("Set-Cookie", 0);
        std::string cookie = set.substr(0, set.find(';'));
        EXPECT_TRUE(cookie.starts_with(TEACHER_COOKIE)) << set;
        const Id id = portal_->store().find_user(name)->id;
        if (r->get_header_value("Location") == "/teacher/login/code") {
            // The authenticator's next code (a code logs in once: the clock moves to the next).
            clock_ += TOTP_STEP_SECONDS;
            const std::string secret = portal_->store().two_factor(id).secret;
            const auto in =
                send_form("/teacher/login/code",
                          "code=" + totp_code(secret, clock_ / TOTP_STEP_SECONDS) +
                              "&csrf=" + form_token(page("/teacher/login/code", cookie)->body),
                          cookie);
            EXPECT_EQ(in->status, 303);
            const std::string full = in->get_header_value("Set-Cookie");
            cookie = full.substr(0, full.find(';'));
        }
        const auto home = page("/teacher/", cookie);
        if (home->status == 303 && home->get_header_value("Location") == "/teacher/two-factor") {
            // A school admin sets up an authenticator first.
            const std::string setup = page("/teacher/two-factor", cookie)->body;
            const std::string secret = portal_->store().two_factor(id).pending;
            EXPECT_FALSE(secret.empty());
            EXPECT_EQ(send_form("/teacher/two-factor",
                                "code=" + totp_code(secret, clock_ / TOTP_STEP_SECONDS) +
                                    "&csrf=" + form_token(setup),
                                cookie)
                          ->status,
                      200);
        }
        token = form_token(page("/teacher/", cookie)->body);
        EXPECT_FALSE(token.empty());
        return cookie;
    }
};

TEST_P(PagesTest, TeacherAndPupilSessionsServeOnlyTheirOwnSide) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string teacher_token = teacher.substr(teacher.find('=') + 1);
    // Puts the teacher's real token under the pupils' cookie name. The name is then right and the
    // session exists, so the refusal must come from what the session is for.
    EXPECT_EQ(get("/api/user/settings", std::string(SESSION_COOKIE) + "=" + teacher_token).http,
              401);
    const std::string pupil = login("ana", "ana-pass");
    const std::string pupil_token = pupil.substr(pupil.find('=') + 1);
    const auto r = page("/teacher/", std::string(TEACHER_COOKIE) + "=" + pupil_token);
    // The opposite exchange. The pages send a visitor to the login form, while the game's
    // operations answer 401, which a program can read.
    EXPECT_EQ(r->status, 303);
    EXPECT_EQ(r->get_header_value("Location"), "/teacher/login");
    // The teacher cannot log in to the game, nor a pupil to the pages.
    EXPECT_EQ(post("/app/login", "username=teacher&password=teacher-pass").body["status"], 401);
}

TEST_P(PagesTest, FormsWithoutTheirTokenAreRefusedAndChangeNothing) {
    std::string token;
    const std::string teacher = teacher_login(token);
    // Taken after the teacher's login, which adds a session.
    const std::string before = fingerprint();
    const std::string klass = "/teacher/class/" + std::to_string(class_);
    const std::string pupil = "/teacher/pupil/" + std::to_string(ana_);
    // One form for each kind of change: a new class, a new pupil, a level for a class, a level for
    // one pupil, and a password reset.
    for (const auto& [path, body] : std::vector<std::pair<std::string, std::string>>{
             {"/teacher/classes", "name=6A"},
             {klass + "/pupils", "username=dan"},
             {klass + "/level/2", "unlocked=0"},
             {pupil + "/level/2", "unlocked=0"},
             {pupil + "/reset", ""},
         }) {
        SCOPED_TRACE(path);
        // Three attempts on a form: without a token, with a wrong token of 43 characters, and with
        // the right token but no session. The first two get 403. The third is redirected to log
        // in, so a token is worth nothing without its session.
        EXPECT_EQ(send_form(path, body, teacher)->status, 403);
        EXPECT_EQ(send_form(path, body + "&csrf=" + std::string(43, 'x'), teacher)->status, 403);
        EXPECT_EQ(send_form(path, body + "&csrf=" + token, "")->status, 303);  // not logged in
    }
    EXPECT_EQ(fingerprint(), before);
    // A login form posted without its cookie (from another site) is refused too.
    const auto form = portal_->client()->Get("/teacher/login");
    EXPECT_EQ(
        send_form("/teacher/login",
                  "csrf=" + form_token(form->body) + "&username=teacher&password=teacher-pass", "")
            ->status,
        403);
    // With the token, the same form works.
    EXPECT_EQ(send_form(klass + "/level/2", "unlocked=0&csrf=" + token, teacher)->status, 303);
    // Ana is in the class, so the change made for the class shows in her own levels; element 1 is
    // level 2. This also proves that the refusals above were due to the token and not to a wrong
    // path or body.
    EXPECT_FALSE(portal_->store().levels(ana_)[1]);
}

TEST_P(PagesTest, ATeacherReachesOnlyTheirOwnSchool) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string before = fingerprint();
    const std::string other = "/teacher/class/" + std::to_string(riverside_class_);
    const std::string carl = "/teacher/pupil/" + std::to_string(carl_);
    // The answer is 404 and not 403, so it does not tell the teacher that such a class exists
    // elsewhere.
    EXPECT_EQ(page(other, teacher)->status, 404);
    EXPECT_EQ(page(other + "/scores.csv", teacher)->status, 404);
    // These forms carry the teacher's valid token, so the school check is what must stop them.
    EXPECT_EQ(send_form(other + "/pupils", "username=dan&csrf=" + token, teacher)->status, 404);
    EXPECT_EQ(send_form(other + "/level/1", "unlocked=0&csrf=" + token, teacher)->status, 404);
    EXPECT_EQ(send_form(carl + "/level/1", "unlocked=0&csrf=" + token, teacher)->status, 404);
    EXPECT_EQ(send_form(carl + "/reset", "csrf=" + token, teacher)->status, 404);
    EXPECT_EQ(fingerprint(), before);
    // The counterpart: the same teacher gets their own class, and carl from the other school is
    // not listed in it.
    const auto own = page("/teacher/class/" + std::to_string(class_), teacher);
    EXPECT_EQ(own->status, 200);
    EXPECT_EQ(own->body.find("carl"), std::string::npos);
}

TEST_P(PagesTest, APasswordResetShowsTheNewPasswordOnceAndEndsThePupilsSessions) {
    const std::string pupil = login("ana", "ana-pass");
    std::string token;
    const std::string teacher = teacher_login(token);
    // The first answer only asks, naming the pupil; nothing changes until it is confirmed.
    const auto asked =
        send_form("/teacher/pupil/" + std::to_string(ana_) + "/reset", "csrf=" + token, teacher);
    ASSERT_EQ(asked->status, 200);
    EXPECT_NE(asked->body.find("ana Name (ana)"), std::string::npos);
    EXPECT_EQ(asked->body.find("class=\"password\""), std::string::npos);
    EXPECT_EQ(get("/api/user/settings", pupil).http, 200);
    const auto r = send_form("/teacher/pupil/" + std::to_string(ana_) + "/reset",
                             "confirm=1&csrf=" + token, teacher);
    ASSERT_EQ(r->status, 200);
    const std::string mark = "<span class=\"password\">";
    const auto at = r->body.find(mark);
    ASSERT_NE(at, std::string::npos);
    const std::string password = r->body.substr(at + mark.size(), 12);
    EXPECT_EQ(get("/api/user/settings", pupil).http, 401);
    login("ana", password);
    // The class page does not show it again.
    EXPECT_EQ(page("/teacher/class/" + std::to_string(class_), teacher)->body.find(password),
              std::string::npos);
}

TEST_P(PagesTest, APupilsFailedLoginsNeverHoldTheTeacherBack) {
    // Someone types the teacher's name into the game's login, again and again.
    for (int i = 0; i < 12; ++i) post("/app/login", "username=teacher&password=guess");
    std::string token;
    teacher_login(token);
}

TEST_P(PagesTest, TheTeacherSeesAHeldPupilAndAResetLiftsTheHold) {
    for (int i = 0; i < 6; ++i) post("/app/login", "username=ana&password=guess");
    EXPECT_EQ(post("/app/login", "username=ana&password=ana-pass").http, 429);
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string klass = page("/teacher/class/" + std::to_string(class_), teacher)->body;
    const auto row = klass.find("<tr id=\"pupil-" + std::to_string(ana_) + "\"");
    ASSERT_NE(row, std::string::npos);
    const std::string ana_row = klass.substr(row, klass.find("</tr>", row) - row);
    EXPECT_NE(ana_row.find("class=\"held\""), std::string::npos) << ana_row;
    const auto ben = klass.find("<tr id=\"pupil-" + std::to_string(ben_) + "\"");
    ASSERT_NE(ben, std::string::npos);
    EXPECT_EQ(klass.substr(ben, klass.find("</tr>", ben) - ben).find("class=\"held\""),
              std::string::npos);

    const auto r = send_form("/teacher/pupil/" + std::to_string(ana_) + "/reset",
                             "confirm=1&csrf=" + token, teacher);
    ASSERT_EQ(r->status, 200);
    const std::string mark = "<span class=\"password\">";
    const auto at = r->body.find(mark);
    ASSERT_NE(at, std::string::npos);
    login("ana",
          r->body.substr(at + mark.size(), r->body.find('<', at + mark.size()) - at - mark.size()));
}

TEST_P(PagesTest, EveryValueIsEscapedAndThePagesRunNoScript) {
    // Goes through the store to place a display name that holds a script tag and a quote which
    // would close an HTML attribute. The "h" is not a usable hash; nobody logs in as eve.
    portal_->store().create_user(
        NewUser{school_, class_, Role::Pupil, "eve", "<script>alert(1)</script>\" onload=\"x", "h"},
        0);
    std::string token;
    const std::string teacher = teacher_login(token);
    const auto r = page("/teacher/class/" + std::to_string(class_), teacher);
    ASSERT_EQ(r->status, 200);
    // Looks for the start of the tag anywhere in the page, so it also shows that the page has no
    // script of its own.
    EXPECT_EQ(r->body.find("<script"), std::string::npos);
    // The quotes have to be escaped like the angle brackets; otherwise the onload part could
    // become a real attribute where the name stands inside one.
    EXPECT_NE(r->body.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot; onload=&quot;x"),
              std::string::npos);
    // A second barrier if an escape were ever forgotten: default-src 'none' stops the browser from
    // loading or running what the policy does not list. form-action is named separately because
    // default-src does not cover it. The word "unsafe" would mean that inline code or styles had
    // been let in.
    const std::string policy = r->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(policy.find("form-action 'self'"), std::string::npos);
    EXPECT_EQ(policy.find("unsafe"), std::string::npos);
    // Keeps other sites from showing the page in a frame, where a teacher could be led to click on
    // it unawares.
    EXPECT_EQ(r->get_header_value("X-Frame-Options"), "DENY");
    // A class name given in a form comes back escaped as well.
    ASSERT_EQ(send_form("/teacher/classes", "name=%3Ci%3E6A&csrf=" + token, teacher)->status, 303);
    // The name was sent percent-encoded and accepted; the escaping happens when the page is
    // written, so the list must show the tag as text.
    const auto list = page("/teacher/", teacher);
    EXPECT_NE(list->body.find("&lt;i&gt;6A"), std::string::npos);
    EXPECT_EQ(list->body.find("<i>"), std::string::npos);
}

// ---- Schools and classes kept apart: what the second school's pupils see ----

TEST_P(ApiTest, EachSchoolsPupilsSeeOnlyTheirOwnSchoolsScores) {
    add_score(ana_, 1, 300);
    add_score(ben_, 1, 200);
    add_score(carl_, 1, 100);
    add_score(carl_, 2, 50);
    const std::string carl = login("carl", "carl-pass");
    const std::string ana = login("ana", "ana-pass");
    EXPECT_EQ(get("/api/users/school/highscore/level/1", carl).body,
              json::parse(R"([{"username":"carl","total_score":100}])"));
    EXPECT_EQ(get("/api/users/leaderboards/levels/1", carl).body["result"],
              json::parse(R"([{"rank":1,"username":"carl","total_score":100}])"));
    EXPECT_EQ(get("/api/users/scores/simple", carl).body,
              json::parse(R"([{"username":"carl","score":100,"levelid":1},
                              {"username":"carl","score":50,"levelid":2}])"));
    EXPECT_EQ(get("/api/users/leaderboards/levels/1", ana).body["result"],
              json::parse(R"([{"rank":1,"username":"ana","total_score":300},
                              {"rank":2,"username":"ben","total_score":200}])"));
    EXPECT_EQ(get("/api/users/school/highscore/level/2", ana).body,
              json::parse(R"([{"username":"none","total_score":0}])"));
    EXPECT_EQ(get("/api/users/leaderboards/levels/2", ana).body["result"], json::array());
    // A score posted by one school's pupil moves only that school's board.
    ASSERT_EQ(post("/api/users/newscore", score_form(2, 80, 0), carl).http, 200);
    EXPECT_EQ(get("/api/users/school/highscore/level/2", carl).body[0]["total_score"], 80);
    EXPECT_EQ(get("/api/users/school/highscore/level/2", ana).body[0]["username"], "none");
}

// ---- Security rules, by their effect ----

TEST_P(ApiTest, FailedLoginsHoldTheAccountForItsMinuteAndAGoodLoginClearsThem) {
    const auto guess = [&] { return post("/app/login", "username=ana&password=guess"); };
    // Failures before a good login no longer count against the account.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(guess().body["status"], 401);
    login("ana", "ana-pass");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(guess().body["status"], 401);
    login("ana", "ana-pass");
    // The fifth failure holds the account for the whole first minute, and not a second longer.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(guess().body["status"], 401);
    clock_ += 60 - 1;
    EXPECT_EQ(post("/app/login", "username=ana&password=ana-pass").http, 429);
    clock_ += 1;
    login("ana", "ana-pass");
}

TEST_P(ApiTest, UserNamesAreTheSameAccountInAnyCase) {
    for (const char* name : {"ANA", "Ana", "aNa"}) {
        SCOPED_TRACE(name);
        const Answer a = post("/app/login", std::string("username=") + name + "&password=ana-pass");
        EXPECT_EQ(a.body["status"], 200);
        EXPECT_EQ(a.body["username"], "ana");  // the name as it was given to the pupil
        const std::string cookie = a.set_cookie.substr(0, a.set_cookie.find(';'));
        EXPECT_EQ(get("/api/user/settings", cookie).body["id"], ana_);
    }
}

// An unknown name costs a password check as a known one does, so an answer's time does not tell
// which names exist. At the production cost a check takes a good fraction of a second, far above
// a request's own time: the quickest unknown name must take at least half as long as the
// quickest wrong password.
TEST(LoginTimingTest, AnUnknownNameTakesAsLongAsAWrongPassword) {
    test::TempDir dir;
    std::atomic<Seconds> clock{1'000'000};
    Portal portal(dir.file("portal.sqlite"), clock, HashCost::Moderate);
    ASSERT_GT(portal.port(), 0);
    const Id school = portal.store().create_school("Hillside", 0);
    portal.store().create_user(NewUser{school, std::nullopt, Role::Pupil, "ana", "Ana",
                                       Passwords(HashCost::Moderate).hash("ana-pass")},
                               0);
    const auto seconds = [&](const std::string& name) {
        const auto start = std::chrono::steady_clock::now();
        const auto r = portal.client()->Post("/app/login", "username=" + name + "&password=guess",
                                             "application/x-www-form-urlencoded");
        EXPECT_TRUE(r && r->status == 200);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double known = 1e9, unknown = 1e9;
    for (int i = 0; i < 3; ++i) {
        known = std::min(known, seconds("ana"));
        unknown = std::min(unknown, seconds("nobody" + std::to_string(i)));
    }
    EXPECT_GT(unknown, 0.5 * known) << "unknown " << unknown << " s, known " << known << " s";
}

// ---- The teachers' pages ----

// What a page shows, without its random tokens (form tokens and the like, 43 characters of
// URL-safe base64), in which any short text may turn up by chance.
std::string shown(const std::string& html) {
    static const std::regex token("[A-Za-z0-9_-]{43}");
    return std::regex_replace(html, token, "");
}

TEST_P(PagesTest, TheSecondSchoolsTeacherSeesAndChangesOnlyTheirOwnSchool) {
    add_user(riverside_, std::nullopt, Role::Teacher, "mr.r");
    add_score(ana_, 1, 300);
    add_score(carl_, 1, 100);
    std::string token;
    const std::string teacher = teacher_login(token, "mr.r", "mr.r-pass");
    const std::string own = "/teacher/class/" + std::to_string(riverside_class_);

    const auto home = page("/teacher/", teacher);
    ASSERT_EQ(home->status, 200);
    EXPECT_NE(home->body.find("Riverside"), std::string::npos);
    EXPECT_NE(home->body.find(own + "\""), std::string::npos);
    EXPECT_EQ(shown(home->body).find("5B"), std::string::npos);
    EXPECT_EQ(home->body.find("Hillside"), std::string::npos);
    for (const std::string& path :
         {own, own + "/scores", own + "/scores.csv", std::string("/teacher/leaderboard/1")}) {
        SCOPED_TRACE(path);
        const auto r = page(path, teacher);
        ASSERT_EQ(r->status, 200);
        EXPECT_NE(r->body.find("carl"), std::string::npos);
        for (const char* other : {"ana", "ben", "300"}) {
            EXPECT_EQ(shown(r->body).find(other), std::string::npos) << other;
        }
    }
    const std::string hillside = "/teacher/class/" + std::to_string(class_);
    EXPECT_EQ(page(hillside, teacher)->status, 404);
    EXPECT_EQ(page(hillside + "/scores.csv", teacher)->status, 404);
    EXPECT_EQ(send_form("/teacher/pupil/" + std::to_string(ana_) + "/level/2",
                        "unlocked=0&csrf=" + token, teacher)
                  ->status,
              404);

    // The class lock reaches this school's pupil in the game, and no one else.
    ASSERT_EQ(send_form(own + "/level/2", "unlocked=0&csrf=" + token, teacher)->status, 303);
    EXPECT_EQ(get("/api/user/settings", login("carl", "carl-pass")).body["level2"], false);
    EXPECT_EQ(get("/api/user/settings", login("ana", "ana-pass")).body["level2"], true);
    EXPECT_TRUE(portal_->store().levels(ben_)[1]);
}

TEST_P(PagesTest, AClassesLocksScoresAndExportKeepToThatClass) {
    const Id other_class = portal_->store().create_class(school_, "6A");
    const Id dora = add_user(school_, other_class, Role::Pupil, "dora");
    add_score(ana_, 1, 300);
    add_score(dora, 1, 150);
    add_score(dora, 2, 70);
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string five_b = "/teacher/class/" + std::to_string(class_);
    const std::string six_a = "/teacher/class/" + std::to_string(other_class);

    const auto home = page("/teacher/", teacher);
    EXPECT_NE(home->body.find("2 pupils"), std::string::npos);
    EXPECT_NE(home->body.find("1 pupil"), std::string::npos);
    EXPECT_EQ(shown(home->body).find("9Z"), std::string::npos);

    ASSERT_EQ(send_form(five_b + "/level/3", "unlocked=0&csrf=" + token, teacher)->status, 303);
    ASSERT_EQ(send_form(six_a + "/level/4", "unlocked=0&csrf=" + token, teacher)->status, 303);
    ASSERT_EQ(send_form("/teacher/pupil/" + std::to_string(ana_) + "/level/2",
                        "unlocked=0&csrf=" + token, teacher)
                  ->status,
              303);
    struct Expected {
        Id pupil;
        std::array<bool, 4> open;
    };
    for (const Expected& e :
         {Expected{ana_, {true, false, false, true}}, Expected{ben_, {true, true, false, true}},
          Expected{dora, {true, true, true, false}}, Expected{carl_, {true, true, true, true}}}) {
        const auto levels = portal_->store().levels(e.pupil);
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(levels[level], e.open[level])
                << "pupil " << e.pupil << " level " << level + 1;
        }
    }

    const auto six_a_csv = page(six_a + "/scores.csv", teacher)->body;
    EXPECT_EQ(std::count(six_a_csv.begin(), six_a_csv.end(), '\n'), 3) << six_a_csv;
    EXPECT_NE(six_a_csv.find("6A,dora,dora Name,2,70,0,70,"), std::string::npos) << six_a_csv;
    for (const std::string& path : {six_a, six_a + "/scores", six_a + "/scores.csv"}) {
        const std::string body = shown(page(path, teacher)->body);
        EXPECT_NE(body.find("dora"), std::string::npos) << path;
        EXPECT_EQ(body.find("ana"), std::string::npos) << path;
        EXPECT_EQ(body.find("300"), std::string::npos) << path;
    }
    for (const std::string& path : {five_b, five_b + "/scores", five_b + "/scores.csv"}) {
        const std::string body = shown(page(path, teacher)->body);
        EXPECT_NE(body.find("ana"), std::string::npos) << path;
        EXPECT_EQ(body.find("dora"), std::string::npos) << path;
        EXPECT_EQ(body.find("150"), std::string::npos) << path;
    }
}

TEST_P(PagesTest, AColleaguesAccountIsBeyondATeachersForms) {
    const Id colleague = add_user(school_, std::nullopt, Role::Teacher, "mr.b");
    const Id self = portal_->store().find_user("teacher")->id;
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string before = fingerprint();
    for (const Id id : {colleague, self}) {
        const std::string base = "/teacher/pupil/" + std::to_string(id);
        EXPECT_EQ(send_form(base + "/reset", "confirm=1&csrf=" + token, teacher)->status, 404)
            << id;
        EXPECT_EQ(send_form(base + "/level/1", "unlocked=0&csrf=" + token, teacher)->status, 404)
            << id;
    }
    EXPECT_EQ(fingerprint(), before);
    std::string colleague_token;
    teacher_login(colleague_token, "mr.b", "mr.b-pass");
}

TEST_P(PagesTest, ATeachersSessionLastsEightHours) {
    const auto r = teacher_login_attempt("teacher", "teacher-pass");
    ASSERT_EQ(r->status, 303);
    std::string set;
    for (std::size_t i = 0; i < r->get_header_value_count("Set-Cookie"); ++i) {
        const std::string value = r->get_header_value("Set-Cookie", i);
        if (value.starts_with(TEACHER_COOKIE)) set = value;
    }
    EXPECT_NE(set.find("; Max-Age=28800"), std::string::npos) << set;
    const std::string cookie = set.substr(0, set.find(';'));
    clock_ += 8 * 3600 - 1;
    EXPECT_EQ(page("/teacher/", cookie)->status, 200);
    clock_ += 1;
    const auto expired = page("/teacher/", cookie);
    EXPECT_EQ(expired->status, 303);
    EXPECT_EQ(expired->get_header_value("Location"), "/teacher/login");
}

TEST_P(PagesTest, AnswersCarryingASecretAreNeverCached) {
    const std::string form = "application/x-www-form-urlencoded";
    const std::string pupil = login("ana", "ana-pass");
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string klass = "/teacher/class/" + std::to_string(class_);
    const auto c = portal_->client();
    const std::pair<std::string, httplib::Result> answers[] = {
        {"a pupil's login", c->Post("/app/login", "username=ben&password=ben-pass", form)},
        {"a pupil's settings", c->Get("/api/user/settings", {{"Cookie", pupil}})},
        {"a pupil's scores", c->Get("/api/users/scores/simple", {{"Cookie", pupil}})},
        {"the teachers' login form", c->Get("/teacher/login")},
        {"a teacher's login", teacher_login_attempt("teacher", "teacher-pass")},
        {"a class page", page(klass, teacher)},
        {"a class's scores as CSV", page(klass + "/scores.csv", teacher)},
        {"a new pupil's password",
         send_form(klass + "/pupils", "username=dan&csrf=" + token, teacher)},
        {"a reset password", send_form("/teacher/pupil/" + std::to_string(ben_) + "/reset",
                                       "confirm=1&csrf=" + token, teacher)},
    };
    for (const auto& [what, r] : answers) {
        ASSERT_TRUE(r) << what;
        EXPECT_LT(r->status, 400) << what;
        EXPECT_NE(r->get_header_value("Cache-Control").find("no-store"), std::string::npos)
            << what << ": Cache-Control is '" << r->get_header_value("Cache-Control") << "'";
    }
}

TEST_P(PagesTest, AThrottledTeacherLoginSaysSoRatherThanWrongPassword) {
    const std::string wrong = "Wrong user name or password.";
    const std::string throttled = "Too many failed attempts.";
    for (int i = 0; i < 5; ++i) {
        const auto r = teacher_login_attempt("teacher", "guess");
        EXPECT_EQ(r->status, 200);
        EXPECT_NE(r->body.find(wrong), std::string::npos);
    }
    const auto r = teacher_login_attempt("teacher", "teacher-pass");
    EXPECT_EQ(r->status, 429);
    EXPECT_NE(r->body.find(throttled), std::string::npos);
    EXPECT_EQ(r->body.find(wrong), std::string::npos);
    for (std::size_t i = 0; i < r->get_header_value_count("Set-Cookie"); ++i) {
        EXPECT_FALSE(r->get_header_value("Set-Cookie", i).starts_with(TEACHER_COOKIE));
    }
}

TEST_P(PagesTest, UserNamesOfTeachersAreTheSameAccountInAnyCase) {
    std::string token;
    EXPECT_FALSE(teacher_login(token, "TEACHER", "teacher-pass").empty());
    EXPECT_FALSE(teacher_login(token, "Teacher", "teacher-pass").empty());
}

TEST_P(PagesTest, ABoardLongerThanTenRowsIsShownWhole) {
    for (int i = 0; i < 12; ++i) {
        add_score(add_user(school_, class_, Role::Pupil, "p" + std::to_string(i)), 3, 1000 + i);
    }
    const Answer board = get("/api/users/leaderboards/levels/3", login("ana", "ana-pass"));
    ASSERT_EQ(board.body["result"].size(), 12u) << board.text;
    for (int rank = 1; rank <= 12; ++rank) {
        EXPECT_EQ(board.body["result"][rank - 1]["rank"], rank);
        EXPECT_EQ(board.body["result"][rank - 1]["username"], "p" + std::to_string(12 - rank));
    }
    std::string token;
    const std::string shown = page("/teacher/leaderboard/3", teacher_login(token))->body;
    for (int i = 0; i < 12; ++i) {
        EXPECT_NE(shown.find(">p" + std::to_string(i) + "<"), std::string::npos) << i;
    }
}

// The passwords a page hands out, in the order shown.
std::vector<std::string> handed_out(const std::string& html) {
    std::vector<std::string> out;
    const std::string mark = "<span class=\"password\">";
    for (auto at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
        const auto start = at + mark.size();
        out.push_back(html.substr(start, html.find('<', start) - start));
    }
    return out;
}

TEST_P(PagesTest, HandedOutPasswordsHaveNoLookAlikeCharacters) {
    std::string token;
    const std::string teacher = teacher_login(token);
    std::string csv = "username\n";
    for (int i = 0; i < 40; ++i) csv += "q" + std::to_string(i) + "\n";
    const auto r = portal_->client()->Post(
        ("/teacher/class/" + std::to_string(class_) + "/import").c_str(), {{"Cookie", teacher}},
        httplib::MultipartFormDataItems{{"csrf", token, "", ""},
                                        {"csv", csv, "pupils.csv", "text/csv"}});
    ASSERT_EQ(r->status, 200);
    std::vector<std::string> passwords = handed_out(r->body);
    const auto reset = send_form("/teacher/pupil/" + std::to_string(ana_) + "/reset",
                                 "confirm=1&csrf=" + token, teacher);
    for (const std::string& p : handed_out(reset->body)) passwords.push_back(p);
    ASSERT_EQ(passwords.size(), 41u);
    for (const std::string& p : passwords) {
        EXPECT_EQ(p.size(), 12u) << p;
        EXPECT_EQ(p.find_first_of("0O1lI"), std::string::npos) << p;
        EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](char ch) { return std::isalnum(ch); })) << p;
    }
}

TEST_P(PagesTest, APupilGivenNoNameIsNamedByTheirUserName) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string klass = "/teacher/class/" + std::to_string(class_);
    EXPECT_EQ(send_form(klass + "/pupils", "username=dan&name=&csrf=" + token, teacher)->status,
              200);
    EXPECT_EQ(send_form(klass + "/pupils", "username=eve&csrf=" + token, teacher)->status, 200);
    const auto r = portal_->client()->Post(
        (klass + "/import").c_str(), {{"Cookie", teacher}},
        httplib::MultipartFormDataItems{{"csrf", token, "", ""},
                                        {"csv", "fay,\ngus\n", "pupils.csv", "text/csv"}});
    EXPECT_EQ(r->status, 200);
    for (const char* name : {"dan", "eve", "fay", "gus"}) {
        const auto user = portal_->store().find_user(name);
        ASSERT_TRUE(user) << name;
        EXPECT_EQ(user->display_name, name);
    }
}

TEST_P(PagesTest, AClassNameIsCheckedInTheForm) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string before = fingerprint();
    struct Case {
        const char* what;
        std::string field;  // as sent in the form, escaped
        int status;
    };
    const Case refused[] = {
        {"empty", "name=", 400},
        {"missing", "", 400},
        {"101 characters", "name=" + std::string(101, 'a'), 400},
        {"a line break", "name=6%0AA", 400},
        {"a tab", "name=6%09A", 400},
        {"a delete character", "name=6%7FA", 400},
        {"a surrogate", "name=6%ED%A0%80", 400},
        {"an overlong slash", "name=6%C0%AF", 400},
        {"a byte that is no UTF-8", "name=6%FF", 400},
        {"taken", "name=5B", 409},
    };
    for (const Case& c : refused) {
        const auto r = send_form("/teacher/classes", c.field + "&csrf=" + token, teacher);
        EXPECT_EQ(r->status, c.status) << c.what;
    }
    EXPECT_EQ(fingerprint(), before);
    for (const std::string& name :
         {std::string(100, 'a'), std::string("Ann%C3%A9e%206%20%E2%82%AC")}) {
        EXPECT_EQ(send_form("/teacher/classes", "name=" + name + "&csrf=" + token, teacher)->status,
                  303)
            << name;
    }
    EXPECT_EQ(portal_->store().classes_of(school_).size(), 3u);
    EXPECT_TRUE(portal_->store().find_class(school_, "Année 6 €"));
}

// Text that is not clean UTF-8 never becomes a name: a stored one would break every answer that
// carries it (the game's settings among them).
TEST_P(PagesTest, NamesThatAreNotCleanUtf8AreRefused) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string klass = "/teacher/class/" + std::to_string(class_);
    const std::pair<const char*, std::string> bad[] = {
        {"a high surrogate", "%ED%A0%80"},          {"a low surrogate", "%ED%BF%BF"},
        {"an overlong slash in 2 bytes", "%C0%AF"}, {"an overlong in 2 bytes", "%C1%BF"},
        {"an overlong in 3 bytes", "%E0%80%AF"},    {"an overlong in 4 bytes", "%F0%80%80%AF"},
        {"beyond U+10FFFF", "%F4%90%80%80"},        {"a 5-byte form", "%F8%88%80%80%80"},
        {"a lone continuation byte", "%80"},        {"a cut character", "%E2%82"},
    };
    for (const auto& [what, bytes] : bad) {
        const auto r = send_form(klass + "/pupils",
                                 "username=dan&name=Dan" + bytes + "&csrf=" + token, teacher);
        EXPECT_EQ(r->status, 400) << what;
        EXPECT_FALSE(portal_->store().find_user("dan")) << what;
    }
    // The same in an uploaded class list.
    const auto upload = portal_->client()->Post(
        (klass + "/import").c_str(), {{"Cookie", teacher}},
        httplib::MultipartFormDataItems{
            {"csrf", token, "", ""}, {"csv", "dan,Dan\xED\xA0\x80\n", "pupils.csv", "text/csv"}});
    EXPECT_EQ(upload->status, 400);
    EXPECT_FALSE(portal_->store().find_user("dan"));

    // Two, three and four bytes that are whole characters are a name, and the game gets it.
    const auto r =
        send_form(klass + "/pupils",
                  "username=dan&name=Dan%C4%8D%E2%82%AC%F0%9F%98%80&csrf=" + token, teacher);
    ASSERT_EQ(r->status, 200);
    const std::vector<std::string> password = handed_out(r->body);
    ASSERT_EQ(password.size(), 1u);
    const Answer settings = get("/api/user/settings", login("dan", password[0]));
    EXPECT_EQ(settings.http, 200);
    EXPECT_EQ(settings.body["name"], "Dan\xC4\x8D\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST_P(PagesTest, ATeacherSetsAPupilsAccommodationsWhichOnlyThatPupilsDownloadCarries) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string klass = "/teacher/class/" + std::to_string(class_);
    const std::string ana_page = "/teacher/pupil/" + std::to_string(ana_) + "/accommodations";
    const std::string ana = login("ana", "ana-pass");
    const std::string ben = login("ben", "ben-pass");
    // Nothing set: the download is as it always was.
    for (const char* field : {"game_speed", "extra_heart", "read_aloud"})
        EXPECT_FALSE(get("/api/user/settings", ana).body.contains(field)) << field;

    // Refused forms change nothing.
    const std::string before = fingerprint();
    for (const std::string& body :
         {std::string("game_speed=7"), std::string("game_speed=x"), std::string("extra_heart=1"),
          std::string("game_speed=1&read_aloud=yes")})
        EXPECT_EQ(send_form(ana_page, body + "&csrf=" + token, teacher)->status, 400) << body;
    EXPECT_EQ(fingerprint(), before);

    const auto r = send_form(ana_page, "game_speed=2&extra_heart=1&csrf=" + token, teacher);
    EXPECT_EQ(r->status, 303);
    const Answer eased = get("/api/user/settings", ana);
    EXPECT_EQ(eased.body["game_speed"], 2);
    EXPECT_EQ(eased.body["extra_heart"], true);
    EXPECT_EQ(eased.body["read_aloud"], false);
    const Answer classmate = get("/api/user/settings", ben);
    for (const char* field : {"game_speed", "extra_heart", "read_aloud"})
        EXPECT_FALSE(classmate.body.contains(field)) << "a classmate sees nothing: " << field;

    // A score made now is marked for the teacher, and only for the teacher.
    post("/api/users/newscore", score_form(1, 300, 2), ana);
    const std::string class_html = page(klass, teacher)->body;
    EXPECT_NE(class_html.find("320<abbr"), std::string::npos) << "the eased best is marked";
    EXPECT_NE(class_html.find("class=\"eased\""), std::string::npos) << "ana's row says so";
    const std::string pupil_html = page("/teacher/pupil/" + std::to_string(ana_), teacher)->body;
    EXPECT_NE(pupil_html.find("name=\"extra_heart\" value=\"1\" checked"), std::string::npos);
    EXPECT_NE(pupil_html.find("<option value=\"2\" selected"), std::string::npos);
    EXPECT_NE(page(klass + "/scores", teacher)->body.find("320<abbr"), std::string::npos);
    EXPECT_NE(page(klass + "/scores.csv", teacher)->body.find(",1\r\n"), std::string::npos);
    const Answer board = get("/api/users/leaderboards/levels/1", ben);
    EXPECT_EQ(board.text.find("accommodat"), std::string::npos) << board.text;
    EXPECT_EQ(board.body["result"][0]["total_score"], 320);

    // Lifted: the download is plain again.
    EXPECT_EQ(send_form(ana_page, "game_speed=0&csrf=" + token, teacher)->status, 303);
    EXPECT_FALSE(get("/api/user/settings", ana).body.contains("game_speed"));
    // Another school's teacher's form cannot reach a pupil here: carl is not this teacher's.
    EXPECT_EQ(send_form("/teacher/pupil/" + std::to_string(carl_) + "/accommodations",
                        "game_speed=1&csrf=" + token, teacher)
                  ->status,
              404);
}

TEST_P(PagesTest, TheClassListCountsPupilsInTheFormsOfTheLanguage) {
    for (const auto& [name, pupils] : std::initializer_list<std::pair<const char*, int>>{
             {"Count1", 1}, {"Count3", 3}, {"Count5", 5}, {"Count21", 21}}) {
        const Id klass = portal_->store().create_class(school_, name);
        for (int i = 0; i < pupils; ++i) {
            const std::string user = std::string(name) + "p" + std::to_string(i);
            portal_->store().create_user(NewUser{school_, klass, Role::Pupil, user, user, "h"}, 0);
        }
    }
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::map<std::string, std::vector<const char*>> shown = {
        {"EN", {">1 pupil<", ">3 pupils<", ">5 pupils<", ">21 pupils<"}},
        {"HR", {">1 učenik<", ">3 učenika<", ">5 učenika<", ">21 učenik<"}},
        {"ES", {">1 alumno<", ">3 alumnos<", ">5 alumnos<", ">21 alumnos<"}},
    };
    for (const auto& [language, counts] : shown) {
        const auto list =
            page("/teacher/", teacher + "; " + std::string(LANGUAGE_COOKIE) + "=" + language);
        ASSERT_EQ(list->status, 200) << language;
        for (const char* count : counts)
            EXPECT_NE(list->body.find(count), std::string::npos) << language << ": " << count;
    }
}

// Every table of the store, every row: the places where `text` is found ("table: row").
std::vector<std::string> found_anywhere(Store& store, const std::string& text) {
    std::vector<std::string> found;
    store.database().with_connection([&](Connection& c) {
        const Rows tables =
            c.dialect() == Dialect::SQLite
                ? c.query("SELECT name FROM sqlite_master WHERE type = 'table'")
                : c.query("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()");
        for (const Row& table : tables) {
            for (const Row& row : c.query("SELECT * FROM " + table.text(0))) {
                std::string all;
                for (const auto& col : row.columns) all += col.value_or("NULL") + "|";
                if (all.find(text) != std::string::npos)
                    found.push_back(table.text(0) + ": " + all);
            }
        }
    });
    return found;
}

class YearTest : public PagesTest {
protected:
    // A pupil with a life in the portal: sessions, scores on two levels, a locked level, a
    // login hold, a password reset and an export in the audit log, a place on a cached board.
    Id lived_pupil(const std::string& teacher, const std::string& token) {
        const Passwords hashing(HashCost::ForTestsOnly);
        const Id id = portal_->store().create_user(
            NewUser{school_, class_, Role::Pupil, "quokka.7", "Quinn Okka", hashing.hash("qpass")},
            clock_);
        const std::string cookie = login("quokka.7", "qpass");
        EXPECT_EQ(post("/api/users/newscore", score_form(1, 900, 3), cookie).http, 200);
        EXPECT_EQ(post("/api/users/newscore", score_form(2, 50, 1), cookie).http, 200);
        const std::string ben = login("ben", "ben-pass");
        EXPECT_NE(get("/api/users/leaderboards/levels/1", ben).text.find("quokka.7"),
                  std::string::npos);
        const std::string base = "/teacher/pupil/" + std::to_string(id);
        EXPECT_EQ(send_form(base + "/level/3", "unlocked=0&csrf=" + token, teacher)->status, 303);
        EXPECT_EQ(page(base + "/data.json", teacher)->status, 200);
        EXPECT_EQ(send_form(base + "/reset", "confirm=1&csrf=" + token, teacher)->status, 200);
        EXPECT_EQ(post("/app/login", "username=quokka.7&password=wrong").body["status"], 401);
        EXPECT_FALSE(found_anywhere(portal_->store(), "quokka.7").empty());
        return id;
    }

    // What a removed pupil leaves: nothing, in any table or on any board.
    void expect_nothing_left_of(Id id) {
        EXPECT_EQ(found_anywhere(portal_->store(), "quokka"), std::vector<std::string>{});
        EXPECT_EQ(found_anywhere(portal_->store(), "Quinn"), std::vector<std::string>{});
        portal_->store().database().with_connection([&](Connection& c) {
            for (const char* table : {"scores", "sessions", "level_permissions"}) {
                EXPECT_EQ(
                    c.query(std::string("SELECT COUNT(*) FROM ") + table + " WHERE user_id = $1",
                            {id})
                        .at(0)
                        .integer(0),
                    0)
                    << table;
            }
        });
        const std::string ben = login("ben", "ben-pass");
        EXPECT_EQ(get("/api/users/leaderboards/levels/1", ben).text.find("quokka"),
                  std::string::npos);
        EXPECT_EQ(post("/app/login", "username=quokka.7&password=qpass").body["status"], 401);
    }
};

TEST_P(YearTest, RemovingAPupilAsksByNameThenLeavesNothingAboutThemInTheStore) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const Id id = lived_pupil(teacher, token);
    const std::string remove = "/teacher/pupil/" + std::to_string(id) + "/remove";
    const auto asked = page(remove, teacher);
    ASSERT_EQ(asked->status, 200);
    EXPECT_NE(asked->body.find("Quinn Okka (quokka.7)"), std::string::npos);
    EXPECT_EQ(send_form(remove, "csrf=" + token, teacher)->status, 200);  // asks again
    EXPECT_TRUE(portal_->store().user(id));
    EXPECT_EQ(send_form(remove, "confirm=1&csrf=" + token, teacher)->status, 303);
    EXPECT_FALSE(portal_->store().user(id));
    expect_nothing_left_of(id);
    // The school's log still says what was done, by whom, without naming the pupil.
    const auto log = portal_->store().audit_log(school_, 10);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().action, "remove-pupil:5B");
    EXPECT_EQ(log.front().subject, "#" + std::to_string(id));
    EXPECT_EQ(log.front().actor, "teacher");
}

TEST_P(YearTest, ScoresOlderThanTheSchoolsRetentionPeriodAreDeleted) {
    std::string token;
    const std::string ana = login("ana", "ana-pass");
    EXPECT_EQ(post("/api/users/newscore", score_form(1, 300, 0), ana).http, 200);
    const std::string carl = login("carl", "carl-pass");  // another school, shorter period
    EXPECT_EQ(post("/api/users/newscore", score_form(1, 200, 0), carl).http, 200);
    portal_->store().set_retention(portal_->store().find_user("carl")->school_id, 30);
    clock_ += 31 * DAY;
    EXPECT_EQ(post("/api/users/newscore", score_form(1, 100, 0), login("ana", "ana-pass")).http,
              200);
    EXPECT_EQ(portal_->service().purge_expired(), 1);  // carl's only
    EXPECT_EQ(portal_->store().scores_of(ana_).size(), 2u);
    EXPECT_TRUE(portal_->store().scores_of(carl_).empty());
    // A school year (the default) later, ana's first score goes, the second one stays.
    clock_ += 335 * DAY;
    EXPECT_EQ(portal_->service().purge_expired(), 1);
    ASSERT_EQ(portal_->store().scores_of(ana_).size(), 1u);
    EXPECT_EQ(portal_->store().scores_of(ana_)[0].total_score, 100);
    const std::string fresh = login("ana", "ana-pass");
    EXPECT_EQ(get("/api/users/school/highscore/level/1", fresh).body[0]["total_score"], 100);

    // The school's admin sets a shorter period on the school's page; what is older goes at once.
    portal_->store().database().with_connection(
        [](Connection& c) { c.query("UPDATE users SET is_admin = 1 WHERE username = 'teacher'"); });
    const std::string admin = teacher_login(token);
    EXPECT_EQ(send_form("/teacher/school/retention", "days=abc&csrf=" + token, admin)->status, 400);
    EXPECT_EQ(send_form("/teacher/school/retention", "days=3&csrf=" + token, admin)->status, 400);
    clock_ += 10 * DAY;
    const std::string again = teacher_login(token);
    EXPECT_EQ(send_form("/teacher/school/retention", "days=7&csrf=" + token, again)->status, 303);
    EXPECT_TRUE(portal_->store().scores_of(ana_).empty());
}

TEST_P(YearTest, AfterTheRetentionPeriodARemovedPupilsTraceInTheAuditLogGoesToo) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const Id id = lived_pupil(teacher, token);
    clock_ += 366 * DAY;
    portal_->service().purge_expired();
    EXPECT_TRUE(portal_->store().audit_log(school_, 10).empty());
    EXPECT_TRUE(portal_->store().scores_of(id).empty());
    // The account itself stays until it is removed.
    EXPECT_TRUE(portal_->store().user(id));
    const std::string later = teacher_login(token);
    EXPECT_EQ(send_form("/teacher/pupil/" + std::to_string(id) + "/remove",
                        "confirm=1&csrf=" + token, later)
                  ->status,
              303);
    expect_nothing_left_of(id);
}

TEST_P(YearTest, APupilMovesClassAndAClassIsRenamedOrDeletedWithItsPupilsKeptOrRemoved) {
    std::string token;
    const std::string teacher = teacher_login(token);
    Store& store = portal_->store();
    const Id six = store.create_class(school_, "6A");
    const std::string ana = "/teacher/pupil/" + std::to_string(ana_);
    // Not to another school's class.
    EXPECT_EQ(send_form(ana + "/move", "to=" + std::to_string(riverside_class_) + "&csrf=" + token,
                        teacher)
                  ->status,
              400);
    EXPECT_EQ(
        send_form(ana + "/move", "to=" + std::to_string(six) + "&csrf=" + token, teacher)->status,
        303);
    EXPECT_EQ(store.user(ana_)->class_id, six);

    const std::string five = "/teacher/class/" + std::to_string(class_);
    EXPECT_EQ(send_form(five + "/rename", "name=6A&csrf=" + token, teacher)->status, 409);
    EXPECT_EQ(send_form(five + "/rename", "name=5C&csrf=" + token, teacher)->status, 303);
    EXPECT_EQ(store.class_info(class_)->name, "5C");

    // Deleting 5C asks first, naming it and where its pupils go; then ben moves to 6A.
    const auto asked = send_form(
        five + "/delete", "pupils=move&to=" + std::to_string(six) + "&csrf=" + token, teacher);
    ASSERT_EQ(asked->status, 200);
    EXPECT_NE(asked->body.find("5C"), std::string::npos);
    EXPECT_TRUE(store.class_info(class_));
    EXPECT_EQ(
        send_form(five + "/delete",
                  "pupils=move&to=" + std::to_string(six) + "&confirm=1&csrf=" + token, teacher)
            ->status,
        303);
    EXPECT_FALSE(store.class_info(class_));
    EXPECT_EQ(store.user(ben_)->class_id, six);

    // Deleting 6A with its pupils removes them and their scores.
    const std::string ben_cookie = login("ben", "ben-pass");
    EXPECT_EQ(post("/api/users/newscore", score_form(1, 10, 0), ben_cookie).http, 200);
    EXPECT_EQ(send_form("/teacher/class/" + std::to_string(six) + "/delete",
                        "pupils=remove&confirm=1&csrf=" + token, teacher)
                  ->status,
              303);
    EXPECT_FALSE(store.user(ana_));
    EXPECT_FALSE(store.user(ben_));
    EXPECT_TRUE(found_anywhere(store, "ben Name").empty());
    EXPECT_TRUE(store.user(carl_));
}

TEST_P(YearTest, ATeacherChangesTheirOwnPasswordAndTheirOtherSessionsEnd) {
    std::string token;
    const std::string first = teacher_login(token);
    std::string other_token;
    const std::string other = teacher_login(other_token);
    EXPECT_EQ(send_form("/teacher/password",
                        "old=wrong&new=a-long-new-one&again=a-long-new-one&"
                        "csrf=" +
                            token,
                        first)
                  ->status,
              403);
    EXPECT_EQ(send_form("/teacher/password", "old=teacher-pass&new=short&again=short&csrf=" + token,
                        first)
                  ->status,
              400);
    EXPECT_EQ(
        send_form("/teacher/password",
                  "old=teacher-pass&new=a-long-new-one&again=another-one&csrf=" + token, first)
            ->status,
        400);
    const auto changed =
        send_form("/teacher/password",
                  "old=teacher-pass&new=a-long-new-one&again=a-long-new-one&csrf=" + token, first);
    ASSERT_EQ(changed->status, 303);
    const std::string set = changed->get_header_value("Set-Cookie");
    const std::string fresh = set.substr(0, set.find(';'));
    EXPECT_EQ(page("/teacher/", fresh)->status, 200);
    EXPECT_EQ(page("/teacher/", other)->status, 303);
    EXPECT_EQ(page("/teacher/", first)->status, 303);
}

TEST_P(YearTest, TheSchoolAdminAddsAndRemovesTeachersAndEndsTheYear) {
    Store& store = portal_->store();
    const Passwords hashing(HashCost::ForTestsOnly);
    // The teacher of this fixture is not the school's admin: the school's pages are closed.
    std::string token;
    const std::string teacher = teacher_login(token);
    EXPECT_EQ(page("/teacher/school", teacher)->status, 403);
    store.create_user(NewUser{school_, std::nullopt, Role::Teacher, "head", "Head",
                              hashing.hash("head-pass"), true},
                      0);
    std::string head_token;
    const std::string head = teacher_login(head_token, "head", "head-pass");
    ASSERT_FALSE(head_token.empty());

    const auto added = send_form("/teacher/school/teachers",
                                 "username=mr.new&name=Mr%20New&csrf=" + head_token, head);
    ASSERT_EQ(added->status, 200);
    EXPECT_NE(added->body.find("class=\"password\""), std::string::npos);
    const auto mr_new = store.find_user("mr.new");
    ASSERT_TRUE(mr_new);
    EXPECT_EQ(mr_new->role, Role::Teacher);
    EXPECT_EQ(mr_new->school_id, school_);
    const std::string remove = "/teacher/school/teacher/" + std::to_string(mr_new->id) + "/remove";
    EXPECT_NE(page(remove, head)->body.find("Mr New (mr.new)"), std::string::npos);
    EXPECT_EQ(send_form(remove, "confirm=1&csrf=" + head_token, head)->status, 303);
    EXPECT_FALSE(store.find_user("mr.new"));

    // End of the year: a summary first, then the classes are put away and their pupils are out.
    const std::string ana = login("ana", "ana-pass");
    EXPECT_EQ(post("/api/users/newscore", score_form(1, 10, 0), ana).http, 200);
    const auto asked = send_form("/teacher/school/year/archive", "csrf=" + head_token, head);
    ASSERT_EQ(asked->status, 200);
    EXPECT_NE(asked->body.find("1 classes with 2 pupils and 1 scores"), std::string::npos)
        << asked->body;
    EXPECT_FALSE(store.class_info(class_)->archived_at);
    EXPECT_EQ(
        send_form("/teacher/school/year/archive", "confirm=1&csrf=" + head_token, head)->status,
        303);
    EXPECT_TRUE(store.class_info(class_)->archived_at);
    EXPECT_EQ(get("/api/user/settings", ana).http, 401);
    EXPECT_EQ(post("/app/login", "username=ana&password=ana-pass").body["status"], 401);
    EXPECT_EQ(
        send_form("/teacher/school/year/delete", "confirm=1&csrf=" + head_token, head)->status,
        303);
    EXPECT_FALSE(store.class_info(class_));
    EXPECT_FALSE(store.user(ana_));
    EXPECT_TRUE(found_anywhere(store, "ana Name").empty());
    // The log shows it all to the admin.
    const std::string log = page("/teacher/school", head)->body;
    for (const char* entry : {"added a teacher", "removed a teacher",
                              "put the year&#39;s classes away", "deleted put-away classes"}) {
        EXPECT_NE(log.find(entry), std::string::npos) << entry;
    }
}

TEST_P(YearTest, APupilsDataIsExportedWholeAsJsonAndCsv) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string ana = login("ana", "ana-pass");
    EXPECT_EQ(post("/api/users/newscore", score_form(2, 340, 12), ana).http, 200);
    portal_->store().set_level(ana_, 3, false);
    portal_->store().set_accommodations(ana_, Accommodations{1, false, true});
    const std::string base = "/teacher/pupil/" + std::to_string(ana_);
    const auto json_answer = page(base + "/data.json", teacher);
    ASSERT_EQ(json_answer->status, 200);
    const json data = json::parse(json_answer->body);
    EXPECT_EQ(data["username"], "ana");
    EXPECT_EQ(data["name"], "ana Name");
    EXPECT_EQ(data["class"], "5B");
    EXPECT_EQ(data["levels"]["level3"], false);
    ASSERT_EQ(data["scores"].size(), 1u);
    EXPECT_EQ(data["scores"][0]["total_score"], 460);
    EXPECT_EQ(data["sessions"], 1);
    EXPECT_EQ(data["accommodations"]["game_speed"], 1);
    EXPECT_EQ(data["accommodations"]["read_aloud"], true);
    const auto csv = page(base + "/data.csv", teacher);
    ASSERT_EQ(csv->status, 200);
    EXPECT_NE(csv->body.find("score,2,340,12,460,"), std::string::npos) << csv->body;
    EXPECT_NE(csv->body.find("level3,,,,,locked"), std::string::npos) << csv->body;
    EXPECT_NE(csv->body.find("read_aloud,,,,,true"), std::string::npos) << csv->body;
    EXPECT_EQ(page("/teacher/pupil/" + std::to_string(carl_) + "/data.json", teacher)->status, 404);
    EXPECT_EQ(portal_->store().audit_log(school_, 1).front().action, "export-pupil");
}

TEST_P(YearTest, LeaderboardsCanBeReadPerClassAndThePrivacyPageNeedsNoLogin) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const Passwords hashing(HashCost::ForTestsOnly);
    const Id six = portal_->store().create_class(school_, "6A");
    portal_->store().create_user(
        NewUser{school_, six, Role::Pupil, "dora", "Dora", hashing.hash("dora-pass")}, 0);
    EXPECT_EQ(post("/api/users/newscore", score_form(1, 500, 0), login("dora", "dora-pass")).http,
              200);
    EXPECT_EQ(post("/api/users/newscore", score_form(1, 100, 0), login("ana", "ana-pass")).http,
              200);
    const std::string school_board = page("/teacher/leaderboard/1", teacher)->body;
    EXPECT_NE(school_board.find("dora"), std::string::npos);
    EXPECT_NE(school_board.find("ana"), std::string::npos);
    const std::string five =
        page("/teacher/leaderboard/1/class/" + std::to_string(class_), teacher)->body;
    EXPECT_EQ(five.find("dora"), std::string::npos);
    EXPECT_NE(five.find(">ana<"), std::string::npos);
    EXPECT_EQ(
        page("/teacher/leaderboard/1/class/" + std::to_string(riverside_class_), teacher)->status,
        404);

    const auto privacy = portal_->client()->Get("/teacher/privacy");
    ASSERT_EQ(privacy->status, 200);
    EXPECT_NE(privacy->body.find("365 days"), std::string::npos);
    const auto german =
        portal_->client()->Get("/teacher/privacy", {{"Accept-Language", "de-DE,de;q=0.9"}});
    EXPECT_NE(german->body.find("Datenschutz"), std::string::npos);
}

TEST_P(YearTest, TheWholeClassButtonsNameTheLevelAndTheClass) {
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string body = page("/teacher/class/" + std::to_string(class_), teacher)->body;
    EXPECT_NE(body.find("aria-label=\"Open Arctic for class 5B\""), std::string::npos);
    EXPECT_NE(body.find("aria-label=\"Lock Home for class 5B\""), std::string::npos);
    EXPECT_NE(body.find("aria-label=\"Beach is open for ana: lock it\""), std::string::npos);
    EXPECT_NE(body.find("aria-label=\"New password for ana\""), std::string::npos);
}

TEST_P(YearTest, TheSetUpPageNamesTheInstalledGameAndTheConfiguredAddressNotTheHostHeader) {
    ServiceSettings settings;
    settings.public_address = "https://portal.hillside.example";
    const Passwords hashing(HashCost::ForTestsOnly);
    PortalService service(portal_->store(), hashing, settings, [this] { return clock_.load(); });
    TeacherPages pages(service);
    const Id teacher = portal_->store().find_user("teacher")->id;
    const std::string token = service.open_session(teacher, 3600, new_session_token());
    PageRequest r;
    r.method = "GET";
    r.path = "/setup";
    r.cookie = std::string(TEACHER_COOKIE) + "=" + token;
    r.host = "evil.example";
    const Reply reply = pages.handle(r);
    ASSERT_EQ(reply.http_status, 200);
    EXPECT_NE(reply.body.find("planet-runner --portal https://portal.hillside.example"),
              std::string::npos);
    EXPECT_NE(reply.body.find("portal = https://portal.hillside.example"), std::string::npos);
    EXPECT_EQ(reply.body.find("evil.example"), std::string::npos);
    EXPECT_EQ(reply.body.find("game --portal"), std::string::npos);
}

TEST_P(YearTest, TimesAreShownInTheSchoolsZoneAndLabelled) {
    portal_->store().database().with_connection(
        [](Connection& c) { c.query("UPDATE users SET is_admin = 1 WHERE username = 'teacher'"); });
    std::string token;
    const std::string teacher = teacher_login(token);
    const std::string klass = "/teacher/class/" + std::to_string(class_);
    EXPECT_EQ(post("/api/users/newscore", score_form(1, 10, 0), login("ana", "ana-pass")).http,
              200);
    // 1 000 000 is 1970-01-12 13:46 UTC.
    EXPECT_NE(page(klass, teacher)->body.find("1970-01-12 13:46 UTC"), std::string::npos);
    EXPECT_EQ(send_form("/teacher/school/time-zone", "zone=Nowhere%2FCity&csrf=" + token, teacher)
                  ->status,
              400);
    EXPECT_EQ(send_form("/teacher/school/time-zone", "zone=Europe%2FZagreb&csrf=" + token, teacher)
                  ->status,
              303);
    EXPECT_EQ(portal_->store().school(school_)->time_zone, "Europe/Zagreb");
    EXPECT_NE(page(klass, teacher)->body.find("1970-01-12 14:46 CET"), std::string::npos);
    EXPECT_NE(page(klass + "/scores", teacher)->body.find("1970-01-12 14:46 CET"),
              std::string::npos);
}

TEST_P(YearTest, TeachersLogInWithAnAuthenticatorsCodeWhereTheSchoolAsks) {
    Store& store = portal_->store();
    const Id teacher_id = store.find_user("teacher")->id;
    // Optional for a teacher: turned on from the two-factor page.
    std::string token;
    std::string cookie = teacher_login(token);
    const std::string setup = page("/teacher/two-factor", cookie)->body;
    const std::string pending = store.two_factor(teacher_id).pending;
    ASSERT_FALSE(pending.empty());
    EXPECT_NE(setup.find(pending.substr(0, 4)), std::string::npos);
    EXPECT_EQ(send_form("/teacher/two-factor", "code=000000&csrf=" + token, cookie)->status, 403);
    const auto on = send_form(
        "/teacher/two-factor",
        "code=" + totp_code(pending, clock_ / TOTP_STEP_SECONDS) + "&csrf=" + token, cookie);
    ASSERT_EQ(on->status, 200);
    std::vector<std::string> recovery;
    for (auto at = on->body.find("<span class=\"password\">"); at != std::string::npos;
         at = on->body.find("<span class=\"password\">", at + 1)) {
        recovery.push_back(on->body.substr(at + 23, 9));
    }
    ASSERT_EQ(recovery.size(), 10u);

    // The password alone now opens only the code's form.
    const auto form = portal_->client()->Get("/teacher/login");
    const std::string login_cookie = form->get_header_value("Set-Cookie")
                                         .substr(0, form->get_header_value("Set-Cookie").find(';'));
    const auto half = send_form(
        "/teacher/login",
        "csrf=" + form_token(form->body) + "&username=teacher&password=teacher-pass", login_cookie);
    ASSERT_EQ(half->get_header_value("Location"), "/teacher/login/code");
    const std::string pending_cookie =
        half->get_header_value("Set-Cookie", 0)
            .substr(0, half->get_header_value("Set-Cookie", 0).find(';'));
    EXPECT_EQ(page("/teacher/", pending_cookie)->get_header_value("Location"),
              "/teacher/login/code");
    EXPECT_EQ(
        page("/teacher/class/" + std::to_string(class_) + "/scores.csv", pending_cookie)->status,
        303);
    const std::string code_token = form_token(page("/teacher/login/code", pending_cookie)->body);
    // The code just used to turn it on does not log in again.
    EXPECT_EQ(
        send_form("/teacher/login/code",
                  "code=" + totp_code(pending, clock_ / TOTP_STEP_SECONDS) + "&csrf=" + code_token,
                  pending_cookie)
            ->status,
        403);
    // A recovery code does, once.
    const auto in = send_form("/teacher/login/code", "code=" + recovery[0] + "&csrf=" + code_token,
                              pending_cookie);
    ASSERT_EQ(in->status, 303);
    EXPECT_EQ(store.two_factor(teacher_id).recovery_codes, 9);
    cookie =
        in->get_header_value("Set-Cookie").substr(0, in->get_header_value("Set-Cookie").find(';'));
    EXPECT_EQ(page("/teacher/", cookie)->status, 200);
    EXPECT_EQ(page("/teacher/", pending_cookie)->status, 303);  // the half session is gone
    EXPECT_FALSE(store.use_recovery_code(teacher_id, recovery_code_hash(recovery[0])));

    // Guessing codes is held back like guessing passwords.
    const auto again = portal_->client()->Get("/teacher/login");
    const std::string again_cookie =
        again->get_header_value("Set-Cookie")
            .substr(0, again->get_header_value("Set-Cookie").find(';'));
    const auto half2 =
        send_form("/teacher/login",
                  "csrf=" + form_token(again->body) + "&username=teacher&password=teacher-pass",
                  again_cookie);
    const std::string c2 = half2->get_header_value("Set-Cookie", 0)
                               .substr(0, half2->get_header_value("Set-Cookie", 0).find(';'));
    const std::string t2 = form_token(page("/teacher/login/code", c2)->body);
    int refused = 0, held = 0;
    for (int i = 0; i < 8; ++i) {
        const int status =
            send_form("/teacher/login/code", "code=11111" + std::to_string(i) + "&csrf=" + t2, c2)
                ->status;
        refused += status == 403;
        held += status == 429;
    }
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(held, 3);

    // A school that asks it of every teacher: a teacher without an app sets one up first.
    const Passwords hashing(HashCost::ForTestsOnly);
    store.create_user(
        NewUser{school_, std::nullopt, Role::Teacher, "mr.b", "B", hashing.hash("b-pass")}, 0);
    store.set_totp_required(school_, true);
    std::string b_token;
    const std::string b = teacher_login(b_token, "mr.b", "b-pass");  // enrols on the way
    EXPECT_FALSE(store.two_factor(store.find_user("mr.b")->id).secret.empty());
    EXPECT_EQ(page("/teacher/", b)->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, YearTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return test::backend_name(info.param); });

// PagesTest inherits the fixture of ApiTest but not its tests, so it needs its own instantiation
// to run on both back ends.
INSTANTIATE_TEST_SUITE_P(Backends, PagesTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return test::backend_name(info.param); });

// Without this, the tests of ApiTest would be compiled but not run. The back end's name becomes
// part of the test's name, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Backends, ApiTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return test::backend_name(info.param); });

}  // namespace
}  // namespace portal
