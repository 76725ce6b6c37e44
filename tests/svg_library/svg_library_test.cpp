// The SVG library is loaded only when a picture must really be read or drawn: a launch that finds
// the menu's and a lesson's pictures in the picture cache never maps it, and without it on the
// device the game still runs. The in-process check needs a process that has not loaded the library
// yet, so this program holds nothing that draws an SVG before it, and the launch that fills the
// cache runs in a child process.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render.h"
#include "platform/scoped_env.h"
#include "platform/ui.h"
#include "render/render_fixture.h"
#include "scenes/scenes.h"
#include "support/game_run.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using engine::Bitmap;
using engine::Picture;

constexpr const char* kSlide = "Images/level1/EN/floating_ice";
constexpr int kSlideWidth = 400, kSlideHeight = 300;

// The file behind a library this process has mapped whose path holds `name`; empty when none.
std::string MappedFile(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.find(name, path) != std::string::npos)
            return line.substr(path);
    }
    return {};
}

bool SvgLibraryMapped() {
    return !MappedFile("/librsvg-2.so").empty() || !MappedFile("/libcairo.so").empty();
}

// What a launch drew: the menu's frame and a lesson slide.
struct Launch {
    Bitmap menu;
    Bitmap slide;
    std::string error;
};

// A launch of the menu in a hidden window on `cacheDir`, and a lesson slide drawn at one size.
Launch DrawLaunch(const fs::path& cacheDir) {
    testing_support::TestEngineOptions options = render_test::WindowOptions(960, 540);
    options.cacheDir = cacheDir;
    testing_support::TestEngine t(options);
    Launch l;
    if (!t.error().empty()) {
        l.error = t.error();
        return l;
    }
    game::RegisterScenes(t.engine().scenes());
    t.prefs().SetString("language", "gc_EN");
    t.prefs().SetString("logintype", "guest");
    if (!t.engine().Start("menu")) {
        l.error = "the menu did not start";
        return l;
    }
    t.Step(30, 1.0f / 60.0f);
    engine::Renderer* renderer = t.engine().module<engine::Renderer>();
    renderer->Render();
    if (!renderer->ReadFrame(l.menu)) l.error = "the frame could not be read";
    if (auto slide = Picture::Load(t.engine(), kSlide)->Render(kSlideWidth, kSlideHeight))
        l.slide = *slide;
    else
        l.error = "the slide was not drawn";
    return l;
}

void WriteBitmap(std::ofstream& out, const Bitmap& b) {
    const std::int32_t size[2] = {b.width, b.height};
    out.write(reinterpret_cast<const char*>(size), sizeof size);
    out.write(reinterpret_cast<const char*>(b.rgba.data()),
              static_cast<std::streamsize>(b.rgba.size()));
}

Bitmap ReadBitmap(std::ifstream& in) {
    Bitmap b;
    std::int32_t size[2] = {0, 0};
    in.read(reinterpret_cast<char*>(size), sizeof size);
    b.width = size[0];
    b.height = size[1];
    b.rgba.resize(static_cast<size_t>(b.width > 0 ? b.width : 0) * (b.height > 0 ? b.height : 0) *
                  4);
    in.read(reinterpret_cast<char*>(b.rgba.data()), static_cast<std::streamsize>(b.rgba.size()));
    return b;
}

