// The slide captions are drawn in the game's own font even on a device that has no fonts of its
// own: this program runs with a font configuration that names no font folder at all.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ui.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

// Before anything asks for a font: a configuration without the device's fonts.
const bool kBareFonts = [] {
    const fs::path file = fs::temp_directory_path() / "planet-runner-no-fonts.conf";
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    return true;
}();

TEST(SlideFont, CaptionsFindTheBundledFontOnADeviceWithoutIt) {
    ASSERT_TRUE(kBareFonts);
    EXPECT_EQ(engine::Picture::FontFileFor("DejaVu Sans", true), "")
        << "the device has no such font";

    testing_support::TestEngine t;
    auto slide = engine::Picture::Load(t.engine(), "Images/level1/EN/floating_ice");
    ASSERT_FALSE(slide->IsEmpty());
    const fs::path fonts = fs::path(GAME_SOURCE_CONTENT_DIR) / "fonts";
    EXPECT_EQ(fs::path(engine::Picture::FontFileFor("DejaVu Sans", true)),
              fonts / "DejaVuSans-Bold.ttf");
    EXPECT_EQ(fs::path(engine::Picture::FontFileFor("DejaVu Sans", false)),
              fonts / "DejaVuSans.ttf");

    // And the caption is drawn: ink in the caption band below the picture (960 x 640, band
    // from y 450).
    const auto bitmap = slide->Render(480, 320);
    ASSERT_TRUE(bitmap);
    int ink = 0;
    for (int y = 232; y < 312; ++y)
        for (int x = 20; x < 460; ++x) {
            const std::uint8_t* p = &bitmap->rgba[(static_cast<size_t>(y) * bitmap->width + x) * 4];
            ink += p[0] < 100 && p[1] < 100 && p[2] < 120;
        }
    EXPECT_GT(ink, 300);
}

}  // namespace
