// The outbox of messages for the portal across launches on one data folder: a score that could not
// be sent (portal down, time-out, 5xx, 429, the session ended) is kept, the next launch sends it
// once with the same id, oldest first, and only under the login of the pupil who made it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/portal_outbox.h"
#include "portal/score_controller.h"
#include "portal_client/test_portal.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace {

using portal_testing::RunUntil;
using portal_testing::TestPortal;

// One launch of the game for a pupil, on `dataDir`, with the web client on `url`.
struct Launch {
    testing_support::TestEngine t;
    engine::HttpClient* client = nullptr;

    Launch(const std::string& url, const std::filesystem::path& dataDir, const std::string& pupil)
        : t([&] {
              auto options = portal_testing::PortalOptions(url);
              options.dataDir = dataDir;
              return options;
          }()) {
        client = &engine::HttpClient::Of(t.engine());
        t.engine().input().SetScreenSize({1280, 720});
        // As a login leaves the device (the cookie store does not outlast a launch in tests).
        t.prefs().SetString("logintype", "user");
        t.prefs().SetString("account", "user:" + pupil);
        t.prefs().SetString("language", "gc_EN");
        t.engine().credentials().Set("sessioncookie", "sid=" + pupil);
        game::RegisterScenes(t.engine().scenes());
    }
    void Settle() {
        t.Step(2);
        ASSERT_TRUE(RunUntil(t, [this] { return client->PendingCount() == 0; }));
        t.Step(3);
        ASSERT_TRUE(RunUntil(t, [this] { return client->PendingCount() == 0; }));
        t.Step(2);
    }
    // A run of level 1 that ends with a new best of `score`; the final-death line it shows.
    std::string FinalDeath(int score) {
        t.prefs().SetInt("tutorial1", 1);
        t.prefs().SetInt("HighScore1", score - 1);
        EXPECT_TRUE(t.engine().Start("arctic-level"));
        Settle();
        game::GameManager* run = game::GameManager::Instance(t.engine());
        if (!run) return "no run";
        run->score = static_cast<float>(score);
        run->coinScore = 2.0f;
        run->AbsoluteDeath();
        Settle();
        if (run->postScoreText->owner().ActiveSelf()) return "sent";
        const auto* scores = game::ScoreController::Instance(t.engine());
        return scores && scores->waitingText->owner().ActiveSelf() ? "waiting" : "";
    }
    void OpenMenu() {
        EXPECT_TRUE(t.engine().Start("menu"));
        Settle();
    }
};

void ServeGame(TestPortal& portal) {
    portal.Json("/api/user/settings",
                R"({"status":200,"username":"ana","avatar":"","level1":true})");
    portal.Json("/api/users/school/highscore/level/1", "[]");
    portal.Json("/api/users/newscore", R"({"status":200})");
}

std::vector<portal_testing::SeenRequest> Posts(const TestPortal& portal) {
    std::vector<portal_testing::SeenRequest> posts;
    for (const auto& seen : portal.Seen())
        if (seen.path == "/api/users/newscore") posts.push_back(seen);
    return posts;
}

// The game is killed right after the score was kept, before its request left: the next launch
// sends it. (The child runs before this test starts any thread.)
TEST(OutboxTest, AGameKilledBetweenTheWriteAndTheSendLosesNothing) {
    testing_support::TempDir folder;
    const std::string down = "https://127.0.0.1:" + std::to_string(portal_testing::ClosedPort());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Launch ana(down, folder.path(), "ana");
        engine::HttpForm form;
        form.Add("levelid", 2);
        form.Add("total_run", 77);
        form.Add("total_collectibles", 0);
        form.Add("total_score", 77);
        game::PortalOutbox::Of(ana.t.engine()).Post("/api/users/newscore", form, "clientid");
        kill(getpid(), SIGKILL);  // no frame, no destructor, no clean close
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    TestPortal back;
    ServeGame(back);
    Launch again(back.Url(), folder.path(), "ana");
    again.OpenMenu();
    const auto sent = Posts(back);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].form.find("total_run")->second, "77");
    EXPECT_EQ(again.t.prefs().OutboxCount(), 0);
}

