// The score service against an HTTPS portal: the school's best, the pupil's own score and the post
// of a new score, each answer's label; and the run manager's two calls in a real level.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/portal_api.h"
#include "portal/score_controller.h"
#include "portal_client/test_portal.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace {

using portal_testing::RunUntil;
using portal_testing::TestPortal;

// A scene holding only the score service and two labels, as a level hands them in.
struct ScoreScene {
    testing_support::TestEngine t;
    engine::HttpClient* client = nullptr;
    game::ScoreController* scores = nullptr;
    engine::RichLabel* best = nullptr;
    engine::Label* posted = nullptr;
    engine::Label* waiting = nullptr;

    explicit ScoreScene(const std::string& url) : t(portal_testing::PortalOptions(url)) {
        client = &engine::HttpClient::Of(t.engine());
        t.engine().credentials().Set("sessioncookie", "sid=pupil42");
        t.LoadScene("scores", [this](engine::Engine& e) {
            engine::SceneObject& canvas = engine::CreateCanvas(e.world(), "Canvas");
            best = &engine::CreateUiObject(e.world(), "Best", canvas).Add<engine::RichLabel>();
            best->text = "...";
            engine::SceneObject& postedObject = engine::CreateUiObject(e.world(), "Posted", canvas);
            posted = &postedObject.Add<engine::Label>();
            postedObject.SetActive(false);
            engine::SceneObject& waitingObject =
                engine::CreateUiObject(e.world(), "Waiting", canvas);
            waiting = &waitingObject.Add<engine::Label>();
            waitingObject.SetActive(false);
            scores = &e.world().Create("ScoreController").Add<game::ScoreController>();
            scores->waitingText = waiting;
        });
        t.Step();
    }
    void Run(engine::Routine routine) {
        scores->StartRoutine(std::move(routine));
        ASSERT_TRUE(RunUntil(t, [this] { return client->PendingCount() == 0; }));
        t.Step(2);
    }
};

TEST(ScoreTest, TheSchoolsBestShowsEveryAnswerAsAClearLabel) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* label;
    };
    // One label for every answer that arrives with status 200 but does not have the expected
    // shape.
    const char* kOdd = game::portal::kUnexpectedAnswer;
    // The name "none" means that there is no best yet, so its 12345 must not appear. A long name
    // is cut and ends in dots. Each "<" is replaced by U+2039, which looks alike but starts no tag
    // in the rich label, while ">" can stay. In the last row byte c3 opens a two-byte UTF-8
    // sequence that 28 cannot complete.
    const Case cases[] = {
        {"a best", 200, R"([{"username":"ana","total_score":900}])", "ana : 900"},
        {"score as a string", 200, R"([{"username":"ana","total_score":"900"}])", "ana : 900"},
        {"no best yet", 200, R"([{"username":"none","total_score":12345}])", "-"},
        {"empty array", 200, "[]", "-"},
        {"HTTP 401", 401, "{}", "No Internet Connection!"},
        {"HTTP 500", 500, "{}", "No Internet Connection!"},
        {"not JSON", 200, "Internal <b>error</b>", kOdd},
        {"object for array", 200, R"({"username":"ana","total_score":900})", kOdd},
        {"element not an object", 200, R"([42])", kOdd},
        {"username missing", 200, R"([{"total_score":900}])", kOdd},
        {"username null", 200, R"([{"username":null,"total_score":900}])", kOdd},
        {"score an object", 200, R"([{"username":"ana","total_score":{"a":1}}])", kOdd},
        {"very long name", 200,
         R"([{"username":")" + std::string(500, 'n') + R"(","total_score":1}])",
         "nnnnnnnnnnnnnnnnnnnnnnnn... : 1"},
        {"markup in the name", 200,
         R"([{"username":"<size=900>ana<b>","total_score":"<color=#f00>1"}])",
         "\u2039size=900>ana\u2039b> : \u2039color=#f00>1"},
        {"nested too deep", 200, std::string(1000, '[') + std::string(1000, ']'), kOdd},
        {"not UTF-8", 200, "[{\"username\":\"\xc3\x28\",\"total_score\":1}]", kOdd},
    };
    for (const Case& c : cases) {
        // A fresh portal for each row means that Last can only return the request of this row.
        TestPortal portal;
        portal.Json("/api/users/school/highscore/level/3", c.body, c.status);
        ScoreScene scene(portal.Url());
        // The level number becomes the last part of the path, so level 3 must match the address
        // the portal was given above.
        scene.Run(scene.scores->GetGlobalScore(scene.best, 3));
        EXPECT_EQ(scene.best->text, c.label) << c.name;
        EXPECT_EQ(portal.Last("/api/users/school/highscore/level/3").Header("Cookie"),
                  "sid=pupil42")
            << c.name;
    }
}

