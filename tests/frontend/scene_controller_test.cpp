// The scene changes of the menu's and the levels' buttons through the real scenes: what each
// stores or deletes on the way, where the player ends up (through the start-up scene and the
// login's skip where those pass straight on), and the time scale.

#include "frontend/scene_controller.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "support/test_engine.h"

namespace {

using game::SceneController;

TEST(SceneControllerTest, EachButtonChangesThePreferencesAndEndsOnItsScene) {
    struct Case {
        const char* name;
        std::function<void(SceneController&)> press;
        const char* ends;  // the scene the player ends on once the passing scenes are through
        float timeScale;   // after the press, from a paused game (0)
        std::vector<std::pair<const char*, int>> ints;  // integers stored after
        std::vector<const char*> gone;                  // keys deleted (strings read as empty)
        std::vector<const char*> kept;                  // string keys still there
    };
    const Case cases[] = {
        {"main menu from a paused run",
         [](SceneController& s) { s.OnMainMenuButton(); },
         "menu",
         1.0f,
         {{"Revival", 2}},
         {},
         {"language", "logintype"}},
        {"fresh beach over a recorded run",
         [](SceneController& s) { s.OnFreshLevel2Button(); },
         "beach-level",
         1.0f,
         {{"Revival", 0}},
         {},
         {"language"}},
        {"plain beach continues the recorded run",
         [](SceneController& s) { s.OnLevel2Button(); },
         "beach-level",
         1.0f,
         {{"Revival", 2}},
         {},
         {"language"}},
        {"guest entry",
         [](SceneController& s) { s.OnGuestButton(); },
         "menu",
         0.0f,
         {},
         {},
         {"language"}},
        // Logout keeps the language and the sound switches; the run in progress ends with the
        // pupil's turn, so the next player never continues it.
        {"logout",
         [](SceneController& s) { s.OnLogoutButton(); },
         "login",
         0.0f,
         {{"Revival", 0},
          {"score", 0},
          {"RevivalLevel", 0},
          {"music", 1},
          {"sound", 2},
          {"HighScore1", 0},
          {"tutorial1", 0},
          {"pplevel8", 0}},
         {"logintype", "ppusername", "ppavatar", "settings"},
         {"language"}},
        // The language choice is offered again, even to a pupil who is still logged in.
        {"language",
         [](SceneController& s) { s.OnLanguageButton(); },
         "languageSelect",
         0.0f,
         {{"HighScore1", 900}},
         {"language"},
         {"logintype", "settings"}},
        // Start from scratch passes through the start-up and login scenes back to the menu.
        {"start from scratch",
         [](SceneController& s) { s.StartFromScratch(); },
         "menu",
         0.0f,
         {{"tutorial1", 0}, {"tutorial4", 0}, {"HighScore1", 900}, {"Revival", 2}},
         {},
         {"language", "logintype"}},
    };
    for (const Case& c : cases) {
        testing_support::TestEngine t;
        t.engine().input().SetScreenSize({1280, 720});
        game::RegisterScenes(t.engine().scenes());
        auto& prefs = t.prefs();
        prefs.SetString("language", "gc_EN");
        prefs.SetString("logintype", "user");
        prefs.SetString("ppusername", "ana");
        prefs.SetString("ppavatar", "fox");
        prefs.SetString("settings", "true");
        for (int i = 1; i <= 8; ++i) prefs.SetInt("pplevel" + std::to_string(i), 1);
        for (int i = 1; i <= 4; ++i) prefs.SetInt("tutorial" + std::to_string(i), 1);
        prefs.SetInt("HighScore1", 900);
        prefs.SetInt("Revival", 2);
        prefs.SetInt("RevivalLevel", 2);
        prefs.SetInt("score", 130);
        prefs.SetInt("music", 1);
        prefs.SetInt("sound", 2);
        t.engine().credentials().Set("sessioncookie", "session=abc");
        ASSERT_TRUE(t.engine().Start("menu"));
        t.Step();
        SceneController* scenes = t.world().FindOfType<SceneController>();
        ASSERT_NE(scenes, nullptr) << c.name;
        t.engine().time().SetTimeScale(0.0f);
        c.press(*scenes);
        EXPECT_EQ(t.engine().time().TimeScale(), c.timeScale) << c.name;
        t.engine().time().SetTimeScale(1.0f);  // the passing scenes run on frames of game time
        t.Step(4);
        EXPECT_EQ(t.engine().scenes().Current(), c.ends) << c.name;
        for (const auto& [key, value] : c.ints)
            EXPECT_EQ(prefs.GetInt(key), value) << c.name << ": " << key;
        for (const char* key : c.gone) EXPECT_EQ(prefs.GetString(key), "") << c.name << ": " << key;
        for (const char* key : c.kept) EXPECT_NE(prefs.GetString(key), "") << c.name << ": " << key;
        const bool loggedOut = std::string(c.name) == "logout";
        EXPECT_EQ(t.engine().credentials().Get("sessioncookie").empty(), loggedOut) << c.name;
    }
}

TEST(SceneControllerTest, AFreshLevelStartsANewRunAndAPlainOneContinues) {
    for (const bool fresh : {true, false}) {
        testing_support::TestEngine t;
        game::RegisterScenes(t.engine().scenes());
        t.prefs().SetString("logintype", "guest");
        t.prefs().SetInt("tutorial2", 1);
        t.prefs().SetInt("Revival", 2);
        t.prefs().SetInt("score", 300);
        ASSERT_TRUE(t.engine().Start("menu"));
        t.Step();
        SceneController* scenes = t.world().FindOfType<SceneController>();
        ASSERT_NE(scenes, nullptr);
        fresh ? scenes->OnFreshLevel2Button() : scenes->OnLevel2Button();
        t.Step(2);
        game::GameManager* run = game::GameManager::Instance(t.engine());
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->isGameRevival, !fresh);
        EXPECT_EQ(run->score, fresh ? 0.0f : 300.0f);
    }
}

TEST(SceneControllerTest, AButtonForASceneTheGameLacksIsRefusedWithALogLine) {
    testing_support::TestEngine t;
    game::RegisterScenes(t.engine().scenes());
    t.prefs().SetString("logintype", "user");
    ASSERT_TRUE(t.engine().Start("menu"));
    t.Step();
    SceneController* scenes = t.world().FindOfType<SceneController>();
    ASSERT_NE(scenes, nullptr);
    scenes->OnLeaderboardButton();
    t.Step(2);
    if (t.engine().scenes().Has("leaderboard")) {
        EXPECT_EQ(t.engine().scenes().Current(), "leaderboard");
    } else {
        EXPECT_EQ(t.engine().scenes().Current(), "menu") << "the menu stays";
        EXPECT_FALSE(t.captured().Warnings().empty());
    }
}

}  // namespace
