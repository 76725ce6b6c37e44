// The game against the reference teachers' portal (portal/), started with scripts/demo-portal: a
// demo pupil logs in on the login form, sees the school's best when a level is ready, has a new
// best posted at the final death and finds it on the leaderboard. Then the game executable plays a
// level headless with the demo player against the same portal.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/leaderboard_controller.h"
#include "portal/login_controller.h"
#include "portal_client/test_portal.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;
using portal_testing::RunUntil;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// scripts/demo-portal running in a folder of its own, stopped when this goes.
class DemoPortal {
public:
    DemoPortal() {
        const fs::path source = fs::path(TEST_FIXTURES_DIR).parent_path().parent_path();
        const fs::path build = fs::path(GAME_EXECUTABLE).parent_path();
        ready_ = dir_.path() / "ready";
        const std::string command = "cd '" + source.string() + "' && BUILD_DIR='" + build.string() +
                                    "' setsid scripts/demo-portal --no-build --port 0 --dir '" +
                                    (dir_.path() / "demo").string() + "' --ready-file '" +
                                    ready_.string() + "' > '" + (dir_.path() / "out.txt").string() +
                                    "' 2>&1 & echo $! > '" + (dir_.path() / "pid").string() + "'";
        if (std::system(command.c_str()) != 0) return;
        pid_ = std::atoi(ReadFile(dir_.path() / "pid").c_str());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(ready_) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        output = ReadFile(dir_.path() / "out.txt");
        std::smatch m;
        if (std::regex_search(
                output, m,
                std::regex(R"(game --portal (https://127\.0\.0\.1:\d+) --portal-ca (\S+))")))
            url = m[1], ca = m[2];
        if (std::regex_search(output, m, std::regex(R"(user name (\S+)\s+password (\S+))")))
            username = m[1], password = m[2];
    }
    ~DemoPortal() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGTERM);  // the script and the portal-server it started
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (::kill(-pid_, 0) == 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    bool ready() const { return !url.empty() && !username.empty(); }

    std::string output, url, ca, username, password;

private:
    testing_support::TempDir dir_;
    fs::path ready_;
    int pid_ = 0;
};

TEST(ReferencePortalTest, APupilLogsInHasABestPostedAndFindsItOnTheLeaderboard) {
    const fs::path server = fs::path(GAME_EXECUTABLE).parent_path() / "portal" / "portal-server";
    if (!fs::exists(server)) GTEST_SKIP() << "the reference portal is not built";
    DemoPortal portal;
    ASSERT_TRUE(portal.ready()) << portal.output;

    testing_support::TestEngineOptions options;
    options.http.baseUrl = portal.url;
    options.http.extraCaFile = portal.ca;
    testing_support::TestEngine t(options);
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    game::RegisterScenes(t.engine().scenes());
    auto settle = [&] {
        t.Step();
        ASSERT_TRUE(RunUntil(
            t, [&] { return client.PendingCount() == 0; }, 30.0));
        t.Step(2);
    };

    // The login form, as the pupil fills it in.
    ASSERT_TRUE(t.engine().Start("login"));
    t.Step(2);
    auto* login = t.world().FindOfType<game::LoginController>();
    ASSERT_NE(login, nullptr);
    login->username->text = portal.username;
    login->password->text = portal.password;
    t.world().FindByName("LoginButton")->Get<engine::Button>()->Press();
    settle();
    ASSERT_EQ(t.engine().scenes().Current(), "menu") << login->LoginMessage->text;
    EXPECT_FALSE(t.engine().credentials().Get("sessioncookie").empty());
    settle();  // the menu's own requests, if any

    // A level: the school's best when ready, a new best posted at the final death.
    t.prefs().SetInt("tutorial2", 1);
    t.engine().scenes().Load("beach-level");
    settle();
    game::GameManager* run = game::GameManager::Instance(t.engine());
    ASSERT_NE(run, nullptr);
    EXPECT_NE(run->globalHighScoreText->text, "No Internet Connection!");
    run->score = 1234.6f;
    run->coinScore = 7.0f;
    run->AbsoluteDeath();
    settle();
    EXPECT_TRUE(run->postScoreText->owner().ActiveSelf()) << "the portal stored the score";

    // The leaderboard of the beach lists the pupil with 1234 + 10 x 7.
    t.engine().scenes().Load("leaderboard");
    settle();
    auto* board = t.world().FindOfType<game::LeaderboardController>();
    ASSERT_NE(board, nullptr);
    board->CreateLeaderboard(2);
    settle();
    bool found = false;
    for (engine::SceneObject* row : board->contentPanel->Children()) {
        auto* b = row->Get<game::leaderBoardBuilder>();
        if (b->leaderboardName->text == game::leaderBoardBuilder::Truncate(portal.username, 13) &&
            b->leaderboardScore->text == "1304")
            found = true;
    }
    EXPECT_TRUE(found) << "the pupil's score is on the beach leaderboard";

    // The same level again: the school's best is now the pupil's.
    t.engine().scenes().Load("beach-level");
    settle();
    EXPECT_EQ(game::GameManager::Instance(t.engine())->globalHighScoreText->text,
              portal.username + " : 1304");
}

TEST(ReferencePortalTest, TheGamePlaysALevelHeadlessAgainstThePortal) {
    const fs::path server = fs::path(GAME_EXECUTABLE).parent_path() / "portal" / "portal-server";
    if (!fs::exists(server)) GTEST_SKIP() << "the reference portal is not built";
    DemoPortal portal;
    ASSERT_TRUE(portal.ready()) << portal.output;
    testing_support::TempDir data;
    const testing_support::GameRun r = testing_support::RunGame(
        "--headless --fixed-dt 0.02 --seed 5 --autoplay --scene beach-level --frames 600 "
        "--data-dir " +
        data.path().string() + " --portal " + portal.url + " --portal-ca " + portal.ca);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Portal: " + portal.url), std::string::npos) << r.output;
}

}  // namespace
