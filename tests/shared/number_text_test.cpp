// Numbers in the player's language: decimal sign and per cent sign, and the labels that use them.

#include "shared/number_text.h"

#include <gtest/gtest.h>

#include "frontend/radial_widgets.h"
#include "platform/ui.h"
#include "shared/pref_keys.h"
#include "support/test_engine.h"

namespace {

namespace nt = game::numbertext;

constexpr const char* kNbsp = "\xC2\xA0";

std::string Spaced(const std::string& a, const std::string& b) {
    return a + kNbsp + b;
}

TEST(NumberText, EachLanguageWritesItsOwnDecimalsAndPercentSign) {
    struct Case {
        const char* code;
        const char* number;
        std::string decimal;
        std::string percent;
    };
    const Case cases[] = {
        {"gc_EN", "25.80", "25.80", "25.80%"},
        {"gc_DE", "25.80", "25,80", Spaced("25,80", "%")},
        {"gc_HR", "25.80", "25,80", Spaced("25,80", "%")},
        {"gc_ES", "25.80", "25,80", Spaced("25,80", "%")},
        {"gc_BAQ", "25.80", "25,80", Spaced("%", "25,80")},
        {"gc_DE", "63", "63", Spaced("63", "%")},
        {"gc_BAQ", "63", "63", Spaced("%", "63")},
        {"gc_EN", "63", "63", "63%"},
        {"gc_HR", "-3.5", "-3,5", Spaced("-3,5", "%")},
        {"gc_BAQ", "0.00", "0,00", Spaced("%", "0,00")},
        {"gc_ES", "100.00", "100,00", Spaced("100,00", "%")},
        // Codes that are not one of the five read as English, as the content files do.
        {"", "25.80", "25.80", "25.80%"},
        {"null", "1.5", "1.5", "1.5%"},
        {"gc_de", "1.5", "1.5", "1.5%"},
        {"DE", "1.5", "1.5", "1.5%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.number);
        const nt::Style style = nt::ForLanguage(c.code);
        EXPECT_EQ(nt::Decimal(c.number, style), c.decimal);
        EXPECT_EQ(nt::Percent(c.number, style), c.percent);
    }
}

TEST(NumberText, TheLoadingRingsFollowThePlayersLanguage) {
    struct Case {
        const char* code;
        std::string fill;      // RadialFill at half
        std::string progress;  // RadialProgress after one second at 25 per cent a second
    };
    const Case cases[] = {
        {"gc_EN", "50.00%", "25%"},
        {"gc_DE", Spaced("50,00", "%"), Spaced("25", "%")},
        {"gc_BAQ", Spaced("%", "50,00"), Spaced("%", "25")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        testing_support::TestEngine t;
        t.prefs().SetString(game::prefkeys::kLanguage, c.code);
        game::RadialFill* fill = nullptr;
        game::RadialProgress* progress = nullptr;
        t.LoadScene("s", [&](engine::Engine& e) {
            engine::SceneObject& ring = e.world().Create("Ring");
            fill = &ring.Add<game::RadialFill>();
            fill->displayText = &e.world().Create("FillLabel").Add<engine::Label>();
            engine::SceneObject& bar = e.world().Create("Bar");
            progress = &bar.Add<game::RadialProgress>();
            progress->speed = 25.0f;
            progress->ProgressIndicator = &e.world().Create("ProgressLabel").Add<engine::Label>();
        });
        t.Step(4, 0.25f);
        fill->SetCurrentValue(1.0f);
        EXPECT_EQ(fill->displayText->text, c.fill);
        EXPECT_EQ(progress->ProgressIndicator->text, c.progress);
    }
}

}  // namespace