// The first launch, in a child process so that this one keeps the library unloaded; its pixels
// come back through `pixels`.
Launch FirstLaunchElsewhere(const fs::path& cacheDir, const fs::path& pixels) {
    Launch l;
    const pid_t child = fork();
    if (child < 0) {
        l.error = "no child process";
        return l;
    }
    if (child == 0) {
        const Launch first = DrawLaunch(cacheDir);
        std::ofstream out(pixels, std::ios::binary);
        WriteBitmap(out, first.menu);
        WriteBitmap(out, first.slide);
        out.close();
        _exit(first.error.empty() && out ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        l.error = "the first launch failed";
        return l;
    }
    std::ifstream in(pixels, std::ios::binary);
    l.menu = ReadBitmap(in);
    l.slide = ReadBitmap(in);
    return l;
}

TEST(SvgLibraryTest, AWarmLaunchDrawsTheMenuAndASlideWithoutLoadingIt) {
    ASSERT_FALSE(SvgLibraryMapped())
        << "something in this program loaded the SVG library before this test";
    testing_support::TempDir dir;
    const fs::path cacheDir = dir.path() / "cache";
    const Launch first = FirstLaunchElsewhere(cacheDir, dir.path() / "first.pixels");
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_GT(first.menu.width, 0);
    ASSERT_EQ(first.slide.width, kSlideWidth);

    const Launch warm = DrawLaunch(cacheDir);
    ASSERT_TRUE(warm.error.empty()) << warm.error;
    EXPECT_EQ(Picture::DocumentsRead(), 0);
    EXPECT_FALSE(Picture::SvgLibraryLoaded());
    EXPECT_FALSE(SvgLibraryMapped()) << MappedFile("/librsvg") << MappedFile("/libcairo");
    EXPECT_TRUE(warm.menu.rgba == first.menu.rgba) << "the menu as the first launch drew it";
    EXPECT_TRUE(warm.slide.rgba == first.slide.rgba) << "the slide as the first launch drew it";

    // Loaded late, the library draws what the first launch drew.
    const fs::path slideFile = fs::path(GAME_SOURCE_CONTENT_DIR) / (std::string(kSlide) + ".svg");
    auto fresh = Picture::LoadFile(slideFile.string());
    fresh->KeepRastersIn(nullptr);
    const auto drawn = fresh->Render(kSlideWidth, kSlideHeight);
    EXPECT_TRUE(Picture::SvgLibraryLoaded());
    EXPECT_TRUE(SvgLibraryMapped());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(fresh->RasterCount(), 1);
    EXPECT_TRUE(drawn->rgba == first.slide.rgba);
}

// The game with a broken SVG library put ahead of the system's: a launch whose pictures are kept
// draws them all the same and says nothing; one that must draw them runs on, says once what is
// wrong and shows what it can.
TEST(SvgLibraryTest, WithoutAWorkingLibraryTheGameRunsOnAndSaysSoOnce) {
    testing_support::TempDir dir;
    const fs::path maths = MappedFile("/libm.so.6");
    ASSERT_FALSE(maths.empty());
    const fs::path broken = dir.path() / "broken";
    fs::create_directories(broken);
    const fs::path fake = broken / "librsvg-2.so.2";
    const engine::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    const engine::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    auto launch = [&](const fs::path& data, const fs::path& screenshot, bool brokenLibrary) {
        std::optional<engine::ScopedEnv> path;
        if (brokenLibrary) path.emplace("LD_LIBRARY_PATH", broken.string());
        return testing_support::RunGame("--scene menu --frames 20 --size 640x360 --data-dir " +
                                        data.string() + " --screenshot " + screenshot.string());
    };
    auto bytes = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // A cache filled with the working library, then a launch on it with the damaged one.
    const fs::path warm = dir.path() / "warm";
    ASSERT_EQ(launch(warm, dir.path() / "cold.png", false).exitCode, 0);
    fs::copy_file(maths, fake);
    fs::resize_file(fake, 200);
    const testing_support::GameRun kept = launch(warm, dir.path() / "warm.png", true);
    ASSERT_EQ(kept.exitCode, 0) << kept.output;
    EXPECT_EQ(kept.output.find("SVG"), std::string::npos) << kept.output;
    EXPECT_EQ(kept.output.find("Picture could not be read"), std::string::npos) << kept.output;
    EXPECT_TRUE(bytes(dir.path() / "warm.png") == bytes(dir.path() / "cold.png"))
        << "the same menu from the cache alone";

    const struct Case {
        const char* what;
        bool damaged;  // else a whole library, but not this one
        const char* says;
    } cases[] = {
        {"a damaged file", true, "The SVG library librsvg-2.so.2 cannot be loaded ("},
        {"another library", false,
         "The SVG library librsvg-2.so.2 is too old (it lacks rsvg_handle_new_from_data)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(fake);
        fs::copy_file(maths, fake);
        if (c.damaged) fs::resize_file(fake, 200);
        const fs::path data = dir.path() / (std::string("cold-") + (c.damaged ? "a" : "b"));
        const testing_support::GameRun cold = launch(data, dir.path() / "broken.png", true);
        EXPECT_EQ(cold.exitCode, 0) << cold.output;
        size_t count = 0;
        for (size_t at = cold.output.find("The SVG library"); at != std::string::npos;
             at = cold.output.find("The SVG library", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << cold.output;
        EXPECT_NE(cold.output.find(c.says), std::string::npos) << cold.output;
        EXPECT_TRUE(fs::exists(dir.path() / "broken.png"));
    }
}

}  // namespace
