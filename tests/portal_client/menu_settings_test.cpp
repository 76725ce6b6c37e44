// The menu's settings download against an HTTPS portal on 127.0.0.1: every answer the portal can
// give, the greeting and the locks each one leaves, what is stored, the session cookie sent back,
// a refresh, and a menu left before the answer came.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "frontend/menu_controller.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/login_controller.h"
#include "portal_client/test_portal.h"
#include "scenes/scenes.h"

namespace {

using game::MenuController;
using portal_testing::RunUntil;
using portal_testing::TestPortal;

constexpr const char* kPath = "/api/user/settings";
// The value contains "s3cr3t" so that the log check can search for that fragment, and the whole
// string is compared with the Cookie header the portal received.
constexpr const char* kCookie = "session=s3cr3t-cookie";

// A pupil's device with an earlier download stored (arctic, city and home open, beach locked).
void EarlierDownload(testing_support::TestEngine& t) {
    t.engine().input().SetScreenSize({1280, 720});
    t.prefs().SetString("logintype", "user");
    t.engine().credentials().Set("sessioncookie", kCookie);
    t.prefs().SetString("settings", "true");
    t.prefs().SetString("ppusername", "before");
    // Index i goes to the key "pplevel" plus i + 1, so the 0 at index 1 becomes pplevel2. The
    // first four values are what the refused answers below must leave on the buttons: true, false,
    // true, true.
    const int earlier[8] = {1, 0, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) t.prefs().SetInt("pplevel" + std::to_string(i + 1), earlier[i]);
    // The scenes are registered here but not started, so a test can still change preferences
    // before it calls Answered.
    game::RegisterScenes(t.engine().scenes());
}

// Starts the menu and waits until no request is pending. Returns null when the scene does not
// start, has no controller, or the wait runs out, so callers must check the pointer before using
// it.
MenuController* Answered(testing_support::TestEngine& t) {
    if (!t.engine().Start("menu")) return nullptr;
    MenuController* m = t.world().FindOfType<MenuController>();
    if (!m) return nullptr;
    // A count of zero would also hold if the menu had sent nothing, so this wait alone does not
    // prove a download. The later check of the Cookie header on the portal's side does.
    const bool done =
        RunUntil(t, [&] { return engine::HttpClient::Of(t.engine()).PendingCount() == 0; });
    // The extra frames let the menu act on the finished request before a test reads its labels and
    // buttons.
    t.Step(2);
    return done ? m : nullptr;
}

TEST(MenuSettingsDownloadTest, EachAnswerSetsTheGreetingAndTheLocks) {
    const char* kUnreadable = MenuController::kUnreadableText;
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* greeting;
        bool stored;  // the answer replaced the earlier download
        bool unlocked[4];
    };
    const Case cases[] = {
        // A download whose level 3 is false locks the city although the earlier one opened it.
        {"accepted",
         200,
         R"({"status":200,"id":4,"username":"ana","name":"Ana","avatar":"fox","level1":true,)"
         R"("level2":true,"level3":false,"level4":true,"level5":false,"level6":false,"level7":false,"level8":true})",
         "Welcome back, ana",
         true,
         {true, true, false, true}},
        {"session over",
         401,
         R"({"error":"login required"})",
         "Please Login again!",
         false,
         {true, false, true, true}},
        {"forbidden", 403, "", "No Internet Connection!", false, {true, false, true, true}},
        {"server fault",
         500,
         "<html>oops</html>",
         "No Internet Connection!",
         false,
         {true, false, true, true}},
        {"not an object",
         200,
         R"([{"username":"ana","avatar":"fox"}])",
         kUnreadable,
         false,
         {true, false, true, true}},
        {"no user name",
         200,
         R"({"avatar":"fox","level2":true})",
         kUnreadable,
         false,
         {true, false, true, true}},
        {"no avatar",
         200,
         R"({"username":"ana","level2":true})",
         kUnreadable,
         false,
         {true, false, true, true}},
        {"not JSON", 200, "Welcome!", kUnreadable, false, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        TestPortal portal;
        portal.Json(kPath, c.body, c.status);
        testing_support::TestEngine t(portal_testing::PortalOptions(portal.Url()));
        EarlierDownload(t);
        MenuController* m = Answered(t);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->greetingMessage->text, c.greeting) << c.name;
        EXPECT_EQ(m->loginBtn->ActiveSelf(), std::string(c.greeting) == "Please Login again!")
            << c.name << ": the Log in button comes with a session the portal ended";
        for (int level = 1; level <= 4; ++level)
            EXPECT_EQ(m->LevelButton(level)->interactable, c.unlocked[level - 1])
                << c.name << ", level " << level;
        EXPECT_EQ(t.prefs().GetString("ppusername"), c.stored ? "ana" : "before") << c.name;
        EXPECT_EQ(t.prefs().GetString("logintype"), "user")
            << c.name << ": a refusal does not log out";
        if (c.stored) {
            EXPECT_EQ(t.prefs().GetString("ppavatar"), "fox");
            EXPECT_EQ(t.prefs().GetInt("pplevel3"), 0);
            EXPECT_EQ(t.prefs().GetInt("pplevel8"), 1);
            EXPECT_EQ(t.prefs().GetString("settings"), "true");
        }
        EXPECT_EQ(portal.Last(kPath).Header("Cookie"), kCookie) << c.name;
        EXPECT_FALSE(t.captured().Contains("s3cr3t")) << c.name << ": the cookie is never logged";
    }
}

