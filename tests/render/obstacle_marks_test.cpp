// Obstacles told apart without colour, as drawn: with the access page's marks on (the world tests
// check every obstacle carries them), the white symbols stay in strong contrast with their dark
// plates as a pupil with protanopia, deuteranopia or tritanopia sees the frame (the frame is put
// through each simulation). With RENDER_TEST_OUTPUT=<folder> the frames
// and their simulations are saved for a person to look at.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "frontend/scene_controller.h"
#include "platform/core.h"
#include "platform/render.h"
#include "render/render_fixture.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace render_test {
namespace {

using engine::SceneObject;
using Matrix = std::array<std::array<float, 3>, 3>;

struct Simulation {
    const char* name;
    Matrix m;  // on linear RGB, full severity
};

// The full-severity matrices of the physiologically based model of colour vision deficiency
// (Machado, Oliveira and Fernandes, 2009).
constexpr Simulation kSimulations[] = {
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f},
       {0.114503f, 0.786281f, 0.099216f},
       {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f},
       {0.280085f, 0.672501f, 0.047413f},
       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f},
       {-0.078411f, 0.930809f, 0.147602f},
       {0.004733f, 0.691367f, 0.303900f}}}},
};

float ToLinear(std::uint8_t c) {
    const float v = c / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
std::uint8_t ToSrgb(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(s * 255.0f));
}

engine::Bitmap Simulate(const engine::Bitmap& in, const Matrix& m) {
    engine::Bitmap out = in;
    for (size_t i = 0; i + 3 < in.rgba.size(); i += 4) {
        const float r = ToLinear(in.rgba[i]), g = ToLinear(in.rgba[i + 1]),
                    b = ToLinear(in.rgba[i + 2]);
        for (int k = 0; k < 3; ++k)
            out.rgba[i + static_cast<size_t>(k)] = ToSrgb(m[k][0] * r + m[k][1] * g + m[k][2] * b);
    }
    return out;
}

// Relative luminance of an sRGB colour.
float Luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0.2126f * ToLinear(r) + 0.7152f * ToLinear(g) + 0.0722f * ToLinear(b);
}

class ObstacleMarks : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.error().empty()) << t.error();
        renderer = t.engine().module<engine::Renderer>();
        game::RegisterScenes(t.engine().scenes());
    }
    // The level running a little way, as drawn.
    Frame Run(bool marks) {
        t.prefs().SetInt("accessObstacleMarks", marks ? 1 : 0);
        t.prefs().SetInt("tutorial" + std::to_string(GetParam()), 1);
        t.prefs().SetInt("Revival", 0);
        EXPECT_TRUE(t.engine().Start(game::scenes::LevelScene(GetParam())));
        t.Step(20, 1.0f / 60.0f);
        game::GameManager* run = game::GameManager::Instance(t.engine());
        EXPECT_NE(run, nullptr);
        if (run) run->StartButton = true;
        // On until an obstacle stands close ahead of the hero (the run starts on open track).
        SceneObject* hero = t.world().FindWithTag("Player");
        auto close = [&] {
            if (!hero) return true;
            const float z = hero->transform.Position().z;
            for (SceneObject* o : t.world().FindAllWithTag("Obstacle")) {
                if (!o->ActiveInHierarchy()) continue;
                const float ahead = o->transform.Position().z - z;
                if (ahead > 7.0f && ahead < 14.0f) return true;
            }
            return false;
        };
        for (int i = 0; i < 60 * 30 && !close(); ++i) t.Step(1, 1.0f / 60.0f);
        EXPECT_TRUE(close()) << "an obstacle ahead";
        return DrawAndKeep(*renderer,
                           "level" + std::to_string(GetParam()) + (marks ? "-marks" : "-plain"));
    }
    testing_support::TestEngine t{WindowOptions(1280, 720)};
    engine::Renderer* renderer = nullptr;
};

TEST_P(ObstacleMarks, TheMarksShowAndKeepTheirContrastInEverySimulatedColourVision) {
    // The marks' near-black, as lit and fogged in the scene.
    const auto isDark = [](Rgb c) { return c.r < 48 && c.g < 48 && c.b < 56; };
    const Frame marked = Run(true);
    int darkPixels = 0;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x) darkPixels += isDark(marked.At(x, y));
    EXPECT_GT(darkPixels, 0) << "outlines and plates are drawn on the obstacles ahead";

    for (const Simulation& s : kSimulations) {
        SCOPED_TRACE(s.name);
        const engine::Bitmap seen = Simulate(marked.bitmap, s.m);
        if (const char* dir = std::getenv("RENDER_TEST_OUTPUT")) {
            std::filesystem::create_directories(dir);
            engine::SavePng(seen,
                            std::filesystem::path(dir) / ("level" + std::to_string(GetParam()) +
                                                          "-marks-" + s.name + ".png"),
                            t.engine().log());
        }
        // The brightest and darkest of what the marks are drawn in, as this eye sees them.
        float light = 0.0f, shade = 1.0f;
        int marks = 0;
        for (size_t i = 0; i + 3 < seen.rgba.size(); i += 4) {
            const Rgb before{marked.bitmap.rgba[i], marked.bitmap.rgba[i + 1],
                             marked.bitmap.rgba[i + 2]};
            const float l = Luminance(seen.rgba[i], seen.rgba[i + 1], seen.rgba[i + 2]);
            if (isDark(before)) {
                shade = std::min(shade, l);
                ++marks;
            }
            if (before.r > 235 && before.g > 235 && before.b > 235) light = std::max(light, l);
        }
        ASSERT_GT(marks, 0);
        // The symbol on its plate: at least the 7:1 of body text at the strictest level.
        EXPECT_GE((light + 0.05f) / (shade + 0.05f), 7.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ObstacleMarks, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace render_test
