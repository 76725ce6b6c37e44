// The way from the language choice to a level: the login scene's skip for known devices and the
// guest entry, and the guests' unlocking by high score.

#include "scenes/menu_scene.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "support/test_engine.h"

namespace {

TEST(MenuTest, GuestsUnlockLevelsByTheHighScoreOfTheLevelBefore) {
    testing_support::TestEngine t;
    struct Case {
        const char* key;
        int score;
        int level;
        bool unlocked;
    };
    const Case cases[] = {{"HighScore1", 500, 2, false}, {"HighScore1", 501, 2, true}, {"HighScore2", 600, 3, false},
                          {"HighScore2", 601, 3, true},  {"HighScore3", 800, 4, false}, {"HighScore3", 801, 4, true}};
    for (const Case& c : cases) {
        t.prefs().SetInt(c.key, c.score);
        EXPECT_EQ(game::GuestUnlocked(t.prefs(), c.level), c.unlocked) << c.key << " " << c.score;
    }
    // The tests are independent: a level-2 score unlocks level 3 with level 2 itself locked.
    t.prefs().SetInt("HighScore1", 0);
    t.prefs().SetInt("HighScore2", 700);
    EXPECT_FALSE(game::GuestUnlocked(t.prefs(), 2));
    EXPECT_TRUE(game::GuestUnlocked(t.prefs(), 3));
    EXPECT_TRUE(game::GuestUnlocked(t.prefs(), 1));
}

TEST(MenuTest, LoginPassesKnownDevicesOnAndTheGuestButtonLeadsToTheMenu) {
    for (const char* type : {"user", "guest"}) {
        testing_support::TestEngine t;
        game::RegisterScenes(t.engine().scenes());
        t.prefs().SetString("logintype", type);
        // A pupil passes on only while the session cookie is kept.
        t.engine().credentials().Set("sessioncookie", "sid=1");
        ASSERT_TRUE(t.engine().Start("login"));
        t.Step();
        EXPECT_EQ(t.engine().scenes().Current(), "menu") << type;
    }
    testing_support::TestEngine t;
    t.engine().input().SetScreenSize({1280, 720});
    game::RegisterScenes(t.engine().scenes());
    ASSERT_TRUE(t.engine().Start("login"));
    t.Step(2);
    EXPECT_EQ(t.engine().scenes().Current(), "login") << "no login type: the form stays";
    engine::SceneObject* guest = t.world().FindByName("GuestButton");
    ASSERT_NE(guest, nullptr);
    guest->Get<engine::Button>()->Press();
    t.Step();
    EXPECT_EQ(t.engine().scenes().Current(), "menu");
    EXPECT_EQ(t.prefs().GetString("logintype"), "guest");
}

}  // namespace
