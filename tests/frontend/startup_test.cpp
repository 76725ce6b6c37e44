// The start-up routine: a stored language passes straight on, a first launch waits for the choice,
// and a stored language whose table cannot be loaded offers the choice again instead of waiting.

#include "frontend/startup_manager.h"

#include <gtest/gtest.h>

#include "localisation/localisation_manager.h"
#include "support/test_engine.h"

namespace {

using game::localisationManager;
using game::StartupManager;

class StartupTest : public ::testing::Test {
protected:
    void Boot() {
        t.engine().scenes().Register("login",
                                     [](engine::Engine& e) { e.world().Create("LoginScreen"); });
        t.LoadScene("languageSelect", [this](engine::Engine& e) {
            manager = &e.world().Create("L").Add<localisationManager>();
            panel = &e.world().Create("LanguagePanel");
            panel->SetActive(false);
            loading = &e.world().Create("Loading");
            auto& s = e.world().Create("Startup").Add<StartupManager>();
            s.langSelect = panel;
            s.loadingPrep = loading;
        });
    }
    testing_support::TestEngine t{{.contentDir = TEST_FIXTURES_DIR "/localisation"}};
    // Safe references: the panel and the loading screen go with the scene change to login.
    engine::Ref<localisationManager> manager;
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::SceneObject> loading;
};

TEST_F(StartupTest, FirstLaunchShowsTheChoiceAndTheChoiceOpensLogin) {
    Boot();
    t.Step();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(loading->ActiveSelf());
    t.Step(5);
    EXPECT_EQ(t.engine().scenes().Current(), "languageSelect");
    manager->LoadLocalizedText("gc_DE");
    t.Step();
    EXPECT_EQ(t.engine().scenes().Current(), "login");
    EXPECT_EQ(t.prefs().GetString("language"), "gc_DE");
    EXPECT_TRUE(localisationManager::instance(t.engine()))
        << "the manager survives the scene change";
}

TEST_F(StartupTest, AStoredLanguagePassesStraightOnInTheFirstFrame) {
    t.prefs().SetString("language", "gc_EN");
    Boot();
    t.Step();
    EXPECT_EQ(t.engine().scenes().Current(), "login");
    EXPECT_TRUE(panel.IsGone()) << "the choice went with the scene it belongs to";
}

TEST_F(StartupTest, AStoredLanguageThatCannotLoadOffersTheChoiceAgain) {
    t.prefs().SetString("language", "gc_HR");  // its fixture repeats a key
    Boot();
    t.Step(3);
    EXPECT_EQ(t.engine().scenes().Current(), "languageSelect");
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_EQ(t.captured().Warnings().size(), 1u);
    manager->LoadLocalizedText("gc_EN");
    t.Step();
    EXPECT_EQ(t.engine().scenes().Current(), "login");
}

}  // namespace
