// A level scene met as a pupil meets it: how the run looks from frame to frame on screens of any
// rate, and the faults a run must not show.

#include <gtest/gtest.h>

#include "frontend/scene_controller.h"
#include "platform/step_blend.h"
#include "run/player_motor.h"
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
    GameManager* gm = GameManager::Instance(t.engine());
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

namespace {

class RunFaults : public LevelSceneTest {
protected:
    void PressKey(engine::Key k) {
        t.engine().input().InjectKeyDown(k);
        Step();
        t.engine().input().InjectKeyUp(k);
        Step();
    }
    game::PlayerMotor* Motor() { return Find("Hero")->Get<game::PlayerMotor>(); }
};

// The key that starts the run is a start press only: the hero sets off in the middle lane, on its
// feet, whichever key it was, and keys pressed while the tutorial is open do not steer it later.
TEST_F(RunFaults, TheKeyThatStartsTheRunDoesNotMoveTheHero) {
    using engine::Key;
    for (const Key k : {Key::kLeft, Key::kRight, Key::kDown, Key::kUp}) {
        SCOPED_TRACE(static_cast<int>(k));
        t.prefs().SetInt("tutorial1", 1);
        Start("arctic-level");
        PressKey(k);
        Step(30);
        GameManager* gm = GameManager::Instance(t.engine());
        ASSERT_TRUE(gm->isGameStarted);
        EXPECT_EQ(Motor()->desiredLane, 1);
        EXPECT_NEAR(Find("Hero")->transform.Position().x, 0.0f, 1e-3f);
        EXPECT_NEAR(Find("Hero")->transform.Position().y, 0.1f, 0.2f) << "no jump";
        EXPECT_FALSE(Find("Hero")->Get<engine::Animator>()->GetBool("Sliding")) << "no slide";
        // Once running, the keys steer.
        PressKey(Key::kRight);
        Step(5);
        EXPECT_EQ(Motor()->desiredLane, 2);
    }

    t.prefs().DeleteKey("tutorial1");
    Start("arctic-level");
    PressKey(Key::kRight);  // the tutorial is open: the press is a start request
    PressKey(Key::kRight);
    game::UIController::instance(t.engine())->HideTutorial();
    Step(30);
    ASSERT_TRUE(GameManager::Instance(t.engine())->isGameStarted);
    EXPECT_EQ(Motor()->desiredLane, 1) << "the tutorial's key presses do not steer the run";
}

// Presses made while a scene loads, or held from the scene that is gone, do not act in the new one.
TEST_F(RunFaults, InputFromBeforeASceneChangeDoesNotTapTheNewStartPanel) {
    t.prefs().SetInt("tutorial1", 1);
    Start("arctic-level");
    const engine::Vec2 middle{640, 360};
    // A finger already down when the level reloads, lifted in the new scene.
    t.engine().input().InjectTouch(7, engine::TouchPhase::kBegan, middle);
    Step();
    Find("SceneController")->Get<game::SceneController>()->LoadLevel(1, true);
    Step();
    // A whole tap made while the scene changed, and the held finger lifted.
    t.engine().input().InjectTouch(8, engine::TouchPhase::kBegan, middle);
    t.engine().input().InjectTouch(8, engine::TouchPhase::kEnded, middle);
    t.engine().input().InjectPointerDown(middle);
    Step();
    t.engine().input().InjectTouch(7, engine::TouchPhase::kMoved, middle);
    t.engine().input().InjectPointerUp(middle);
    Step();
    t.engine().input().InjectTouch(7, engine::TouchPhase::kEnded, middle);
    Step(5);
    GameManager* gm = GameManager::Instance(t.engine());
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->StartButton || gm->isGameStarted) << "the start panel still waits";
    // A tap made in the new scene starts the run.
    Tap("TapToStart");
    EXPECT_TRUE(gm->isGameStarted);
}

// Before the run there is a way back: the start panel's back button, and Escape.
TEST_F(RunFaults, TheStartPanelLeadsBackToTheMenu) {
    t.prefs().SetInt("tutorial1", 1);
    Start("arctic-level");
    Tap("BackButton");
    Step();
    EXPECT_EQ(t.engine().scenes().Current(), "menu");

    Start("arctic-level");
    PressKey(engine::Key::kEscape);
    EXPECT_EQ(t.engine().scenes().Current(), "menu");

    // While running, Escape still pauses.
    Start("arctic-level");
    Tap("TapToStart");
    PressKey(engine::Key::kEscape);
    EXPECT_EQ(t.engine().scenes().Current(), "arctic-level");
    EXPECT_EQ(t.engine().time().TimeScale(), 0.0f);
}

// A continued run shows its countdown alone: no start panel with a best of 0 and a tap prompt.
TEST_F(RunFaults, AContinuedRunHidesTheStartPanelDuringItsCountdown) {
    t.prefs().SetInt("tutorial1", 1);
    t.prefs().SetInt("Revival", 1);
    t.prefs().SetInt("score", 40);
    Start("arctic-level");
    Step(30);
    SceneObject* canvas = Find("InRunCanvas");
    ASSERT_NE(canvas, nullptr);
    SceneObject* startPanel = canvas->FindChild("StartPanel");
    ASSERT_NE(startPanel, nullptr);
    EXPECT_FALSE(startPanel->ActiveInHierarchy());
    EXPECT_TRUE(Find("RevivalPanel")->ActiveInHierarchy());
    EXPECT_EQ(Find("CountdownText")->Get<engine::RichLabel>()->text, "3");
    Step(200);
    EXPECT_TRUE(GameManager::Instance(t.engine())->isGameStarted);
    EXPECT_FALSE(startPanel->ActiveInHierarchy());
}

}  // namespace

namespace {

using RunChallenge = RunFaults;

// The frame that first shows the slides shows them laid out as pages, side by side, the first one
// in the view: never piled up on one another.
TEST_F(RunChallenge, TheSlidesAreLaidOutInTheFrameThatFirstShowsThem) {
    t.prefs().SetInt("tutorial1", 1);
    Start("arctic-level");
    Tap("TapToStart");
    GameManager::Instance(t.engine())->OnDeath();
    SceneObject* slides = nullptr;
    for (int i = 0; i < 200 && !slides; ++i) {
        Step();
        slides = Find("Slides");
    }
    ASSERT_NE(slides, nullptr) << "the slides view opens";
    SceneObject* content = slides->FindChild("Pager/Content");
    ASSERT_NE(content, nullptr);
    ASSERT_GE(content->ChildCount(), 2);
    const engine::Rect view =
        slides->FindChild("Pager")->Get<engine::RectTransform>()->ScreenRect();
    const engine::Rect first = content->Child(0)->Get<engine::RectTransform>()->ScreenRect();
    const engine::Rect second = content->Child(1)->Get<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(first.x, view.x, 1.0f);
    EXPECT_NEAR(second.x - first.x, view.w, 1.0f) << "the second slide waits to the right";
}

}  // namespace
