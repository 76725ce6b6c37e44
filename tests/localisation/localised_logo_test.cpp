// The logo follows the stored language; an unknown or missing code leaves it as designed. Labels
// take their text from the table once, when they start.

#include "localisation/localised_label.h"

#include <gtest/gtest.h>

#include "localisation/localisation_manager.h"
#include "platform/ui.h"
#include "support/test_engine.h"

namespace {

using engine::Picture;

// All pictures share the same 4 by 4 drawing; the name alone tells the test which one is shown.
std::shared_ptr<Picture> Named(const char* name) {
    return Picture::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>", name);
}

TEST(LocalisedLogoTest, EachCodePicksItsLogoAndOthersLeaveTheDesign) {
    struct Case {
        const char* stored;  // nullptr: no "language" at all
        const char* shown;
    };
    // The codes are matched exactly: "gc_BAQ" picks the picture named "bq", while "GC_DE" differs
    // only in case and already counts as unknown.
    const Case cases[] = {{"gc_EN", "en"},     {"gc_DE", "de"},    {"gc_HR", "hr"},
                          {"gc_BAQ", "bq"},    {"gc_ES", "es"},    {"gc_FR", "design"},
                          {"GC_DE", "design"}, {nullptr, "design"}};
    for (const Case& c : cases) {
        // A new engine for each case keeps an earlier code out of the preferences, so the nullptr
        // case really runs without the key.
        testing_support::TestEngine t;
        // Has to come before LoadScene: the check below runs without a Step, so the logo has
        // already been chosen when the load returns.
        if (c.stored) t.prefs().SetString("language", c.stored);
        engine::Image* image = nullptr;
        t.LoadScene("s", [&](engine::Engine& e) {
            engine::SceneObject& o = e.world().Create("Logo");
            image = &o.Add<engine::Image>(Named("design"));
            auto& logo = o.Add<game::localisedLogo>();
            logo.Logo = image;
            logo.enLogo = Named("en");
            logo.deLogo = Named("de");
            logo.hrLogo = Named("hr");
            logo.bqLogo = Named("bq");
            logo.esLogo = Named("es");
        });
        EXPECT_EQ(image->picture->name(), c.shown) << (c.stored ? c.stored : "(none)");
    }
}

TEST(LocalisedTextTest, LabelsTakeTheirTextOnceWhenTheyStart) {
    testing_support::TestEngine t{{.contentDir = TEST_FIXTURES_DIR "/localisation"}};
    engine::Label* known = nullptr;
    engine::Label* unknown = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        // The table is loaded before the labels exist, so it is ready when they start and look up
        // their keys.
        e.world().Create("L").Add<game::localisationManager>().LoadLocalizedText("gc_EN");
        engine::SceneObject& a = e.world().Create("A");
        known = &a.Add<engine::Label>();
        // The key is set after Add, so the lookup cannot happen on adding; it waits for the
        // component's start.
        a.Add<game::localisedText>().key = "menu.play";
        engine::SceneObject& b = e.world().Create("B");
        unknown = &b.Add<engine::Label>();
        b.Add<game::localisedText>().key = "no.such.key";
    });
    t.Step();
    EXPECT_EQ(known->text, "Play");
    EXPECT_EQ(unknown->text, "Localized text not found");
    // The German table has "Spielen" for this key, so a label that looked its text up again would
    // change in the next frame.
    game::localisationManager::instance(t.engine())->LoadLocalizedText("gc_DE");
    t.Step();
    EXPECT_EQ(known->text, "Play") << "set once; a later table does not change it";
}

}  // namespace
