// A level scene met as a pupil meets it: how the run looks from frame to frame on screens of any
// rate, and the faults a run must not show.

#include <gtest/gtest.h>

#include "platform/step_blend.h"
#include "scenes/level_fixture.h"

namespace {

class SmoothMotion : public LevelSceneTest, public ::testing::WithParamInterface<int> {};

// The physics runs in 0.02 s steps; a screen of 60, 75, 120 or 144 Hz has frames that hold no
// step or one at an odd moment. Drawn between the last two steps, hero and camera still move
// forward in every single frame.
TEST_P(SmoothMotion, HeroAndCameraAreDrawnFurtherOnInEveryFrameOfARun) {
    const float frame = 1.0f / static_cast<float>(GetParam());
    t.prefs().SetInt("tutorial1", 1);
    Start("arctic-level");
    Tap("TapToStart");
    GameManager* gm = GameManager::Instance;
    ASSERT_TRUE(gm->isGameStarted);
    const auto* hero = Find("Hero")->Get<engine::StepBlend>();
    const auto* camera = Find("MainCamera")->Get<engine::StepBlend>();
    ASSERT_TRUE(hero && camera);

    t.Step(1, frame);
    float heroZ = hero->DrawnPosition().z, cameraZ = camera->DrawnPosition().z;
    int frames = 0;
    for (; frames < GetParam() * 2 && !gm->IsDead; ++frames) {
        t.Step(1, frame);
        if (gm->IsDead) break;
        const float h = hero->DrawnPosition().z, c = camera->DrawnPosition().z;
        ASSERT_GT(h, heroZ) << "hero stands still in frame " << frames;
        ASSERT_GT(c, cameraZ) << "camera stands still in frame " << frames;
        // Drawing trails the rules by less than one step: never ahead, never a step behind.
        EXPECT_LE(h, Find("Hero")->transform.Position().z + 1e-4f);
        EXPECT_GT(h, Find("Hero")->transform.Position().z - 0.2f);
        heroZ = h;
        cameraZ = c;
    }
    EXPECT_GT(frames, GetParam()) << "a second of running at least";
}

INSTANTIATE_TEST_SUITE_P(ScreenRates, SmoothMotion, ::testing::Values(60, 75, 120, 144));

}  // namespace
