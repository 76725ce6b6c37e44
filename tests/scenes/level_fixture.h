// A level scene booted headless with sound, interface and animation, driven through its own
// interface as a finger would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/sound_manager.h"
#include "frontend/ui_controller.h"
#include "localisation/localisation_manager.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "support/test_engine.h"

namespace {

using engine::SceneObject;
using game::GameManager;

class LevelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.engine().input().SetScreenSize({1280, 720});
        game::RegisterScenes(t.engine().scenes());
    }
    void TearDown() override {}
    void Start(const char* scene) {
        ASSERT_TRUE(t.engine().Start(scene));
        t.Step();
    }
    void Step(int frames = 1) { t.Step(frames, 1.0f / 60.0f); }
    SceneObject* Find(const std::string& name) { return t.world().FindByName(name); }
    // Taps an object of the interface through the input path, as a finger would.
    void Tap(const std::string& name) {
        SceneObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        const engine::Vec2 at = o->Get<engine::RectTransform>()->ScreenRect().Center();
        t.engine().input().InjectTouch(1, engine::TouchPhase::kBegan, at);
        Step();
        t.engine().input().InjectTouch(1, engine::TouchPhase::kEnded, at);
        Step(2);
    }
    void RunUntil(const std::function<bool()>& done, int maxFrames, const char* what) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        ASSERT_TRUE(done()) << what;
    }

    testing_support::TestEngine t;
};

}  // namespace
