// One device, one data folder, several players in turn: a run left after a crash, its score, its
// coins and the device's bests belong to the player who made them. The next pupil (or a guest
// after a pupil, or a pupil after a guest) starts afresh; the same pupil logging in again keeps
// them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frontend/scene_controller.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/login_controller.h"
#include "portal_client/test_portal.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace {

using portal_testing::RunUntil;
using portal_testing::TestPortal;

// A portal that takes any name with the password "pw" and hands out "sid=<name>".
void ServeLogins(TestPortal& portal) {
    portal.On("/app/login", [](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.get_param_value("username");
        if (req.get_param_value("password") != "pw") {
            res.set_content(R"({"status":401})", "application/json");
            return;
        }
        res.set_header("Set-Cookie", "sid=" + name + "; Path=/");
        res.set_content(R"({"status":200,"username":")" + name + R"("})", "application/json");
    });
    portal.Json("/api/user/settings",
                R"({"status":200,"username":"x","avatar":"","level1":true,"level2":true})");
    portal.Json("/api/users/school/highscore/level/1", R"([{"username":"none","total_score":0}])");
    portal.Json("/api/users/newscore", R"({"status":200})");
    portal.Json("/api/users/answers", R"({"status":200})");
}

// One launch of the game on the shared data folder.
struct Launch {
    testing_support::TestEngine t;
    engine::HttpClient* client = nullptr;

    Launch(TestPortal& portal, const std::filesystem::path& dataDir, const char* scene)
        : t([&] {
              auto options = portal_testing::PortalOptions(portal.Url());
              options.dataDir = dataDir;
              return options;
          }()) {
        t.engine().input().SetScreenSize({1280, 720});
        client = &engine::HttpClient::Of(t.engine());
        game::RegisterScenes(t.engine().scenes());
        EXPECT_TRUE(t.engine().Start(scene));
        Settle();
    }
    void Settle() {
        t.Step(2);
        EXPECT_TRUE(RunUntil(t, [this] { return client->PendingCount() == 0; }));
        t.Step(2);
    }
    std::string scene() { return t.engine().scenes().Current(); }
    game::SceneController& scenes() { return *t.world().FindOfType<game::SceneController>(); }
    void LogIn(const std::string& name) {
        ASSERT_EQ(scene(), "login");
        game::LoginController* login = t.world().FindOfType<game::LoginController>();
        login->username->text = name;
        login->password->text = "pw";
        login->OnLoginButton();
        Settle();
        ASSERT_EQ(scene(), "menu") << name;
    }
    void Guest() {
        ASSERT_EQ(scene(), "login");
        scenes().OnGuestButton();
        Settle();
    }
    // Plays level 1 (continuing whatever run the menu would continue) and crashes once.
    void CrashOnce(float score, float coins) {
        t.prefs().SetInt("tutorial1", 1);
        t.prefs().SetInt("HighScore1", 100);
        scenes().LoadLevel(1, true);
        Settle();
        game::GameManager* run = game::GameManager::Instance(t.engine());
        ASSERT_NE(run, nullptr);
        run->score = score;
        run->coinScore = coins;
        run->OnDeath();
        t.Step(2);
    }
};

TEST(SharedDeviceTest, ARunLeftByOnePlayerNeverCarriesOnUnderAnother) {
    struct Case {
        const char* name;
        bool firstIsGuest;
        // How the second player reaches the form on the second launch.
        std::function<void(Launch&)> toForm;
        const char* second;  // nullptr: a guest
        bool keeps;          // the second is the first again: the run and the best are kept
    };
    const auto logout = [](Launch& l) {
        l.scenes().OnLogoutButton();
        l.Settle();
    };
    // The session ended and the pupil is sent back to the form without a logout.
    const auto sessionEnded = [](Launch& l) {
        l.t.prefs().DeleteKey("logintype");
        l.t.engine().credentials().Delete("sessioncookie");
        l.t.engine().scenes().Load("login");
        l.Settle();
    };
    const Case cases[] = {
        {"pupil, logout, another pupil", false, logout, "ben", false},
        {"pupil, form again, another pupil", false, sessionEnded, "ben", false},
        {"pupil, form again, the same pupil", false, sessionEnded, "ana", true},
        {"pupil, form again, the same pupil typed in capitals", false, sessionEnded, "ANA", true},
        {"pupil, logout, a guest", false, logout, nullptr, false},
        {"guest, logout, a pupil", true, logout, "ben", false},
        {"guest, form again, a pupil", true, sessionEnded, "ben", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPortal portal;
        ServeLogins(portal);
        testing_support::TempDir folder;
        {
            Launch first(portal, folder.path(), "login");
            c.firstIsGuest ? first.Guest() : first.LogIn("ana");
            first.CrashOnce(250.6f, 7.0f);
            ASSERT_EQ(first.t.prefs().GetInt("Revival"), 1);
            // The game is closed with the challenge open.
        }
        Launch second(portal, folder.path(), "login");
        ASSERT_EQ(second.scene(), "menu") << "the device still says who played";
        c.toForm(second);
        c.second ? second.LogIn(c.second) : second.Guest();
        ASSERT_EQ(second.scene(), "menu");
        EXPECT_EQ(second.t.world().FindByName("Continue") != nullptr, c.keeps);

        // The plain level button continues only a run of this player.
        second.t.prefs().SetInt("tutorial1", 1);
        second.scenes().LoadLevel(1, false);
        second.Settle();
        game::GameManager* run = game::GameManager::Instance(second.t.engine());
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->isGameRevival, c.keeps);
        EXPECT_EQ(run->score, c.keeps ? 250.0f : 0.0f);
        EXPECT_EQ(run->coinScore, c.keeps ? 7.0f : 0.0f);
        EXPECT_EQ(run->deathCount, c.keeps ? 1 : 0);
        EXPECT_EQ(second.t.prefs().GetInt("HighScore1"), c.keeps ? 100 : 0);

        // The second player's own final score is what reaches the portal, under their cookie.
        run->score = 40.0f;
        run->coinScore = 1.0f;
        run->AbsoluteDeath();
        second.Settle();
        const auto posted = portal.Last("/api/users/newscore");
        if (c.second) {
            if (c.keeps) continue;  // 40 does not beat the kept best of 100
            ASSERT_FALSE(posted.path.empty());
            EXPECT_EQ(posted.form.find("total_run")->second, "40");
            EXPECT_EQ(posted.form.find("total_collectibles")->second, "1");
            EXPECT_EQ(posted.Header("Cookie"), std::string("sid=") + c.second);
        } else {
            EXPECT_TRUE(posted.path.empty()) << "a guest posts nothing";
        }
    }
}

// A device that played before accounts were kept knows its pupil by the downloaded settings
// only: that pupil logging in again keeps the device's bests, another pupil does not get them.
TEST(SharedDeviceTest, ADeviceFromBeforeAccountsKnowsItsPupilByTheDownloadedName) {
    for (const char* who : {"ana", "ben"}) {
        SCOPED_TRACE(who);
        TestPortal portal;
        ServeLogins(portal);
        testing_support::TempDir folder;
        {
            Launch before(portal, folder.path(), "login");
            before.t.prefs().SetString("ppusername", "Ana");
            before.t.prefs().SetInt("HighScore1", 900);
        }
        Launch now(portal, folder.path(), "login");
        now.LogIn(who);
        EXPECT_EQ(now.t.prefs().GetInt("HighScore1"), std::string(who) == "ana" ? 900 : 0);
    }
}

}  // namespace
