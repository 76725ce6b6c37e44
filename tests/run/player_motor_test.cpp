// The hero's motor and the camera rig on a real floor: lanes, jumps, fast falls, slides, the
// crash, speed increases, and how the camera follows.

#include <gtest/gtest.h>

#include "run/lane_motion.h"
#include "run/run_fixture.h"
#include "run/trial_player.h"

namespace run_test {
namespace {

// Runs the hero's motor, the camera rig and two other runners through real physics steps in the
// level that RunTest builds. Go() loads the level and starts the run; a test then feeds swipes and
// reads the motor, capsule, animator or positions. Press() goes through the key input and takes
// three frames, while Latch() sets the motor's flag directly and takes one. One default frame
// equals one physics step of 0.02 s, so frame counts translate straight into seconds.
class MotorTest : public RunTest {
protected:
    // Must be stored before the level is built, as the run manager takes it up while the level
    // loads; with the value 1 the tutorial stays away.
    void SetUp() override { prefs().SetInt("tutorial1", 1); }
    // May be called twice in one test: the second call builds a fresh level and repoints `s` at
    // it.
    void Go(const std::function<void(Engine&, RunScene&)>& extra = {}) {
        Build(extra);
        StartRun();
    }
    // A key press through the input path: raised by the touch input in one frame, latched by the
    // motor in the next, acted on in the physics step of the one after.
    void Press(Key k) {
        input().InjectKeyDown(k);
        Step();
        input().InjectKeyUp(k);
        Step(2);
    }
    // A swipe already latched, acted on in the next physics step.
    void Latch(bool& flag) {
        flag = true;
        Step();
    }
    bool Grounded() const { return s.motor->IsGrounded(); }
};

TEST_F(MotorTest, FirstSpeedIncreaseComesAtTheStartOfTheRun) {
    // 130 frames of 0.02 s are 2.6 s, so the first increase is already due when the run begins.
    Step(130);  // the game clock is past 2.5 s before the run starts
    Go();
    Step();  // the run's first physics step
    EXPECT_NEAR(s.motor->speed, 7.1f, 1e-4f);
    EXPECT_NEAR(s.gm->modifierScore, 1.1f, 1e-4f);
    Step(100);  // 2 s: no second increase yet
    EXPECT_NEAR(s.motor->speed, 7.1f, 1e-4f);
    // Now 130 frames, or 2.6 s, after the first increase, so the second one has come.
    Step(30);
    EXPECT_NEAR(s.motor->speed, 7.2f, 1e-4f);
}

TEST_F(MotorTest, LanesAreClampedAndReachedAtHeightZero) {
    Go();
    Press(Key::kLeft);
    // From lane 1 the first press leads to lane 0 and the second is clamped there. Lane x is (lane
    // - 1) times 2.5, so the hero ends near -2.5.
    Press(Key::kLeft);
    EXPECT_EQ(s.motor->desiredLane, 0);
    Step(60);
    EXPECT_NEAR(s.hero->transform.Position().x, -2.5f, 0.2f);
    Press(Key::kRight);
    Press(Key::kRight);
    // Lane 0 to 1, 1 to 2, and the third press is clamped at 2.
    Press(Key::kRight);
    Step(90);
    EXPECT_EQ(s.motor->desiredLane, 2);
    EXPECT_NEAR(s.hero->transform.Position().x, 2.5f, 0.2f);
}

TEST_F(MotorTest, LeftAndRightLatchedTogetherCancelOut) {
    Go();
    // The hero is in the middle lane, where neither move meets the clamp, so the two must add up
    // to nothing.
    s.motor->swipeLeft = s.motor->swipeRight = true;
    Step();
    EXPECT_EQ(s.motor->desiredLane, 1);
}

TEST_F(MotorTest, JumpThenFastFallAndALatchedJumpInTheAir) {
    Go();
    // The hero is created 0.1 above the floor and needs a few frames to settle before it can jump.
    Step(5);
    ASSERT_TRUE(Grounded());
    Latch(s.motor->swipeUp);
    // Exactly 5, so gravity has not yet been taken off in the step that starts the jump.
    EXPECT_FLOAT_EQ(s.motor->verticalVelocity, 5.0f);
    EXPECT_EQ(s.heroAnim->TriggerCount("Jump"), 1);
    Step(3);
    EXPECT_FALSE(Grounded());
    EXPECT_LT(s.motor->verticalVelocity, 5.0f) << "gravity pulls";
    Latch(s.motor->swipeUp);  // in the air: kept for the landing
    EXPECT_TRUE(s.motor->swipeUp);
    // The bound of 80 frames, 1.6 s, keeps a lost swipe from looping forever; the check below then
    // fails.
    for (int i = 0; i < 80 && s.heroAnim->TriggerCount("Jump") < 2; ++i) Step();
    EXPECT_EQ(s.heroAnim->TriggerCount("Jump"), 2) << "the latched swipe jumps on landing";
    Step(5);
    ASSERT_FALSE(Grounded());
    Latch(s.motor->swipeDown);  // fast fall
    EXPECT_FLOAT_EQ(s.motor->verticalVelocity, -5.0f);
}

TEST_F(MotorTest, UpAndDownLatchedTogetherJumpThenFallFast) {
    Go();
    Step(5);
    s.motor->swipeUp = s.motor->swipeDown = true;
    Step();
    EXPECT_FLOAT_EQ(s.motor->verticalVelocity, 5.0f);
    // The down swipe outlives the jump step and is used one step later, when the hero is off the
    // ground.
    Step();
    EXPECT_FLOAT_EQ(s.motor->verticalVelocity, -5.0f);
}

TEST_F(MotorTest, ASlideShrinksTheCapsuleToAThirdForOneSecond) {
    Go();
    Step(5);
    Latch(s.motor->swipeDown);
    EXPECT_NEAR(s.capsule->height, 2.0f / 3.0f, 1e-5f);
    // The centre shrinks with the height so that the feet stay put: the bottom is 1/3 - (2/3)/2 =
    // 0, just as 1 - 2/2 = 0 when standing.
    EXPECT_NEAR(s.capsule->centre.y, 1.0f / 3.0f, 1e-5f);
    EXPECT_TRUE(s.heroAnim->GetBool("Sliding"));
    // 46 frames since the swipe are 0.92 s, still sliding; ten more make 1.12 s, past the end.
    Step(45);
    EXPECT_NEAR(s.capsule->height, 2.0f / 3.0f, 1e-5f);
    Step(10);
    EXPECT_NEAR(s.capsule->height, 2.0f, 1e-5f);
    EXPECT_NEAR(s.capsule->centre.y, 1.0f, 1e-5f);
    EXPECT_FALSE(s.heroAnim->GetBool("Sliding"));
}

TEST_F(MotorTest, SlidingPassesUnderABarThatStopsAStandingHero) {
    // The bar spans heights 1.1 to 3.1 and z 4 to 5. A sliding capsule is about 0.67 tall and fits
    // below; a standing one is 2 tall and does not.
    Go([](Engine& e, RunScene&) { Obstacle(e, 1, 4.0f, 1.0f, 2.0f, 1.1f); });
    Step(5);
    Latch(s.motor->swipeDown);
    Step(60);
    EXPECT_FALSE(s.gm->IsDead);
    // Beyond the bar's far face at z = 5, so the hero went under and did not merely stop before
    // it.
    EXPECT_GT(s.hero->transform.Position().z, 5.5f);

    Go([](Engine& e, RunScene&) { Obstacle(e, 1, 4.0f, 1.0f, 2.0f, 1.1f); });
    Step(120);
    EXPECT_TRUE(s.gm->IsDead);
}

TEST_F(MotorTest, AnObstacleEndsTheMotionAndIsReportedOnce) {
    Go([](Engine& e, RunScene&) { Obstacle(e, 1, 6.0f); });
    // Four seconds, long enough to reach the box and then rest against it, so a repeated report
    // would show in the counts.
    Step(200);
    EXPECT_TRUE(s.gm->IsDead);
    EXPECT_EQ(s.gm->deathCount, 1);
    EXPECT_FALSE(s.motor->isRunning);
    EXPECT_EQ(s.heroAnim->TriggerCount("Death"), 1);
    EXPECT_LT(s.hero->transform.Position().z, 6.0f);
    EXPECT_EQ(t.captured().Count("Death"), 1);
}

TEST_F(MotorTest, UntaggedWallsAndTheGroundNeverCrash) {
    Go([](Engine& e, RunScene&) {
        SceneObject& wall = e.world().Create("Wall");
        wall.transform.localPosition = {-4.5f, 1.0f, 10.0f};
        wall.Add<BoxCollider>().size = {1.0f, 2.0f, 40.0f};
    });
    Press(Key::kLeft);
    Press(Key::kLeft);
    Step(200);
    EXPECT_FALSE(s.gm->IsDead);
    EXPECT_GT(s.hero->transform.Position().z, 20.0f);
}

TEST_F(MotorTest, AHigherHeroChangesLanesMoreSlowly) {
    auto lateral = [](float height) {
        return game::lane_motion::LateralSpeed({0, height, 0}, 2, 7.0f);
    };
    // Lane 2 is at x = 2.5. At height 0 the whole speed of 7 goes sideways, at height 3 it must
    // fall below 4.9, and with the hero already on the lane nothing is left.
    EXPECT_NEAR(lateral(0.0f), 7.0f, 1e-4f);
    EXPECT_LT(lateral(3.0f), 0.7f * 7.0f);
    EXPECT_NEAR(game::lane_motion::LateralSpeed({2.5f, 0, 0}, 2, 7.0f), 0.0f, 1e-4f);
}

TEST_F(MotorTest, CameraFollowsSidewaysFourTimesFasterAndFreezesAfterACrash) {
    Build();
    const Vec3 before = s.camera->transform().Position();
    Step(30);
    EXPECT_EQ(s.camera->transform().Position(), before) << "still before the run";
    StartRun();
    s.motor->isRunning = false;  // hold the hero still to measure the blend
    s.hero->transform.SetPosition({2.5f, 0.0f, 0.0f});
    const Vec3 from = s.camera->transform().Position();
    Step(1, 0.02f);
    const Vec3 to = s.camera->transform().Position();
    const Vec3 target = s.hero->transform.Position() + s.camera->offset;
    // The camera closes a share of the gap equal to the frame time, and four times that sideways:
    // over 0.02 s a gap of 2.5 shrinks by 0.2 in x but by 0.05 in y or z.
    EXPECT_NEAR(to.x - from.x, (target.x - from.x) * 0.08f, 1e-4f);
    EXPECT_NEAR(to.y - from.y, (target.y - from.y) * 0.02f, 1e-4f);
    EXPECT_NEAR(to.z - from.z, (target.z - from.z) * 0.02f, 1e-4f);

    s.gm->OnDeath();
    const Vec3 frozen = s.camera->transform().Position();
    // Moves the target far away, so a camera still following would visibly leave its place.
    s.hero->transform.SetPosition({0.0f, 0.0f, 30.0f});
    Step(20);
    EXPECT_EQ(s.camera->transform().Position(), frozen);
}

TEST_F(MotorTest, FollowerStaysOnTheCentreLineAtItsHeight) {
    Build([](Engine& e, RunScene&) {
        SceneObject& f = e.world().Create("Follower");
        // Placed off centre on purpose: x must be pulled from 4 to 0 while the height of 3 is
        // kept, even with the hero in the right lane.
        f.transform.localPosition = {4.0f, 3.0f, 0.0f};
        f.Add<game::FollowPlayer>();
    });
    StartRun();
    Press(Key::kRight);
    Step(60);
    const Vec3 f = t.world().FindByName("Follower")->transform.Position();
    EXPECT_FLOAT_EQ(f.x, 0.0f);
    EXPECT_FLOAT_EQ(f.y, 3.0f);
    EXPECT_NEAR(f.z, s.hero->transform.Position().z, 0.5f);
}

TEST_F(MotorTest, TrialRunnerRunsOnlyWhenStartedAndHalvesItsCapsule) {
    game::TrialPlayer* trial = nullptr;
    Build([&](Engine& e, RunScene&) {
        SceneObject& runner = e.world().Create("Trial");
        runner.transform.localPosition = {0.0f, 0.0f, 0.0f};
        auto& c = runner.Add<CapsuleMover>();
        c.height = game::kHero.height;
        c.radius = game::kHero.radius;
        c.centre = {0, game::kHero.height * 0.5f, 0};
        trial = &runner.Add<game::TrialPlayer>();
    });
    // The level's hero stands at the same spot as the trial runner, so it is switched off before
    // the runner moves.
    s.hero->SetActive(false);
    Step(30);
    EXPECT_NEAR(trial->transform().Position().z, 0.0f, 1e-3f);
    trial->StartRunning();
    Step(10);
    EXPECT_GT(trial->transform().Position().z, 0.5f);
    input().InjectKeyDown(Key::kDown);
    Step(2);  // raised in one frame; the runner reads it in its next frame step
    EXPECT_NEAR(trial->controller->height, 1.0f, 1e-5f);
    // The key is still held, yet the capsule is back to full height after 1.2 s.
    Step(60);
    EXPECT_NEAR(trial->controller->height, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace run_test
