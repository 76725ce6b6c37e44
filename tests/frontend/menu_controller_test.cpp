// The main menu's behaviour through the real "menu" scene: the entry by login type, the guests'
// unlocks by high score, the teacher's stored locks when the settings download fails, the sound
// toggles, the panels, "Continue" for a recorded run, and reading a settings download's body.

#include "frontend/menu_controller.h"

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "localisation/localisation_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "support/test_engine.h"

namespace {

using engine::SceneObject;
using game::MenuController;

// Opens the menu scene on `e` as the login scene would, after the test has set the preferences.
MenuController* OpenMenu(testing_support::TestEngine& e) {
    e.engine().input().SetScreenSize({1280, 720});
    // The scenes have to be registered before Start can find one by name.
    game::RegisterScenes(e.engine().scenes());
    // A null result means that the scene did not start or holds no menu controller; the tests
    // check for it before reading the menu.
    if (!e.engine().Start("menu")) return nullptr;
    // The first frame lets the menu apply the login type, the locks and the greeting that the
    // tests read.
    e.Step();
    return e.world().FindOfType<MenuController>();
}

class MenuControllerTest : public ::testing::Test {
protected:
    MenuController& Open() {
        MenuController* menu = OpenMenu(t);
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // A level counts as open when its button can be pressed and its lock text is hidden. Both are
    // read, so a change that updates one without the other fails here; the button's state is the
    // result.
    static bool Unlocked(const MenuController& m, int level) {
        const bool button = m.LevelButton(level)->interactable;
        const bool label = m.LockText(level)->owner().ActiveSelf();
        EXPECT_NE(button, label) << "level " << level << ": button and lock label disagree";
        return button;
    }
    // Serves the tests that work on one menu. The table tests create an engine for each case
    // instead, so that preferences set for one case do not reach the next.
    testing_support::TestEngine t;
};

TEST_F(MenuControllerTest, EntryByLoginType) {
    struct Case {
        const char* logintype;  // nullptr: never stored
        bool pupil;
        const char* greeting;  // after the first frame (no portal here: the download fails at once)
    };
    // Of these values only "guest" makes a guest; a missing or unknown login type is treated as a
    // pupil.
    const Case cases[] = {
        {nullptr, true, "No Internet Connection!"},
        {"user", true, "No Internet Connection!"},
        {"something else", true, "No Internet Connection!"},
        {"guest", false, "Ready to Save the World!"},
    };
    for (const Case& c : cases) {
        testing_support::TestEngine e;
        // For the null case the key stays unwritten, which tests the menu's default and not an
        // empty value.
        if (c.logintype) e.prefs().SetString("logintype", c.logintype);
        const MenuController* m = OpenMenu(e);
        ASSERT_NE(m, nullptr);
        const char* name = c.logintype ? c.logintype : "(missing)";
        EXPECT_EQ(m->leaderboardBtn->ActiveSelf(), c.pupil) << name;
        EXPECT_TRUE(m->settingsBtn->ActiveSelf()) << name;
        // The two buffers appear exactly when the leaderboard button does not.
        EXPECT_EQ(m->buffer1->ActiveSelf(), !c.pupil) << name;
        EXPECT_EQ(m->buffer2->ActiveSelf(), !c.pupil) << name;
        EXPECT_EQ(m->greetingMessage->text, c.greeting) << name;
        // A download was tried (and its failure logged) exactly for a pupil.
        EXPECT_EQ(e.captured().Warnings().size() > 0, c.pupil) << name;
    }
}

TEST_F(MenuControllerTest, GuestsUnlockByTheHighScoreOfTheLevelBefore) {
    struct Case {
        int arctic, beach, city;  // HighScore1..3
        bool unlocked[4];
    };
    // HighScore1 to 3 open levels 2 to 4, and level 1 needs no score. The limits are strict: 500
    // keeps level 2 locked and 501 opens it; 600 and 601 do the same for level 3, 800 and 801 for
    // level 4.
    const Case cases[] = {
        {0, 0, 0, {true, false, false, false}},
        {500, 0, 0, {true, false, false, false}},
        {501, 0, 0, {true, true, false, false}},
        {0, 600, 0, {true, false, false, false}},
        // Each test stands alone: a beach score opens the city with the beach still locked.
        {0, 601, 0, {true, false, true, false}},
        {0, 0, 800, {true, false, false, false}},
        {0, 0, 801, {true, false, false, true}},
        {9000, 9000, 9000, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        testing_support::TestEngine e;
        e.prefs().SetString("logintype", "guest");
        // Fixes the language, since the lock text is searched for the German name "Arktis" below.
        e.prefs().SetString("language", "gc_DE");
        e.prefs().SetInt("HighScore1", c.arctic);
        e.prefs().SetInt("HighScore2", c.beach);
        e.prefs().SetInt("HighScore3", c.city);
        const MenuController* m = OpenMenu(e);
        ASSERT_NE(m, nullptr);
        for (int level = 1; level <= 4; ++level)
            EXPECT_EQ(Unlocked(*m, level), c.unlocked[level - 1])
                << "level " << level << " with " << c.arctic << "/" << c.beach << "/" << c.city;
        // Each lock says, in the player's language, what opens it.
        EXPECT_NE(m->LockText(2)->text.find("500"), std::string::npos) << m->LockText(2)->text;
        // Checked in every case, so the text has to be filled in even when the level is open and
        // its label is switched off.
        EXPECT_NE(m->LockText(2)->text.find("Arktis"), std::string::npos) << m->LockText(2)->text;
        EXPECT_NE(m->LockText(4)->text.find("800"), std::string::npos);
    }
}

TEST_F(MenuControllerTest, AFailedDownloadReappliesTheStoredLocks) {
    struct Case {
        const char* name;
        const char* settings;  // nullptr: no download ever stored
        int pplevel[8];
        bool unlocked[4];
    };
    // The stored locks count only when "settings" is exactly "true", and then only a value of
    // exactly 1 opens a level: {1, 2, -1, 1} opens levels 1 and 4.
    const Case cases[] = {
        // No stored settings: the scene's own state (a pupil starts with every level open).
        {"first download fails", nullptr, {0, 0, 0, 0, 0, 0, 0, 0}, {true, true, true, true}},
        {"settings not exactly true", "True", {0, 0, 0, 0, 0, 0, 0, 0}, {true, true, true, true}},
        {"stored locks", "true", {1, 0, 1, 0, 1, 1, 1, 1}, {true, false, true, false}},
        {"only 1 unlocks", "true", {1, 2, -1, 1, 0, 0, 0, 0}, {true, false, false, true}},
        {"levels 5..8 change nothing", "true", {1, 1, 1, 1, 0, 0, 0, 0}, {true, true, true, true}},
        {"level 1 can be locked too", "true", {0, 1, 1, 1, 1, 1, 1, 1}, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        testing_support::TestEngine e;
        e.prefs().SetString("logintype", "user");
        if (c.settings) e.prefs().SetString("settings", c.settings);
        // Written even when no settings are stored. Those zeros would lock all four levels if they
        // were applied, so the open levels in the first two cases show that they are ignored.
        // Index 0 goes to "pplevel1".
        for (int i = 0; i < 8; ++i)
            e.prefs().SetInt("pplevel" + std::to_string(i + 1), c.pplevel[i]);
        const MenuController* m = OpenMenu(e);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->greetingMessage->text, "No Internet Connection!") << c.name;
        for (int level = 1; level <= 4; ++level)
            EXPECT_EQ(Unlocked(*m, level), c.unlocked[level - 1]) << c.name << ", level " << level;
        // Nothing is stored by a failed download.
        EXPECT_EQ(e.prefs().GetString("settings"), c.settings ? c.settings : "") << c.name;
        // An empty string is what a key that was not stored reads as here.
        EXPECT_EQ(e.prefs().GetString("ppusername"), "") << c.name;
    }
}

TEST_F(MenuControllerTest, TogglesShowOnOnlyForAStoredOnAndStoreWhatThePlayerSets) {
    struct Case {
        int music, sound;
        bool musicOn, soundOn;
    };
    // 0 (never chosen) shows off although the sound manager plays; only values above 1 show on.
    const Case cases[] = {{0, 0, false, false}, {1, 1, false, false}, {2, 1, true, false},
                          {1, 2, false, true},  {2, 2, true, true},   {3, 0, true, false}};
    for (const Case& c : cases) {
        testing_support::TestEngine e;
        e.prefs().SetString("logintype", "guest");
        e.prefs().SetInt("music", c.music);
        e.prefs().SetInt("sound", c.sound);
        const MenuController* m = OpenMenu(e);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->MusicToggle->IsOn(), c.musicOn) << c.music;
        EXPECT_EQ(m->SoundToggle->IsOn(), c.soundOn) << c.sound;
    }

    // Neither switch has a stored value in this engine, so both toggles start out showing off.
    t.prefs().SetString("logintype", "guest");
    MenuController& m = Open();
    m.OnSettingsSelectButton();
    // Gives the settings panel time to slide in, as it would have before a player reaches the
    // toggles.
    t.Step(30);
    game::VornSoundManager* sound = game::VornSoundManager::instance(t.engine());
    ASSERT_NE(sound, nullptr);
    m.MusicToggle->Press();  // off -> on
    // On is stored as 2 and off as 1, which leaves 0 to mean that nothing was chosen.
    EXPECT_EQ(t.prefs().GetInt("music"), 2);
    EXPECT_TRUE(sound->musicFX);
    m.MusicToggle->Press();
    EXPECT_EQ(t.prefs().GetInt("music"), 1);
    EXPECT_FALSE(sound->musicFX);
    // The toggle starts off, so two presses go on and back off, and 1 is stored.
    m.SoundToggle->Press();
    m.SoundToggle->Press();
    EXPECT_EQ(t.prefs().GetInt("sound"), 1);
    EXPECT_FALSE(sound->soundFX);

    // Clearing puts the stored values back to 0 but does not touch the running sound manager, so
    // soundFX keeps the false from the last press.
    m.ClearSoundSettings();
    EXPECT_EQ(t.prefs().GetInt("music"), 0);
    EXPECT_EQ(t.prefs().GetInt("sound"), 0);
    EXPECT_FALSE(sound->soundFX) << "the switches stay as they are until the next start";
    EXPECT_FALSE(m.SoundToggle->IsOn());
}

TEST_F(MenuControllerTest, PanelsSlideOnShowAndHideAndEscapeClosesTheTopOne) {
    t.prefs().SetString("logintype", "guest");
    MenuController& m = Open();
    t.Step(30);
    EXPECT_TRUE(m.LevelAnim->IsInState("shown")) << "the level select is open on entry";
    // Pointers to members let one loop run the same checks on all four panels.
    struct Case {
        void (MenuController::*open)();
        void (MenuController::*close)();
        engine::Ref<engine::Animator> MenuController::*anim;
    };
    // The level select is already shown on entry, yet its Show count has to be 1 after it is
    // opened here. The state on entry must therefore not come from a counted Show.
    const Case cases[] = {
        {&MenuController::OnSettingsSelectButton, &MenuController::OnSettingsBackButton,
         &MenuController::SettingsAnim},
        {&MenuController::OnLanguageSelectButton, &MenuController::OnLanguageBackButton,
         &MenuController::LanguageAnim},
        {&MenuController::OnCreditsSelectButton, &MenuController::OnCreditsBackButton,
         &MenuController::CreditsAnim},
        {&MenuController::OnLevelSelectButton, &MenuController::OnLevelBackButton,
         &MenuController::LevelAnim},
    };
    for (const Case& c : cases) {
        engine::Animator& anim = *(m.*c.anim);
        (m.*c.open)();
        // The slide takes several frames; the state is read once it has had 30 to finish.
        t.Step(30);
        EXPECT_EQ(anim.TriggerCount("Show"), 1) << anim.owner().name;
        EXPECT_TRUE(anim.IsInState("shown")) << anim.owner().name;
        EXPECT_TRUE(anim.owner().ActiveSelf());
        (m.*c.close)();
        // The panel is switched off after its slide out, so the check has to wait for the
        // animation as well.
        t.Step(30);
        EXPECT_EQ(anim.TriggerCount("Hide"), 1) << anim.owner().name;
        EXPECT_FALSE(anim.owner().ActiveSelf()) << "a hidden panel is switched off";
    }
    // Escape: the credits over the level select close first, then the level select.
    m.OnLevelSelectButton();
    // Opened second, so the credits lie on top and must be the first to close.
    m.OnCreditsSelectButton();
    t.Step(30);
    t.engine().input().InjectKeyDown(engine::Key::kEscape);
    t.Step(30);
    EXPECT_TRUE(m.CreditsAnim->IsInState("hidden"));
    EXPECT_TRUE(m.LevelAnim->IsInState("shown"));
    // The key has to be released before the next key down can count as a new press.
    t.engine().input().InjectKeyUp(engine::Key::kEscape);
    t.engine().input().InjectKeyDown(engine::Key::kEscape);
    t.Step(30);
    EXPECT_TRUE(m.LevelAnim->IsInState("hidden"));
    EXPECT_FALSE(m.BackOnePanel()) << "nothing left to close";
}

TEST_F(MenuControllerTest, ARecordedRunOffersContinueOnItsLevelOnly) {
    struct Case {
        int revival, revivalLevel;
        int continueOn;  // 0: nowhere
    };
    // Any of the non-zero Revival values here offers Continue on the card that RevivalLevel names.
    // With Revival 0 there is no run to continue, and level 0 matches no card.
    const Case cases[] = {{0, 3, 0}, {2, 3, 3}, {1, 1, 1}, {2, 0, 0}};
    for (const Case& c : cases) {
        testing_support::TestEngine e;
        e.prefs().SetString("logintype", "user");
        e.prefs().SetInt("Revival", c.revival);
        e.prefs().SetInt("RevivalLevel", c.revivalLevel);
        ASSERT_NE(OpenMenu(e), nullptr);
        for (int level = 1; level <= 4; ++level) {
            SceneObject* card = e.world().FindByName("Level" + std::to_string(level));
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->FindChild("Continue") != nullptr, level == c.continueOn)
                << "Revival " << c.revival << " of level " << c.revivalLevel << ", card " << level;
            // A new run stays on offer on every card, with or without a recorded one.
            EXPECT_NE(card->FindChild("NewRun"), nullptr);
        }
    }
}

TEST_F(MenuControllerTest, ContinueKeepsTheRecordedRunAndNewRunStartsAfresh) {
    t.prefs().SetString("logintype", "user");
    t.prefs().SetInt("Revival", 2);
    t.prefs().SetInt("RevivalLevel", 3);
    Open();
    SceneObject* card = t.world().FindByName("Level3");
    ASSERT_NE(card, nullptr);
    card->FindChild("Continue")->Get<engine::Button>()->Press();
    // The scene change is checked after a frame has passed, not straight after the press.
    t.Step();
    EXPECT_EQ(t.engine().scenes().Current(), "city-level");
    EXPECT_EQ(t.prefs().GetInt("Revival"), 2);

    // Same engine and same preferences: Revival is still 2 from the first half, so the 0 at the
    // end can come only from NewRun.
    ASSERT_TRUE(t.engine().Start("menu"));
    t.Step();
    t.world().FindByName("Level3")->FindChild("NewRun")->Get<engine::Button>()->Press();
    t.Step();
    EXPECT_EQ(t.engine().scenes().Current(), "city-level");
    EXPECT_EQ(t.prefs().GetInt("Revival"), 0);
}

TEST(UserSettingsTest, ABodyIsReadOnlyWhenItIsAnObjectWithUsernameAndAvatar) {
    struct Case {
        const char* body;
        bool read;
    };
    // Both fields must be present and be strings. An empty avatar passes, while a number or null
    // is refused; so are an array around the object, a bare string, an empty body and an HTML
    // error page.
    const Case cases[] = {
        {R"({"status":1,"id":7,"username":"ana","name":"Ana","avatar":"fox","level1":true,"level3":false})",
         true},
        {R"({"username":"ana","avatar":""})", true},
        {R"([{"username":"ana","avatar":"fox"}])", false},
        {R"("ana")", false},
        {"", false},
        {"<html>Bad gateway</html>", false},
        {R"({"username":"ana"})", false},
        {R"({"avatar":"fox"})", false},
        {R"({"username":12,"avatar":"fox"})", false},
        {R"({"username":null,"avatar":"fox"})", false},
    };
    for (const Case& c : cases) {
        // A new object for each body, so that nothing read from an earlier one remains.
        game::UserSettings s;
        EXPECT_EQ(game::ReadUserSettings(c.body, s), c.read) << c.body;
    }
    game::UserSettings s;
    ASSERT_TRUE(game::ReadUserSettings(
        R"({"username":"ana","avatar":"fox","level1":true,"level2":false,"level3":true,"level8":true})",
        s));
    EXPECT_EQ(s.username, "ana");
    EXPECT_EQ(s.avatar, "fox");
    // The array counts from 0: "level1" goes to level[0] and "level8" to level[7]. The body leaves
    // out level 4, which is read back at index 3.
    EXPECT_TRUE(s.level[0]);
    EXPECT_FALSE(s.level[1]);
    EXPECT_TRUE(s.level[2]);
    EXPECT_FALSE(s.level[3]) << "a missing level reads false";
    EXPECT_TRUE(s.level[7]);
}

}  // namespace