TEST(OutboxTest, AScoreThePortalDidNotTakeIsSentOnceByTheNextLaunch) {
    struct Case {
        const char* name;
        int status;  // 0: the portal is down (nothing listens), -1: it never answers
    };
    const Case cases[] = {
        {"portal down", 0},   {"time-out", -1},           {"server error", 500},
        {"unavailable", 503}, {"too many requests", 429}, {"session ended by a new password", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir folder;
        std::string firstId;
        {
            TestPortal failing;
            ServeGame(failing);
            failing.Json("/api/users/newscore", R"({"status":0})", c.status > 0 ? c.status : 200);
            portal_testing::SilentServer silent;
            const std::string url =
                c.status > 0 ? failing.Url()
                : c.status == 0
                    ? "https://127.0.0.1:" + std::to_string(portal_testing::ClosedPort())
                    : "https://127.0.0.1:" + std::to_string(silent.port());
            Launch first(url, folder.path(), "ana");
            const std::string line = first.FinalDeath(300);
            EXPECT_EQ(line, "waiting");
            EXPECT_EQ(first.t.prefs().OutboxCount(), 1);
            const auto tried = Posts(failing);
            if (c.status > 0) {
                ASSERT_EQ(tried.size(), 1u);
                firstId = tried[0].form.find("clientid")->second;
            }
        }
        TestPortal back;
        ServeGame(back);
        Launch second(back.Url(), folder.path(), "ana");
        second.OpenMenu();
        const auto sent = Posts(back);
        ASSERT_EQ(sent.size(), 1u) << "sent once";
        EXPECT_EQ(sent[0].form.find("total_run")->second, "300");
        EXPECT_EQ(sent[0].Header("Cookie"), "sid=ana");
        if (!firstId.empty()) {
            EXPECT_EQ(sent[0].form.find("clientid")->second, firstId);
        }
        EXPECT_EQ(second.t.prefs().OutboxCount(), 0);
        // Another menu sends nothing more.
        second.OpenMenu();
        EXPECT_EQ(Posts(back).size(), 1u);
    }
}

TEST(OutboxTest, WaitingScoresGoOldestFirstAndOnlyUnderTheirOwnPupilsLogin) {
    testing_support::TempDir folder;
    const std::string down = "https://127.0.0.1:" + std::to_string(portal_testing::ClosedPort());
    {
        Launch ana(down, folder.path(), "ana");
        ana.FinalDeath(300);
        ana.FinalDeath(400);
    }
    {
        Launch ben(down, folder.path(), "ben");
        ben.FinalDeath(500);
        EXPECT_EQ(ben.t.prefs().OutboxCount(), 3);
    }
    TestPortal back;
    ServeGame(back);
    {
        Launch ben(back.Url(), folder.path(), "ben");
        ben.OpenMenu();
        const auto sent = Posts(back);
        ASSERT_EQ(sent.size(), 1u) << "ben's login sends ben's score alone";
        EXPECT_EQ(sent[0].form.find("total_run")->second, "500");
        EXPECT_EQ(sent[0].Header("Cookie"), "sid=ben");
    }
    Launch ana(back.Url(), folder.path(), "ana");
    ana.OpenMenu();
    const auto sent = Posts(back);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].form.find("total_run")->second, "300");
    EXPECT_EQ(sent[2].form.find("total_run")->second, "400");
    EXPECT_EQ(sent[1].Header("Cookie"), "sid=ana");
    EXPECT_EQ(ana.t.prefs().OutboxCount(), 0);
}

// Any request the portal answers lets the outbox go: here the school's best at a level's start.
TEST(OutboxTest, TheNextAnsweredRequestSendsWhatWaited) {
    testing_support::TempDir folder;
    TestPortal portal;
    ServeGame(portal);
    portal.Json("/api/users/newscore", "", 503);
    Launch ana(portal.Url(), folder.path(), "ana");
    ana.FinalDeath(300);
    ASSERT_EQ(ana.t.prefs().OutboxCount(), 1);
    portal.Json("/api/users/newscore", R"({"status":200})");
    ana.t.prefs().SetInt("HighScore1", 9999);
    EXPECT_TRUE(ana.t.engine().Start("arctic-level"));
    ana.Settle();
    EXPECT_EQ(ana.t.prefs().OutboxCount(), 0);
    EXPECT_EQ(Posts(portal).size(), 2u);
}

}  // namespace
