// Which graphics quality the game starts with, and what the settings toggle keeps.

#include "shared/graphics_quality.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/engine.h"
#include "shared/pref_keys.h"
#include "support/test_engine.h"

namespace {

using engine::GraphicsQuality;

// Checks how the starting quality is picked from three sources in falling rank: an explicit
// argument, the text kept in the preferences, and the renderer's name. The first test works
// through them on one preference store, so each block relies on what the block before left there.
// The second compares the settings of the low and high levels, then sends the three levels' names
// through the parser and back.
TEST(GraphicsQualityTest, TheFlagWinsThenTheStoredChoiceThenTheRenderer) {
    testing_support::TestEngine t;
    engine::PreferenceStore& prefs = t.engine().prefs();
    const char* const software = "llvmpipe (LLVM 15.0.6, 256 bits)";
    // This name holds "LLVM" as well, so a check for that word alone would take a real card for a
    // software renderer and start it on low.
    const char* const hardware = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)";
    EXPECT_EQ(game::StartQuality(std::nullopt, prefs, software), GraphicsQuality::kLow);
    EXPECT_EQ(game::StartQuality(std::nullopt, prefs, hardware), GraphicsQuality::kHigh);
    EXPECT_EQ(game::StartQuality(std::nullopt, prefs, "softpipe"), GraphicsQuality::kLow);

    // The choice is made through the engine but lands in the store `prefs` refers to, so the
    // software name that gave low above now gives medium.
    game::ChooseQuality(t.engine(), GraphicsQuality::kMedium);
    EXPECT_EQ(prefs.GetString(game::prefkeys::kGraphicsQuality), "medium");
    EXPECT_EQ(game::StartQuality(std::nullopt, prefs, software), GraphicsQuality::kMedium);
    EXPECT_EQ(game::CurrentQuality(t.engine()), GraphicsQuality::kMedium);
    EXPECT_EQ(game::StartQuality(GraphicsQuality::kHigh, prefs, software), GraphicsQuality::kHigh);

    // Written straight to the store, past ChooseQuality. The earlier "medium" is gone, so the
    // renderer's name decides again.
    prefs.SetString(game::prefkeys::kGraphicsQuality, "ultra");
    EXPECT_FALSE(game::StoredQuality(prefs)) << "a stored text that is no level counts as none";
    EXPECT_EQ(game::StartQuality(std::nullopt, prefs, software), GraphicsQuality::kLow);
}

TEST(GraphicsQualityTest, LevelsTradeFragmentWorkAndNamesGoBothWays) {
    const engine::RenderSettings low = engine::SettingsFor(GraphicsQuality::kLow);
    const engine::RenderSettings high = engine::SettingsFor(GraphicsQuality::kHigh);
    EXPECT_EQ(low.msaaSamples, 0);
    EXPECT_EQ(low.shadeMapSize, 0);
    EXPECT_LT(low.renderScale, 1.0f);
    EXPECT_GT(high.msaaSamples, 1);
    EXPECT_GT(high.shadeMapSize, 0);
    EXPECT_EQ(high.renderScale, 1.0f);
    for (const GraphicsQuality q :
         {GraphicsQuality::kLow, GraphicsQuality::kMedium, GraphicsQuality::kHigh}) {
        GraphicsQuality back = GraphicsQuality::kHigh;
        ASSERT_TRUE(engine::ParseQuality(engine::QualityName(q), back));
        EXPECT_EQ(back, q);
    }
    // A failed parse must leave its output alone; starting from medium, a stray write of high
    // would show.
    GraphicsQuality unchanged = GraphicsQuality::kMedium;
    EXPECT_FALSE(engine::ParseQuality("High", unchanged));
    EXPECT_EQ(unchanged, GraphicsQuality::kMedium);
}

}  // namespace
