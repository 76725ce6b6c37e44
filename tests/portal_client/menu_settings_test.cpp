// The menu's settings download against an HTTPS portal on 127.0.0.1: every answer the portal can
// give, the greeting and the locks each one leaves, what is stored, the session cookie sent back,
// a refresh, and a menu left before the answer came.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frontend/menu_controller.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "portal_client/test_portal.h"
#include "scenes/scenes.h"

namespace {

using game::MenuController;
using portal_testing::RunUntil;
using portal_testing::TestPortal;

constexpr const char* kPath = "/api/user/settings";
constexpr const char* kCookie = "session=s3cr3t-cookie";

// A pupil's device with an earlier download stored (arctic, city and home open, beach locked).
void EarlierDownload(testing_support::TestEngine& t) {
    t.engine().input().SetScreenSize({1280, 720});
    t.prefs().SetString("logintype", "user");
    t.engine().credentials().Set("sessioncookie", kCookie);
    t.prefs().SetString("settings", "true");
    t.prefs().SetString("ppusername", "before");
    const int earlier[8] = {1, 0, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) t.prefs().SetInt("pplevel" + std::to_string(i + 1), earlier[i]);
    game::RegisterScenes(t.engine().scenes());
}

MenuController* Answered(testing_support::TestEngine& t) {
    if (!t.engine().Start("menu")) return nullptr;
    MenuController* m = t.world().FindOfType<MenuController>();
    if (!m) return nullptr;
    const bool done =
        RunUntil(t, [&] { return engine::HttpClient::Of(t.engine()).PendingCount() == 0; });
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
    EXPECT_EQ(portal.Seen().size(), 2u);

    // A slow portal, and the player leaves for the login scene before it answers.
    portal.On(kPath, [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        res.set_content(R"({"username":"late","avatar":"owl","level1":false})", "application/json");
    });
    t.prefs().SetString("ppusername", "before");
    ASSERT_TRUE(t.engine().Start("menu"));
    t.Step();
    t.engine().scenes().Load("login");
    t.Step(2);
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
