// What a pupil would notice at once if it broke: the score running on while the hero lies
// crashed, the hero moving on the ready screen or after a crash, a hero that does not lean into a
// lane change or hovers off the ground, and a dance that starts early.

#include <gtest/gtest.h>

#include "run/run_fixture.h"

namespace run_test {
namespace {

class RunGuardsTest : public RunTest {
protected:
    void SetUp() override { prefs().SetInt("tutorial1", 1); }
    // Runs into the obstacle in the middle lane; fails the test when no crash comes.
    void RunIntoTheObstacle() {
        StartRun();
        for (int i = 0; i < 400 && !s.gm->IsDead; ++i) Step();
        ASSERT_TRUE(s.gm->IsDead);
    }
    static void ObstacleAhead(Engine& e, RunScene&) { Obstacle(e, 1, 6.0f); }
};

TEST_F(RunGuardsTest, TheScoreStandsStillWhileTheHeroLiesCrashed) {
    Build(ObstacleAhead);
    RunIntoTheObstacle();
    const float score = s.gm->score;
    const std::string shown = s.score->text;
    Step(1500);  // half a minute on the challenge's slides
    EXPECT_EQ(s.gm->score, score);
    EXPECT_EQ(s.score->text, shown);
    EXPECT_EQ(prefs().GetInt("score"), static_cast<int>(score)) << "what a revival continues from";
}

TEST_F(RunGuardsTest, TheHeroStandsStillBeforeTheRunAndAfterACrash) {
    Build(ObstacleAhead);
    const Vec3 ready = s.hero->transform.Position();
    Step(250);  // five seconds on the ready screen
    EXPECT_NEAR((s.hero->transform.Position() - ready).Length(), 0.0f, 1e-3f);

    RunIntoTheObstacle();
    const Vec3 crashed = s.hero->transform.Position();
    // With the obstacle gone nothing holds the hero back but the motor itself.
    t.world().Destroy(*t.world().FindWithTag("Obstacle"));
    s.motor->swipeLeft = true;
    Step(250);
    EXPECT_NEAR((s.hero->transform.Position() - crashed).Length(), 0.0f, 1e-3f);
}

TEST_F(RunGuardsTest, TheRunningHeroTurnsTowardALaneChangeAndBackStraight) {
    Build();
    StartRun();
    Step(10);
    EXPECT_NEAR(s.hero->transform.Forward().x, 0.0f, 1e-3f) << "straight ahead in its lane";
    s.motor->swipeLeft = true;
    Step(6);
    EXPECT_LT(s.hero->transform.Forward().x, -0.05f) << "leaning toward the left lane";
    Step(80);
    EXPECT_NEAR(s.hero->transform.Forward().x, 0.0f, 0.01f) << "straight again once there";
    s.motor->swipeRight = true;
    Step(6);
    EXPECT_GT(s.hero->transform.Forward().x, 0.05f) << "leaning back toward the middle lane";
    Step(150);
    EXPECT_NEAR(s.hero->transform.Forward().x, 0.0f, 0.01f) << "straight again once there";
}

TEST_F(RunGuardsTest, AGroundedHeroKeepsToTheGroundWithoutFlickering) {
    Build();
    StartRun();
    Step(10);
    const float y = s.hero->transform.Position().y;
    for (int i = 0; i < 300; ++i) {
        Step();
        ASSERT_TRUE(s.heroAnim->GetBool("Grounded")) << "frame " << i;
        ASSERT_FLOAT_EQ(s.motor->verticalVelocity, -0.1f) << "frame " << i;
    }
    EXPECT_LE(s.hero->transform.Position().y, y + 1e-3f) << "no creeping up";
}

TEST_F(RunGuardsTest, TheWaitingHeroDancesOnlyAfterTheFullEightSeconds) {
    Build();
    Step(390);  // 7.8 s
    EXPECT_EQ(s.heroAnim->TriggerCount("Dancing"), 0);
    Step(20);  // 8.2 s
    EXPECT_EQ(s.heroAnim->TriggerCount("Dancing"), 1);
}

}  // namespace
}  // namespace run_test