// The scene does hold a session cookie, as the other requests show, so an empty header here means
// that this request leaves it out on purpose.
TEST(ScoreTest, ThePupilsOwnScoreIsAskedWithoutTheCookieHeader) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* label;
    };
    // An entry named "none" and an empty array both count as not having played. The label joins
    // name and score as "ana: 77", without the space before the colon that the school's best has.
    const Case cases[] = {
        {"a score", 200, R"([{"username":"ana","score":77}])", "ana: 77"},
        {"none yet", 200, R"([{"username":"none","score":0}])", "Play now!"},
        {"empty", 200, "[]", "Play now!"},
        {"HTTP error", 403, "{}", "Please Login Again"},
        {"not JSON", 200, "nope", game::portal::kUnexpectedAnswer},
    };
    for (const Case& c : cases) {
        TestPortal portal;
        portal.Json("/api/users/scores/simple", c.body, c.status);
        ScoreScene scene(portal.Url());
        scene.Run(scene.scores->GetMyScore(scene.best));
        EXPECT_EQ(scene.best->text, c.label) << c.name;
        EXPECT_EQ(portal.Last("/api/users/scores/simple").Header("Cookie"), "") << c.name;
    }
    // Nothing listens on this port, so no HTTP status ever arrives. That case has a label of its
    // own, distinct from the one for a refused request.
    ScoreScene scene("https://127.0.0.1:" + std::to_string(portal_testing::ClosedPort()));
    scene.Run(scene.scores->GetMyScore(scene.best));
    EXPECT_EQ(scene.best->text, "Server Timeout!");
}

// Each answer of the portal to a new score: the final-death line says stored, or saved on the
// device until the portal answers, or nothing for a score the portal refused as invalid; and the
// outbox keeps exactly the scores that wait.
TEST(ScoreTest, ANewScoreIsPostedWithItsTotalAndTheLineSaysWhereItIs) {
    enum Line { kSent, kWaiting, kHidden };
    struct Case {
        const char* name;
        int status;
        const char* body;
        Line line;
    };
    const Case cases[] = {
        {"stored", 200, R"({"status":200})", kSent},
        {"stored, status as a string", 200, R"({"status":"200"})", kSent},
        {"refused in the body as a fault", 200, R"({"status":500})", kWaiting},
        {"refused in the body as invalid", 200, R"({"status":400})", kHidden},
        {"status missing", 200, R"({})", kWaiting},
        {"status an array", 200, R"({"status":[200]})", kWaiting},
        {"body an array", 200, R"([{"status":200}])", kWaiting},
        {"not JSON", 200, "stored!", kWaiting},
        {"session over", 401, R"({"status":401})", kWaiting},
        {"server error", 500, "oops", kWaiting},
        {"unavailable", 503, "", kWaiting},
        {"too many requests", 429, "", kWaiting},
        {"request time-out", 408, "", kWaiting},
        {"invalid score", 400, R"({"status":400})", kHidden},
        {"unknown operation", 404, "", kHidden},
        {"too large", 413, "", kHidden},
    };
    for (const Case& c : cases) {
        TestPortal portal;
        portal.Json("/api/users/newscore", c.body, c.status);
        ScoreScene scene(portal.Url());
        scene.Run(scene.scores->PostNewScore(2, 340, 12, scene.posted));
        const auto seen = portal.Last("/api/users/newscore");
        EXPECT_EQ(seen.Header("Cookie"), "sid=pupil42") << c.name;
        ASSERT_EQ(seen.form.size(), 5u) << c.name;
        EXPECT_EQ(seen.form.find("levelid")->second, "2");
        EXPECT_EQ(seen.form.find("total_run")->second, "340");
        EXPECT_EQ(seen.form.find("total_collectibles")->second, "12");
        EXPECT_EQ(seen.form.find("total_score")->second, "460");
        ASSERT_EQ(seen.form.count("clientid"), 1u) << c.name;
        EXPECT_EQ(seen.form.find("clientid")->second.size(), 32u) << c.name;
        EXPECT_EQ(scene.posted->owner().ActiveSelf(), c.line == kSent) << c.name;
        EXPECT_EQ(scene.waiting->owner().ActiveSelf(), c.line == kWaiting) << c.name;
        EXPECT_EQ(scene.t.prefs().OutboxCount(), c.line == kWaiting ? 1 : 0) << c.name;
        bool dropLine = false;
        for (const std::string& line : scene.t.captured().Warnings())
            dropLine = dropLine || line.find("it was dropped") != std::string::npos;
        EXPECT_EQ(dropLine, c.line == kHidden) << c.name;
    }
}

