// A whole pupil's visit, login - play - post - logout, against the test portal, after which the
// password, the session cookie and the portal's response headers must be nowhere: not in the log,
// not in any file of the data folder, not in the run report, never on screen.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "app/report.h"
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

constexpr const char* kPassword = "Pa55-Secret-Word";
constexpr const char* kCookieValue = "TopSecretCookie123";
constexpr const char* kHeaderValue = "header-secret-777";
// The checks at the end look for these exact substrings. All three values consist of letters,
// digits and hyphens, which URL encoding leaves unchanged, so a raw form body that ended up in the
// log would still match.
const char* const kSecrets[] = {kPassword, kCookieValue, kHeaderValue};

// Reads the bytes unchanged, so text inside a binary file can be found too. A file that cannot be
// opened comes back as an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every text on screen now.
void CollectScreenTexts(engine::World& world, std::set<std::string>& out) {
    // The set keeps one copy of each text, so this can run on every frame of the visit without the
    // collection growing for labels that stay the same.
    for (engine::Label* label : world.FindAllOfType<engine::Label>(true)) out.insert(label->text);
}

TEST(SecretsTest, APupilsVisitLeavesNoPasswordCookieOrHeaderBehind) {
    TestPortal portal;
    // Builds a handler that sends a fixed JSON body together with the secret header, so the header
    // value passes through the client on nearly every call of the visit. The handler keeps just
    // the pointer to the body and runs later on a server thread, so the argument must outlive the
    // portal, as the string literals below do.
    auto answer = [](const char* body) {
        return [body](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Portal-Trace", kHeaderValue);
            res.set_content(body, "application/json");
        };
    };
    portal.On("/app/login", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie",
                       std::string("sid=") + kCookieValue + "; Path=/; HttpOnly; Secure");
        res.set_header("X-Portal-Trace", kHeaderValue);
        res.set_content(R"({"status":200,"username":"ana"})", "application/json");
    });
    portal.On(
        "/api/user/settings",
        answer(R"({"status":200,"username":"ana","avatar":"cat","level1":true,"level2":true})"));
    // The best score of 1500 has to stay below what the run reaches later, so that the run counts
    // as a new best and is posted.
    portal.On("/api/users/school/highscore/level/1",
              answer(R"([{"username":"ana","total_score":1500}])"));
    portal.On("/api/users/newscore", answer(R"({"status":200})"));
    portal.On("/api/users/leaderboards/levels/1",
              answer(R"({"result":[{"rank":1,"username":"ana","total_score":1500}]})"));
    portal.On("/echo", answer("{}"));

    // Declared after the portal and therefore destroyed before it, so the server is still running
    // while the engine and its web client shut down.
    testing_support::TestEngine t(portal_testing::PortalOptions(portal.Url()));
    t.engine().input().SetScreenSize({1280, 720});
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    game::RegisterScenes(t.engine().scenes());
    std::set<std::string> shown;
    // Runs frames until the given time has passed and no request is pending, gathering the labels
    // before each frame and once after the last, so a message that shows briefly is caught as
    // well. The result of RunUntil is not looked at: after a time-out the test goes on, and the
    // expectations that follow have to notice.
    auto settle = [&](double seconds = 0.5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        RunUntil(t, [&] {
            CollectScreenTexts(t.world(), shown);
            return std::chrono::steady_clock::now() > end && client.PendingCount() == 0;
        });
    };

    // Log in by typing, as a pupil does.
    ASSERT_TRUE(t.engine().Start("login"));
    t.Step(2);
    auto* ui = t.engine().module<engine::Interface>();
    auto* login = t.world().FindOfType<game::LoginController>();
    // InjectText names no field, so the focus decides where the text goes. A frame runs after each
    // injection, before the focus moves to the next field.
    ui->SetFocus(login->username.get());
    t.engine().input().InjectText("ana");
    t.Step();
    ui->SetFocus(login->password.get());
    t.engine().input().InjectText(kPassword);
    t.Step();
    // Taken while the typed password is still in its field and before Enter leaves the scene, the
    // moment when an unmasked password would be on a label.
    CollectScreenTexts(t.world(), shown);
    t.engine().input().InjectKeyDown(engine::Key::kEnter);
    t.Step();
    t.engine().input().InjectKeyUp(engine::Key::kEnter);
    settle();
    ASSERT_EQ(t.engine().scenes().Current(), "menu");
    // Shows that the password really travelled to the portal. Without this, a login that never
    // sent it would pass the searches below for no good reason.
    EXPECT_EQ(portal.Last("/app/login").form.find("password")->second, kPassword);

    // The leaderboard, then a level with a new best posted at its final death.
    t.engine().scenes().Load("leaderboard");
    settle();
    // The same proof for the cookie: the client stored it and sends it back as a bare name and
    // value, without the attributes that came with it.
    EXPECT_EQ(portal.Last("/api/users/leaderboards/levels/1").Header("Cookie"),
              std::string("sid=") + kCookieValue);
    t.prefs().SetInt("tutorial1", 1);
    t.engine().scenes().Load("arctic-level");
    settle();
    game::GameManager* run = game::GameManager::Instance(t.engine());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->globalHighScoreText->text, "ana : 1500");
    // The posted total combines both numbers: 2000 for the score and 10 for each of the 3 coins
    // make the 2030 expected below, which beats the 1500 from the portal.
    run->score = 2000.0f;
    run->coinScore = 3.0f;
    run->AbsoluteDeath();
    settle();
    EXPECT_EQ(portal.Last("/api/users/newscore").form.find("total_score")->second, "2030");

    // Log out: the stored cookie and the client's own cache are gone.
    t.world().FindOfType<game::SceneController>()->OnLogoutButton();
    settle();
    EXPECT_EQ(t.engine().scenes().Current(), "login");
    EXPECT_EQ(t.engine().credentials().Get("sessioncookie"), "");
    auto echo = client.Get("/echo");
    // The request has to finish before it is examined, because Last returns an empty record for a
    // path that was not requested yet, and its Cookie would be empty too.
    ASSERT_TRUE(RunUntil(t, [&] { return echo->IsDone(); }));
    EXPECT_EQ(portal.Last("/echo").Header("Cookie"), "")
        << "the cookie cache was cleared at logout";

    game::RunReport report;
    report.scene = t.engine().scenes().Current();
    // Written into the data folder before the search starts, so the report is among the files that
    // the folder walk reads.
    const auto reportFile = t.dataDir() / "report.json";
    std::string error;
    ASSERT_TRUE(game::WriteReport(reportFile, report, error)) << error;

    for (const char* secret : kSecrets) {
        for (const engine::LogLine& line : t.captured().lines())
            EXPECT_EQ(line.text.find(secret), std::string::npos) << "log: " << line.text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(t.dataDir()))
            if (entry.is_regular_file()) {
                EXPECT_EQ(ReadFile(entry.path()).find(secret), std::string::npos) << entry.path();
            }
        EXPECT_EQ(ReadFile(reportFile).find(secret), std::string::npos);
        for (const std::string& text : shown)
            EXPECT_EQ(text.find(secret), std::string::npos) << "on screen: " << text;
    }
    // With no texts collected, the on-screen loop would have nothing to compare and would pass
    // unnoticed.
    EXPECT_FALSE(shown.empty());
}

}  // namespace
