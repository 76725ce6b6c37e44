// A real renderer in a hidden window (the offscreen SDL driver under ctest) on a headless test
// engine, and helpers that read the frame a person would see.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "challenge/answer_controller.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "support/test_engine.h"

namespace render_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline int Difference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A frame read back from the renderer; positions are pixels from the bottom-left corner.
class Frame {
public:
    engine::Bitmap bitmap;

    int width() const { return bitmap.width; }
    int height() const { return bitmap.height; }
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(bitmap.height - 1 - y) * bitmap.width + x) * 4;
        return {bitmap.rgba[i], bitmap.rgba[i + 1], bitmap.rgba[i + 2]};
    }
    // Mean colour of a rectangle.
    Rgb Mean(int x0, int y0, int w, int h) const {
        long r = 0, g = 0, b = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const Rgb c = At(x, y);
                r += c.r, g += c.g, b += c.b;
            }
        const long n = static_cast<long>(w) * h;
        return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }
    // Pixels of a rectangle within `tolerance` of `colour`.
    int CountNear(int x0, int y0, int w, int h, Rgb colour, int tolerance) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += Difference(At(x, y), colour) <= tolerance;
        return n;
    }
};

// A test engine whose renderer draws into a hidden window of `width` x `height` (no
// multisampling, so pixel counts are exact), the interface drawn on top. When no window can be
// opened the engine's error() says why.
inline testing_support::TestEngineOptions WindowOptions(int width, int height) {
    testing_support::TestEngineOptions options;
    engine::WindowSettings ws;
    ws.width = width;
    ws.height = height;
    ws.hidden = true;
    ws.vsync = false;
    options.window = ws;
    options.render.msaaSamples = 0;
    return options;
}

// Draws the present frame and reads it back; saves it as `name`.png when RENDER_TEST_OUTPUT names a
// folder, for a person to look at.
inline Frame DrawAndKeep(engine::Renderer& renderer, const std::string& name) {
    renderer.Render();
    Frame f;
    EXPECT_TRUE(renderer.ReadFrame(f.bitmap));
    if (const char* dir = std::getenv("RENDER_TEST_OUTPUT")) {
        std::filesystem::create_directories(dir);
        renderer.SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
    }
    return f;
}

// A finger's tap on the middle of an object of the interface, in frames of 1/60 s.
inline void TapOn(testing_support::TestEngine& t, engine::SceneObject* o) {
    ASSERT_NE(o, nullptr);
    const engine::Vec2 at = o->Get<engine::RectTransform>()->ScreenRect().Center();
    t.engine().input().InjectTouch(1, engine::TouchPhase::kBegan, at);
    t.Step(1, 1.0f / 60.0f);
    t.engine().input().InjectTouch(1, engine::TouchPhase::kEnded, at);
    t.Step(2, 1.0f / 60.0f);
}

// An answer button of the open challenge that gives a wrong answer, or null.
inline engine::SceneObject* WrongAnswerButton(engine::World& world) {
    engine::SceneObject* answers = world.FindByName("Answers");
    if (!answers) return nullptr;
    for (engine::SceneObject* b : answers->Children())
        if (b->ActiveInHierarchy() &&
            !b->Get<game::AnswerButtonBuilder>()->answer["value"].AsTruth())
            return b;
    return nullptr;
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        ASSERT_TRUE(test_.error().empty()) << test_.error();
        renderer_ = engine().module<engine::Renderer>();
        ASSERT_FALSE(renderer_->IsHeadless());
    }

    engine::Engine& engine() { return test_.engine(); }
    engine::World& world() { return test_.world(); }
    engine::Renderer& renderer() { return *renderer_; }

    void Load(const std::function<void(engine::Engine&)>& build) {
        test_.LoadScene("render-test", build);
    }

    // Runs one frame of the game, draws it and reads it back.
    Frame Draw() {
        test_.Step();
        renderer_->Render();
        Frame f;
        EXPECT_TRUE(renderer_->ReadFrame(f.bitmap));
        return f;
    }

    // Saves the frame when RENDER_TEST_OUTPUT names a folder, for a person to look at.
    void Keep(const std::string& name) {
        if (const char* dir = std::getenv("RENDER_TEST_OUTPUT")) {
            std::filesystem::create_directories(dir);
            renderer_->SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
        }
    }

    testing_support::TestEngine test_{WindowOptions(kWidth, kHeight)};
    engine::Renderer* renderer_ = nullptr;
};

}  // namespace render_test
