// Text on the game's coloured surfaces stays legible: the text colour each fill gets reaches the
// contrast accessibility guidelines ask of large text (3:1), and of body text (4.5:1) on the
// level cards, whose subjects are set small.

#include <gtest/gtest.h>

#include <iterator>

#include "scenes/ui_kit.h"

namespace {

namespace pal = game::ui::palette;

TEST(PaletteTest, EveryFillGetsTheTextColourThatReadsOnIt) {
    EXPECT_NEAR(pal::Contrast(engine::Color::Hex(0x000000), engine::Color::Hex(0xffffff)), 21.0f,
                0.01f);
    EXPECT_EQ(pal::Contrast(pal::kInk, pal::kInk), 1.0f);
    // Paper on the beach's yellow reads at 1.8:1; ink is chosen.
    EXPECT_EQ(pal::TextOn(pal::kLevelColours[1]), pal::kInk);
    EXPECT_EQ(pal::TextOn(pal::kBlue), pal::kPaper);

    const engine::Color buttons[] = {pal::kGreen, pal::kBlue, pal::kOrange, pal::kRed, pal::kGold};
    for (const engine::Color fill : buttons)
        EXPECT_GE(pal::Contrast(pal::TextOn(fill), fill), 3.0f)
            << fill.r << " " << fill.g << " " << fill.b;
    // Coloured text on the paper cards: the coins and headings are large, the green lines not.
    EXPECT_GE(pal::Contrast(pal::kGoldOnPaper, pal::kPaper), 3.0f);
    EXPECT_GE(pal::Contrast(pal::kOrangeOnPaper, pal::kPaper), 3.0f);
    EXPECT_GE(pal::Contrast(pal::kGreenOnPaper, pal::kPaper), 4.5f);
    for (size_t i = 0; i < std::size(pal::kLevelColours); ++i) {
        const engine::Color card = pal::kLevelColours[i];
        EXPECT_GE(pal::Contrast(pal::TextOn(card), card), 4.5f) << "level " << i + 1;
    }
}

}  // namespace
