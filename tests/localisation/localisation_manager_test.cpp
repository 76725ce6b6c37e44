// Language tables: lookups, reloading, and tables that cannot be used.

#include "localisation/localisation_manager.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

using game::localisationManager;

// Gives each test its own engine, reading the fixture tables, and one manager on the object "L".
// No table is loaded in the set-up, so every test starts from a manager that is not ready and from
// preferences without a language.
class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.LoadScene("s", [this](engine::Engine& e) {
            manager = &e.world().Create("L").Add<localisationManager>();
        });
    }
    testing_support::TestEngine t{{.contentDir = TEST_FIXTURES_DIR "/localisation"}};
    localisationManager* manager = nullptr;
};

TEST_F(LocalisationTest, LookupsAreExactAndMissingKeysSaySo) {
    EXPECT_FALSE(manager->GetIsReady());
    manager->LoadLocalizedText("gc_EN");
    EXPECT_TRUE(manager->GetIsReady());
    EXPECT_EQ(manager->GetLocalizedValue("menu.play"), "Play");
    EXPECT_EQ(manager->GetLocalizedValue("Menu.Play"), "PLAY")
        << "keys differing in case are different keys";
    EXPECT_EQ(manager->GetLocalizedValue("MENU.PLAY"), "Localized text not found");
    // A key whose text is empty counts as found: it gives the empty text, not the message for a
    // missing key.
    EXPECT_EQ(manager->GetLocalizedValue("empty"), "");
    EXPECT_EQ(manager->GetLocalizedValue(" menu.play"), "Localized text not found");
    EXPECT_EQ(t.prefs().GetString("language"), "gc_EN");
}

TEST_F(LocalisationTest, ASecondLoadReplacesTheTableAndStoresTheNewCode) {
    manager->LoadLocalizedText("gc_EN");
    manager->LoadLocalizedText("gc_DE");
    EXPECT_EQ(manager->GetLocalizedValue("menu.play"), "Spielen");
    // The second load replaces the table instead of merging into it, so a key that only the
    // English table has is gone.
    EXPECT_EQ(manager->GetLocalizedValue("only.en"), "Localized text not found");
    EXPECT_EQ(t.prefs().GetString("language"), "gc_DE");
    EXPECT_TRUE(manager->isReady);
}

// Covers a missing file, broken JSON and a repeated key, first with no table loaded and then on
// top of a good one. A refusal must leave the readiness, the texts and the stored code as they
// were.
TEST_F(LocalisationTest, UnusableTablesAreRefusedWithOneLineAndChangeNothing) {
    struct Case {
        const char* code;
        const char* why;
    };
    const Case cases[] = {
        {"gc_ES", "does not exist"}, {"gc_BAQ", "not valid JSON"}, {"gc_HR", "is repeated"}};
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of one below belongs to this load alone.
        t.captured().Clear();
        manager->LoadLocalizedText(c.code);
        EXPECT_FALSE(manager->isReady) << c.code;
        EXPECT_TRUE(manager->LastLoadFailed());
        ASSERT_EQ(t.captured().Warnings().size(), 1u) << c.code;
        EXPECT_NE(t.captured().Warnings()[0].find(std::string("Localisation/") + c.code),
                  std::string::npos);
        EXPECT_NE(t.captured().Warnings()[0].find(c.why), std::string::npos)
            << t.captured().Warnings()[0];
        // Holds through all three cases because only a successful load stores the code, and none
        // has happened yet in this test.
        EXPECT_FALSE(t.prefs().HasKey("language"));
    }
    // A good table loaded earlier stays when a later one is refused.
    manager->LoadLocalizedText("gc_DE");
    // Refused for its repeated key, yet isReady stays true: it tells that a usable table is
    // present, not that the latest load worked.
    manager->LoadLocalizedText("gc_HR");
    EXPECT_TRUE(manager->isReady);
    EXPECT_EQ(manager->GetLocalizedValue("menu.play"), "Spielen");
    EXPECT_EQ(t.prefs().GetString("language"), "gc_DE");
}

// The manager is kept across scene changes, so a scene that brings its own would end up with two.
// The later one goes, together with its object, as long as the first exists.
TEST_F(LocalisationTest, TheFirstManagerStaysAndLaterOnesRemoveThemselves) {
    EXPECT_EQ(localisationManager::instance(t.engine()), manager);
    EXPECT_TRUE(manager->owner().IsKeptAcrossScenes());
    t.engine().scenes().Register(
        "next", [](engine::Engine& e) { e.world().Create("L2").Add<localisationManager>(); });
    t.engine().scenes().Load("next");
    t.Step();
    EXPECT_EQ(localisationManager::instance(t.engine()), manager);
    EXPECT_EQ(t.world().FindByName("L2"), nullptr);
    EXPECT_NE(t.world().FindByName("L"), nullptr);
    // Once discarded, the next scene's manager takes its place.
    t.world().Destroy(manager->owner());
    // Runs the same scene builder again. With no earlier manager left, the new "L2" stays this
    // time. The fixture's manager pointer is no longer valid here, so the checks go through
    // instance().
    t.engine().scenes().Load("next");
    t.Step();
    ASSERT_TRUE(localisationManager::instance(t.engine()));
    EXPECT_EQ(localisationManager::instance(t.engine())->owner().name, "L2");
}

}  // namespace
