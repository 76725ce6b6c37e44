// What a pupil sees of the portal screens, drawn by the real renderer: the login form after a
// refused attempt and a leaderboard with rows, in English and German, on screens from 4:3 to 21:9
// and a phone held upright. Every control must lie whole on the screen and the logo must not run
// into the form. With RENDER_TEST_OUTPUT=<folder> the frames are saved for a person to look at.

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/login_controller.h"
#include "portal_client/test_portal.h"
#include "render/render_fixture.h"
#include "scenes/scenes.h"

namespace {

using portal_testing::RunUntil;
using portal_testing::TestPortal;

struct Screen {
    int width, height;
};
// Each test shows its scene on these four sizes in both languages, eight runs in all. The last
// size is the second one turned upright.
const Screen kScreens[] = {{800, 600}, {1280, 720}, {2560, 1080}, {720, 1280}};
const char* const kLanguages[] = {"gc_EN", "gc_DE"};

// Every laid-out object of the scene's canvases lies within the screen.
void ExpectWholeOnScreen(engine::World& world, const Screen& s, const std::string& what) {
    // Checks the laid-out rectangles rather than pixels, so a failure can name the object that
    // sticks out.
    for (engine::RectTransform* rect : world.FindAllOfType<engine::RectTransform>()) {
        engine::SceneObject& o = rect->owner();
        // Inactive objects are not shown, and a canvas is the surface the others are laid out on,
        // so neither is measured.
        if (!o.ActiveInHierarchy() || o.Get<engine::Canvas>()) continue;
        // What scrolls inside a masked list may lie beyond it; the list itself must not.
        if (o.Parent() && o.Parent()->GetInParents<engine::Mask>()) continue;
        const engine::Rect r = rect->ScreenRect();
        // A rectangle without area shows nothing, wherever it lies.
        if (r.w <= 0 || r.h <= 0) continue;
        // One unit of tolerance on each side absorbs rounding in the layout: on a screen 800 wide
        // a right edge at 801 passes and one at 801.5 fails.
        EXPECT_GE(r.x, -1.0f) << what << ": " << rect->owner().name;
        EXPECT_GE(r.y, -1.0f) << what << ": " << rect->owner().name;
        EXPECT_LE(r.x + r.w, s.width + 1.0f) << what << ": " << rect->owner().name;
        EXPECT_LE(r.y + r.h, s.height + 1.0f) << what << ": " << rect->owner().name;
    }
}

// Does nothing unless the environment variable is set, so ordinary runs write no pictures.
void Keep(engine::Renderer& renderer, const std::string& name) {
    if (const char* dir = std::getenv("RENDER_TEST_OUTPUT")) {
        std::filesystem::create_directories(dir);
        renderer.SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
    }
}

// Runs one scene in one size and language: start, setup, wait for the portal, render, check, save.
// A failed ASSERT returns from this function only, so the caller's loops go on with the next
// combination.
template <class Setup>
void Show(const std::string& sceneName, const Screen& s, const char* language, TestPortal& portal,
          Setup setup,
          const std::function<void(testing_support::TestEngine&, const std::string&)>& check) {
    testing_support::TestEngineOptions options = render_test::WindowOptions(s.width, s.height);
    options.http = portal_testing::QuickSettings(portal.Url());
    testing_support::TestEngine t(options);
    // A failure to create the engine or its window shows up as text in error(), and has to be
    // caught before the renderer pointer is used.
    ASSERT_TRUE(t.error().empty()) << t.error();
    engine::Renderer* renderer = t.engine().module<engine::Renderer>();
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    // Language and cookie are set before Start, so the scene finds both from its first frame.
    t.prefs().SetString("language", language);
    t.engine().credentials().Set("sessioncookie", "sid=1");
    game::RegisterScenes(t.engine().scenes());
    ASSERT_TRUE(t.engine().Start(sceneName));
    // The scene runs for two frames first, so that setup finds its controllers in place.
    t.Step(2);
    setup(t);
    // Covers the request that setup caused as well as those the scene sends on its own.
    ASSERT_TRUE(RunUntil(t, [&] { return client.PendingCount() == 0; }));
    // The answer still has to reach the labels and the layout has to follow, or the old state
    // would be measured and drawn.
    t.Step(3);
    renderer->Render();
    const std::string what =
        sceneName + " " + language + " " + std::to_string(s.width) + "x" + std::to_string(s.height);
    ExpectWholeOnScreen(t.world(), s, what);
    check(t, what);
    std::string file = what;
    // The description doubles as the file name once its spaces are replaced: "login gc_EN 800x600"
    // becomes "login_gc_EN_800x600".
    std::replace(file.begin(), file.end(), ' ', '_');
    // Saving comes after the checks, yet a failed EXPECT does not stop the function, so the frame
    // of a failing layout is kept too.
    Keep(*renderer, file);
}

TEST(PortalScreensTest, TheLoginFormWithARefusedAttemptFitsEveryScreen) {
    TestPortal portal;
    // The refusal is in the body's status field, which the form must read to show its message.
    portal.Json("/app/login", R"({"status":401})");
    for (const Screen& s : kScreens) {
        for (const char* language : kLanguages) {
            Show(
                "login", s, language, portal,
                [](testing_support::TestEngine& t) {
                    auto* login = t.world().FindOfType<game::LoginController>();
                    login->username->text = "ana.novak";
                    login->password->text = "secret";
                    login->OnLoginButton();
                },
                [&s](testing_support::TestEngine& t, const std::string& what) {
                    auto* login = t.world().FindOfType<game::LoginController>();
                    // The same English text is expected in both languages.
                    EXPECT_EQ(login->LoginMessage->text, "Wrong Username / Password") << what;
                    const engine::Rect logo =
                        t.world().FindByName("Logo")->Get<engine::RectTransform>()->ScreenRect();
                    const engine::Rect card =
                        t.world().FindByName("Card")->Get<engine::RectTransform>()->ScreenRect();
                    // Screen y grows upwards, so the logo's lower edge must not lie below the
                    // card's upper edge, with one unit allowed. For a card at y 100 with height
                    // 300, the logo may start at 399 or higher.
                    EXPECT_GE(logo.y + 1.0f, card.y + card.h)
                        << what << ": the logo runs into the form";
                    (void)s;
                });
        }
    }
}

TEST(PortalScreensTest, ALeaderboardWithRowsFitsEveryScreen) {
    TestPortal portal;
    // The rows mix short names, one of 20 characters and one with an accented letter, to try the
    // width of the name column.
    portal.Json("/api/users/leaderboards/levels/1", R"({"result":[
        {"rank":1,"username":"ana.novak","total_score":2480},
        {"rank":2,"username":"Maximilian_Schneider","total_score":2210},
        {"rank":3,"username":"iker","total_score":1975},
        {"rank":4,"username":"lucía","total_score":1400},
        {"rank":5,"username":"tom","total_score":990},
        {"rank":6,"username":"zoe","total_score":450}]})");
    for (const Screen& s : kScreens) {
        for (const char* language : kLanguages) {
            // Setup is empty because the scene asks for the board of level 1 by itself when it
            // opens.
            Show(
                "leaderboard", s, language, portal, [](testing_support::TestEngine&) {},
                [](testing_support::TestEngine& t, const std::string& what) {
                    auto* content = t.world().FindByName("Content");
                    ASSERT_NE(content, nullptr);
                    // One child for each of the six rows in the answer, which shows that the fit
                    // was measured on a filled list.
                    EXPECT_EQ(content->ChildCount(), 6) << what;
                });
        }
    }
}

}  // namespace
