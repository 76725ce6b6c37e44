// Language tables: lookups, reloading, and tables that cannot be used.

#include "localisation/localisation_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_engine.h"

namespace {

using game::localisationManager;

// True when every multi-byte character of `text` is whole.
bool WholeCharacters(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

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

// A key far longer than any the game has is refused, and the warning shows only its beginning and
// its length: a broken table must not fill the log. A long key given twice is cut the same way.
TEST(LocalisationLongKeys, AKeyTooLongIsRefusedAndCutInTheWarning) {
    const testing_support::TempDir content;
    std::filesystem::create_directories(content.path() / "Localisation");
    const std::string huge = "menu." + std::string(15000, 'k');
    // 3-byte characters around the cut: it falls between characters, not inside one.
    std::string wide = "x";
    while (wide.size() < 300) wide += "\u20ac";
    const auto write = [&](const char* code, const std::string& items) {
        std::ofstream(content.path() / "Localisation" / (std::string(code) + ".json"))
            << "{\"items\": [" << items << "]}";
    };
    const std::string good = "{\"key\": \"menu.play\", \"value\": \"Play\"}";
    write("gc_EN", good + ", {\"key\": \"" + huge + "\", \"value\": \"x\"}");
    write("gc_DE", good + ", {\"key\": \"" + wide + "\", \"value\": \"x\"}");
    write("gc_ES", "{\"key\": \"" + huge.substr(0, 150) + "\", \"value\": \"a\"}, {\"key\": \"" +
                       huge.substr(0, 150) + "\", \"value\": \"b\"}");
    write("gc_HR", good + ", {\"key\": \"" + std::string(200, 'k') + "\", \"value\": \"x\"}");

    testing_support::TestEngine t{{.contentDir = content.path()}};
    localisationManager* manager = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        manager = &e.world().Create("L").Add<localisationManager>();
    });
    struct Case {
        const char* code;
        const char* why;
        std::size_t length;
    };
    const Case cases[] = {{"gc_EN", "is too long", huge.size()},
                          {"gc_DE", "is too long", wide.size()},
                          {"gc_ES", "is repeated", 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        t.captured().Clear();
        manager->LoadLocalizedText(c.code);
        EXPECT_FALSE(manager->isReady);
        ASSERT_EQ(t.captured().Warnings().size(), 1u);
        const std::string warning = t.captured().Warnings()[0];
        EXPECT_NE(warning.find(c.why), std::string::npos) << warning;
        EXPECT_NE(warning.find(std::to_string(c.length)), std::string::npos) << warning;
        EXPECT_LT(warning.size(), 200u) << warning;
        // Whatever is shown of the key is whole characters.
        EXPECT_TRUE(WholeCharacters(warning)) << warning;
    }
    // A key of the longest length allowed is an ordinary key.
    manager->LoadLocalizedText("gc_HR");
    EXPECT_TRUE(manager->isReady);
    EXPECT_EQ(manager->GetLocalizedValue(std::string(200, 'k')), "x");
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