TEST(ScoreTest, PostedValuesAreTruncatedAndCannotOverflow) {
    // The fraction is dropped, not rounded, so 87.9 gives 87. Negative values and NaN become 0,
    // and whatever is too large for an int, infinity included, becomes INT_MAX. Converting such
    // floats directly would be undefined behaviour in C++.
    EXPECT_EQ(game::portal::TruncateScore(87.9f), 87);
    EXPECT_EQ(game::portal::TruncateScore(0.99f), 0);
    EXPECT_EQ(game::portal::TruncateScore(-3.5f), 0);
    EXPECT_EQ(game::portal::TruncateScore(std::nanf("")), 0);
    EXPECT_EQ(game::portal::TruncateScore(1e20f), INT_MAX);
    EXPECT_EQ(game::portal::TruncateScore(INFINITY), INT_MAX);
    EXPECT_EQ(game::portal::TotalScore(340, 12), 460);
    // INT_MAX + 10 x INT_MAX is 23622320117, far beyond 32 bits, so the sum must be computed in a
    // wider type. The LL suffix does the same for the expected value.
    EXPECT_EQ(game::portal::TotalScore(INT_MAX, INT_MAX), 11LL * INT_MAX);
}

// The run manager in a real level: the school's best when the run is ready, the post at a final
// death that beat the device's best.
TEST(ScoreTest, ALevelShowsTheSchoolsBestAndPostsANewBestAtTheFinalDeath) {
    TestPortal portal;
    portal.Json("/api/users/school/highscore/level/1",
                R"([{"username":"ana","total_score":1234}])");
    portal.Json("/api/users/newscore", R"({"status":200})");
    testing_support::TestEngine t(portal_testing::PortalOptions(portal.Url()));
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    t.engine().credentials().Set("sessioncookie", "sid=pupil42");
    t.prefs().SetString("logintype", "user");
    t.prefs().SetInt("tutorial1", 1);
    // The device's best for level 1 must be lower than the run below, since only a run that beats
    // it is posted.
    t.prefs().SetInt("HighScore1", 300);
    game::RegisterScenes(t.engine().scenes());
    ASSERT_TRUE(t.engine().Start("arctic-level"));
    // Waiting for zero pending requests alone could succeed before the level has sent its first
    // one, so the portal must also have seen a request.
    ASSERT_TRUE(RunUntil(t, [&] { return client.PendingCount() == 0 && !portal.Seen().empty(); }));
    t.Step(2);
    game::GameManager* run = game::GameManager::Instance(t.engine());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->globalHighScoreText->text, "ana : 1234");

    // The score has a fraction so that the posted "340" shows the truncation at work in a real
    // run.
    run->score = 340.7f;
    run->coinScore = 12.0f;
    run->AbsoluteDeath();
    // As above, an empty queue is not enough: the path returned by Last stays empty until the post
    // has reached the portal.
    ASSERT_TRUE(RunUntil(t, [&] {
        return client.PendingCount() == 0 && !portal.Last("/api/users/newscore").path.empty();
    }));
    t.Step(2);
    const auto seen = portal.Last("/api/users/newscore");
    // The arctic level is posted as level 1, the same number that its HighScore1 and highscore
    // address use.
    EXPECT_EQ(seen.form.find("levelid")->second, "1");
    EXPECT_EQ(seen.form.find("total_run")->second, "340");
    EXPECT_EQ(seen.form.find("total_collectibles")->second, "12");
    EXPECT_EQ(seen.form.find("total_score")->second, "460");
    EXPECT_TRUE(run->postScoreText->owner().ActiveSelf());
}

TEST(ScoreTest, ARunThatDoesNotBeatTheDevicesBestPostsNothing) {
    TestPortal portal;
    portal.Json("/api/users/school/highscore/level/1", "[]");
    testing_support::TestEngine t(portal_testing::PortalOptions(portal.Url()));
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    t.prefs().SetInt("tutorial1", 1);
    // Far above the 340 of this run, so the final death brings no new best.
    t.prefs().SetInt("HighScore1", 5000);
    game::RegisterScenes(t.engine().scenes());
    ASSERT_TRUE(t.engine().Start("arctic-level"));
    t.Step(2);
    game::GameManager::Instance(t.engine())->score = 340.0f;
    game::GameManager::Instance(t.engine())->AbsoluteDeath();
    // No arrival can be awaited here, because none is expected. The wait lets anything the death
    // did send finish first, so that the check below would see it.
    ASSERT_TRUE(RunUntil(t, [&] { return client.PendingCount() == 0; }));
    t.Step(2);
    // An empty path from Last means that the portal received no request at this address.
    EXPECT_TRUE(portal.Last("/api/users/newscore").path.empty());
}

}  // namespace