// A pupil's first launch on a device that never downloaded settings: the download marks the
// settings as stored, so the teacher's locks apply at once and at every later launch, also one
// that cannot reach the portal.
TEST(MenuSettingsDownloadTest, ANewDeviceAppliesTheTeachersLocksAndKeepsThem) {
    TestPortal portal;
    portal.Json(kPath,
                R"({"status":200,"id":4,"username":"ana","name":"Ana","avatar":"fox",)"
                R"("level1":false,"level2":true,"level3":true,"level4":false,"level5":false,)"
                R"("level6":false,"level7":false,"level8":false})");
    testing_support::TestEngine t(portal_testing::PortalOptions(portal.Url()));
    t.engine().input().SetScreenSize({1280, 720});
    t.prefs().SetString("logintype", "user");
    t.engine().credentials().Set("sessioncookie", kCookie);
    game::RegisterScenes(t.engine().scenes());
    ASSERT_FALSE(t.prefs().HasKey("settings"));
    const bool teachers[4] = {false, true, true, false};
    MenuController* m = Answered(t);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(t.prefs().GetString("settings"), "true");
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(m->LevelButton(level)->interactable, teachers[level - 1]) << "level " << level;

    portal.Json(kPath, "{}", 500);
    m = Answered(t);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->greetingMessage->text, "No Internet Connection!");
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(m->LevelButton(level)->interactable, teachers[level - 1])
            << "level " << level << " at a launch without the portal";
}

// A port on 127.0.0.1 with nothing listening whose number holds "401", so a connection error's
// text does too; 0 when every candidate is taken.
int ClosedPortWith401() {
    for (const int port : {4010, 4011, 4012, 4013, 4014, 14010, 24010, 34010, 44010, 54010}) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free) return port;
    }
    return 0;
}

// Only the portal's 401 means the session is over; a "401" in a connection error's text (the
// port, a time) is no answer from the portal at all.
TEST(MenuSettingsDownloadTest, OnlyTheStatus401AsksToLogInAgain) {
    const int port = ClosedPortWith401();
    if (port == 0) GTEST_SKIP() << "no free port holding 401";
    testing_support::TestEngine t(
        portal_testing::PortalOptions("https://127.0.0.1:" + std::to_string(port)));
    EarlierDownload(t);
    MenuController* m = Answered(t);
    ASSERT_NE(m, nullptr);
    std::string said;
    for (const std::string& line : t.captured().Warnings()) said += line + "\n";
    ASSERT_NE(said.find(std::to_string(port)), std::string::npos) << said;
    EXPECT_EQ(m->greetingMessage->text, "No Internet Connection!");
}

// After a teacher's "New password" the portal ends the pupil's session: the menu's Log in button
// brings the form back, and the same pupil logging in finds their bests and sends what waited.
TEST(MenuSettingsDownloadTest, ASessionThePortalEndedIsMendedByTheLogInButton) {
    TestPortal portal;
    bool ended = true;
    portal.On(kPath, [&ended](const httplib::Request&, httplib::Response& res) {
        res.status = ended ? 401 : 200;
        res.set_content(
            ended ? R"({"status":401})" : R"({"status":200,"username":"ana","avatar":""})",
            "application/json");
    });
    portal.On("/app/login", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=fresh; Path=/");
        res.set_content(R"({"status":200,"username":")" + req.get_param_value("username") + "\"}",
                        "application/json");
    });
    // Only the new session's posts are taken.
    portal.On("/api/users/newscore", [](const httplib::Request& req, httplib::Response& res) {
        const bool fresh = req.get_header_value("Cookie") == "session=fresh";
        res.status = fresh ? 200 : 401;
        res.set_content(fresh ? R"({"status":200})" : R"({"status":401})", "application/json");
    });
    testing_support::TestEngine t(portal_testing::PortalOptions(portal.Url()));
    EarlierDownload(t);
    t.prefs().SetString("account", "user:ana");
    t.prefs().SetInt("HighScore1", 700);
    t.prefs().OutboxAdd({"0123456789abcdef0123456789abcdef", "user:ana", "/api/users/newscore",
                         "levelid=1&total_run=700&total_collectibles=0&total_score=700"},
                        3000);
    MenuController* m = Answered(t);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->greetingMessage->text, "Please Login again!");
    ASSERT_TRUE(m->loginBtn->ActiveSelf());
    EXPECT_EQ(t.prefs().OutboxCount(), 1) << "refused with the old session: it waits";

    ended = false;
    m->loginBtn->Get<engine::Button>()->Press();
    t.Step(3);
    ASSERT_EQ(t.engine().scenes().Current(), "login") << "the form, not the skip to the menu";
    auto* login = t.world().FindOfType<game::LoginController>();
    ASSERT_NE(login, nullptr);
    login->username->text = "ana";
    login->password->text = "pw";
    login->OnLoginButton();
    ASSERT_TRUE(RunUntil(t, [&] {
        return t.engine().scenes().Current() == "menu" &&
               engine::HttpClient::Of(t.engine()).PendingCount() == 0 &&
               t.prefs().OutboxCount() == 0;
    }));
    t.Step(2);
    m = t.world().FindOfType<MenuController>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->greetingMessage->text, "Welcome back, ana");
    EXPECT_FALSE(m->loginBtn->ActiveSelf());
    EXPECT_EQ(t.prefs().GetInt("HighScore1"), 700) << "the same pupil keeps the device's bests";
    EXPECT_EQ(portal.Last("/api/users/newscore").Header("Cookie"), "session=fresh");
    EXPECT_EQ(portal.Last("/api/users/newscore").form.find("total_run")->second, "700");
}

TEST(MenuSettingsDownloadTest, RefreshDownloadsAgainAndALeftMenuStoresNothing) {
    TestPortal portal;
    portal.Json(kPath, R"({"username":"ana","avatar":"fox","level1":true,"level2":true})");
    testing_support::TestEngine t(portal_testing::PortalOptions(portal.Url()));
    EarlierDownload(t);
    MenuController* m = Answered(t);
    ASSERT_NE(m, nullptr);
    m->RefreshSettings();
    ASSERT_TRUE(
        RunUntil(t, [&] { return engine::HttpClient::Of(t.engine()).PendingCount() == 0; }));
    // One request came from starting the menu and one from RefreshSettings, which therefore asks
    // again without the scene being loaded anew.
    EXPECT_EQ(portal.Seen().size(), 2u);

    // A slow portal, and the player leaves for the login scene before it answers.
    portal.On(kPath, [](const httplib::Request&, httplib::Response& res) {
        // The delay must outlast the few frames until the login scene is loaded, or the answer
        // would reach a menu that is still there.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // The answer has a user name and an avatar, so the menu would accept it if it were still
        // open. Its level1 is false to make a wrongly stored download visible in pplevel1 too.
        res.set_content(R"({"username":"late","avatar":"owl","level1":false})", "application/json");
    });
    // The two downloads above stored "ana", so the marker is put back to tell an untouched name
    // from a new one.
    t.prefs().SetString("ppusername", "before");
    ASSERT_TRUE(t.engine().Start("menu"));
    // One frame with the menu open comes before the change of scene, so the download belongs to a
    // menu that has really run.
    t.Step();
    t.engine().scenes().Load("login");
    t.Step(2);
    // 600 ms is longer than the portal's 400 ms, so the answer is out before the next frames give
    // the client the chance to deliver it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    t.Step(5);
    EXPECT_EQ(t.prefs().GetString("ppusername"), "before");
    EXPECT_EQ(t.prefs().GetInt("pplevel1"), 1);
}

}  // namespace

namespace {

TEST(MenuSettingsDownloadTest, TheTeachersAccommodationsArriveAsExtraFieldsAndGoWhenNotSent) {
    const std::string base =
        R"({"status":200,"id":4,"username":"ana","name":"Ana","avatar":"fox","level1":true)";
    struct Case {
        const char* name;
        std::string extra;
        int speed, heart, read;  // stored values; -1: no key
    };
    const Case cases[] = {
        {"all three", R"(,"game_speed":2,"extra_heart":true,"read_aloud":true)", 2, 1, 1},
        {"speed alone", R"(,"game_speed":1)", 1, -1, -1},
        {"speed out of range", R"(,"game_speed":9,"extra_heart":false)", 3, 0, -1},
        {"speed not a number", R"(,"game_speed":"fast")", -1, -1, -1},
        // A portal that sends none of them: nothing the teacher set stays on the device.
        {"none sent", "", -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPortal portal;
        portal.Json(kPath, base + c.extra + "}");
        testing_support::TestEngine t(portal_testing::PortalOptions(portal.Url()));
        EarlierDownload(t);
        // An earlier download had set all three.
        t.prefs().SetInt("accGameSpeed", 3);
        t.prefs().SetInt("accExtraHeart", 1);
        t.prefs().SetInt("accReadAloud", 1);
        ASSERT_NE(Answered(t), nullptr);
        auto stored = [&](const char* key) {
            return t.prefs().HasKey(key) ? t.prefs().GetInt(key) : -1;
        };
        EXPECT_EQ(stored("accGameSpeed"), c.speed);
        EXPECT_EQ(stored("accExtraHeart"), c.heart);
        EXPECT_EQ(stored("accReadAloud"), c.read);
        // The device's own access choices are never touched by a download.
        EXPECT_FALSE(t.prefs().HasKey("accessSpeed"));
    }
}

}  // namespace
