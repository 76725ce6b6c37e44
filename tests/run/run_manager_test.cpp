// The run manager: score, multiplier and coins, the tutorial gate and the start tap, pause, the
// dance, crashes, hearts, the continued run across reloads and the final death.

#include <gtest/gtest.h>

#include "run/run_fixture.h"
#include "shared/number_format.h"
#include "shared/pref_keys.h"

namespace run_test {
namespace {

// Checks the run manager's bookkeeping through labels, animator triggers, captured log lines and
// stored preferences. Preferences are set before the level is built, since the manager reads them
// on loading; tests then start a run or call the manager directly. Some tests switch the motor off
// or set fields by hand, so that one rule can be measured without speed increases or physics in
// the way. State survives a reload through the preferences, as the whole-run test follows from
// crash to crash.
class RunManagerTest : public RunTest {
protected:
    void ReadyLevel() {
        prefs().SetInt("tutorial1", 1);
        Build();
    }
};

TEST_F(RunManagerTest, ReadyToPlayFillsTheHudAndTheBest) {
    // Stored before the build; the best-score label is filled while the level gets ready.
    prefs().SetInt("HighScore1", 321);
    ReadyLevel();
    EXPECT_TRUE(s.gm->hadTutorial);
    EXPECT_EQ(s.score->text, "0");
    EXPECT_EQ(s.coins->text, "0");
    EXPECT_EQ(s.modifier->text, "x1.0");
    EXPECT_EQ(s.highScore->text, "321");
    EXPECT_EQ(prefs().GetInt("tutorial1"), 1);
}

TEST_F(RunManagerTest, ScoreGrowsByFrameTimeTimesTenTimesTheMultiplier) {
    ReadyLevel();
    StartRun();
    s.motor->isRunning = false;  // no more speed increases: the multiplier stays where we put it
    s.gm->modifierScore = 1.0f;
    const float before = s.gm->score;
    Step(1, 0.02f);
    // 0.02 s times 10 times a multiplier of 1 is 0.2; with 2.5 below, the same frame adds 0.5.
    EXPECT_NEAR(s.gm->score - before, 0.2f, 1e-5f);
    s.gm->modifierScore = 2.5f;
    Step(1, 0.02f);
    EXPECT_NEAR(s.gm->score - before, 0.2f + 0.5f, 1e-5f);
}

TEST_F(RunManagerTest, ScoreLabelIsRewrittenOnlyWhenTheWholePartChanges) {
    ReadyLevel();
    StartRun();
    s.motor->isRunning = false;
    s.gm->modifierScore = 1.0f;
    s.gm->score = 9.0f;
    // Keeps the manager's remembered whole number in line with the score set by hand, so the first
    // rewrite expected is the one to 10.
    s.gm->lastScore = 9;
    s.score->text = "9";
    int rewrites = 0;
    std::string shown = s.score->text;
    for (int i = 0; i < 50; ++i) {  // 10 points at 0.2 a frame
        Step(1, 0.02f);
        if (s.score->text != shown) {
            ++rewrites;
            shown = s.score->text;
            EXPECT_EQ(std::to_string(static_cast<int>(s.gm->score)), shown)
                << "shown in the frame it passes";
        }
        s.score->text = shown;
    }
    // Fifty frames of 0.2 lead from 9 to 19, passing the ten whole numbers 10 to 19.
    EXPECT_EQ(rewrites, 10);
    EXPECT_EQ(shown, "19");
}

TEST_F(RunManagerTest, MultiplierLabelShowsWholeNumbersOnly) {
    ReadyLevel();
    struct Case {
        float amount;
        const char* label;
    };
    // The multiplier is the amount plus 1, and the label shows it rounded with halves going up:
    // 1.49 reads x1.0, 1.5 reads x2.0 and 2.5 reads x3.0. The stored multiplier keeps its
    // fraction.
    const Case cases[] = {{0.0f, "x1.0"}, {0.1f, "x1.0"}, {0.49f, "x1.0"}, {0.5f, "x2.0"},
                          {1.2f, "x2.0"}, {1.5f, "x3.0"}, {2.4f, "x3.0"}};
    for (const Case& c : cases) {
        s.gm->UpdateModifier(c.amount);
        EXPECT_EQ(s.modifier->text, c.label) << c.amount;
        EXPECT_FLOAT_EQ(s.gm->modifierScore, c.amount + 1.0f);
    }
}

TEST_F(RunManagerTest, MultiplierLabelWritesTheLanguagesDecimalSign) {
    struct Case {
        const char* code;
        const char* ready;   // after ReadyToPlay
        const char* raised;  // after a rise of 1.2
    };
    const Case cases[] = {{"gc_EN", "x1.0", "x2.0"},
                          {"gc_DE", "x1,0", "x2,0"},
                          {"gc_BAQ", "x1,0", "x2,0"},
                          {"gc_fr", "x1.0", "x2.0"}};
    prefs().SetInt("tutorial1", 1);
    bool built = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prefs().SetString(game::prefkeys::kLanguage, c.code);
        if (built)
            Reload();
        else
            Build();
        built = true;
        EXPECT_EQ(s.modifier->text, c.ready);
        s.gm->UpdateModifier(1.2f);
        EXPECT_EQ(s.modifier->text, c.raised);
    }
}

TEST_F(RunManagerTest, ACoinCountsOneAndLeavesTheScore) {
    ReadyLevel();
    StartRun();
    const std::string scoreBefore = s.score->text;
    const float score = s.gm->score;
    // No frame is stepped between the readings, so time adds nothing and a change in score could
    // come only from the coins.
    s.gm->GetCoin();
    s.gm->GetCoin();
    EXPECT_EQ(s.coins->text, "2");
    EXPECT_EQ(s.gm->score, score);
    EXPECT_EQ(s.score->text, scoreBefore);
}

TEST_F(RunManagerTest, TutorialGateAndTheRememberedStartTap) {
    Build();  // no tutorial preference: the tutorial shows
    EXPECT_FALSE(s.gm->hadTutorial);
    EXPECT_EQ(s.tutorial->TriggerCount("show"), 1);
    EXPECT_TRUE(t.captured().Contains("Show Tutorial"));
    // The tap comes while the tutorial is still open. It must be remembered, not lost, because no
    // second tap follows.
    s.ui->StartTheGame();
    EXPECT_TRUE(t.captured().Contains("Click Splash Panel"));
    Step(10);
    EXPECT_FALSE(s.gm->isGameStarted) << "the gate is closed";
    s.ui->HideTutorial();
    EXPECT_EQ(s.tutorial->TriggerCount("hide"), 1);
    EXPECT_EQ(prefs().GetInt("tutorial1"), 1);
    Step();
    EXPECT_TRUE(s.gm->isGameStarted) << "the tap made earlier starts the run";
    // One start has to reach the motor, the camera, the scenery strip, the pause button and three
    // animators; the checks below cover each of them.
    EXPECT_TRUE(s.motor->isRunning);
    EXPECT_TRUE(s.camera->IsMoving);
    EXPECT_TRUE(s.strip->IsScrolling);
    EXPECT_TRUE(s.pauseButton->ActiveSelf());
    EXPECT_EQ(s.gameCanvas->TriggerCount("Show"), 1);
    EXPECT_EQ(s.menuAnim->TriggerCount("Hide"), 1);
    EXPECT_EQ(s.heroAnim->TriggerCount("StartRunning"), 1);
}

TEST_F(RunManagerTest, ATutorialValueOtherThanOneKeepsTheGateClosed) {
    // The gate opens for the value 1 exactly, not for just any stored number.
    prefs().SetInt("tutorial1", 2);
    Build();
    s.ui->StartTheGame();
    Step(5);
    EXPECT_FALSE(s.gm->hadTutorial);
    EXPECT_FALSE(s.gm->isGameStarted);
}

TEST_F(RunManagerTest, PauseFreezesScoreAndPhysicsAndSwipesActAfterResuming) {
    ReadyLevel();
    StartRun();
    Step(20);
    s.gm->OnPauseButton();
    EXPECT_EQ(t.engine().time().TimeScale(), 0.0f);
    EXPECT_FALSE(s.pauseButton->ActiveSelf());
    EXPECT_TRUE(s.resumeButton->ActiveSelf());
    EXPECT_EQ(s.pauseMenu->TriggerCount("show"), 1);
    const float score = s.gm->score;
    const Vec3 at = s.hero->transform.Position();
    // Frames still run at time scale 0, so the key is seen and the motor latches the swipe. With
    // no physics step to use it, the lane stays at 1 until after the resume.
    input().InjectKeyDown(Key::kLeft);
    Step(30);
    input().InjectKeyUp(Key::kLeft);
    Step(10);
    EXPECT_EQ(s.gm->score, score);
    EXPECT_EQ(s.hero->transform.Position(), at);
    EXPECT_EQ(s.motor->desiredLane, 1) << "latched, not yet acted on";
    EXPECT_TRUE(s.motor->swipeLeft);
    s.gm->OnResume();
    EXPECT_EQ(s.pauseMenu->TriggerCount("hide"), 1);
    // One frame is enough: it brings a physics step that uses the latched swipe, and the score
    // grows again.
    Step(1);
    EXPECT_EQ(s.motor->desiredLane, 0);
    EXPECT_GT(s.gm->score, score);
    EXPECT_TRUE(s.pauseButton->ActiveSelf());
    EXPECT_FALSE(s.resumeButton->ActiveSelf());
}

TEST_F(RunManagerTest, AWaitingHeroDancesOnceAfterEightSeconds) {
    ReadyLevel();
    Step(350, 0.02f);  // 7 s
    EXPECT_EQ(s.heroAnim->TriggerCount("Dancing"), 0);
    Step(100, 0.02f);  // 9 s
    EXPECT_EQ(s.heroAnim->TriggerCount("Dancing"), 1);
    // Twenty more seconds of waiting must not bring a second dance.
    Step(1000, 0.02f);
    EXPECT_EQ(s.heroAnim->TriggerCount("Dancing"), 1);

    // A started run suppresses it.
    ReadyLevel();
    StartRun();
    // Ten seconds, past the eight-second mark, in a level whose trigger counts start afresh.
    Step(500, 0.02f);
    EXPECT_EQ(s.heroAnim->TriggerCount("Dancing"), 0);
}

TEST_F(RunManagerTest, AWholeRunAcrossReloadsThroughThePreferences) {
    prefs().SetInt("tutorial1", 1);
    prefs().SetInt("Revival", 0);
    // Shared by the first build and the reloads, so the hero meets the same obstacle in its lane
    // after a continuation.
    auto withObstacle = [](Engine& e, RunScene&) { Obstacle(e, 1, 14.0f); };
    Build(withObstacle);
    StartRun();
    // Crashes 1 to 3 open the challenge and are continued by a reload; the fourth skips that
    // branch, leaving `s` on the level where the run ended.
    for (int crash = 1; crash <= 4; ++crash) {
        // Run into the obstacle in the middle lane.
        for (int i = 0; i < 400 && s.gm->deathCount < crash; ++i) Step();
        ASSERT_TRUE(s.gm->IsDead) << "crash " << crash;
        EXPECT_FALSE(s.motor->isRunning);
        EXPECT_FALSE(s.camera->IsMoving);
        EXPECT_FALSE(s.strip->IsScrolling);
        if (crash <= 3) {
            // The crash count and the whole part of the score are stored at once, as nothing else
            // carries them into the reloaded level.
            EXPECT_EQ(prefs().GetInt("Revival"), crash);
            EXPECT_EQ(prefs().GetInt("score"), static_cast<int>(s.gm->score));
            EXPECT_EQ(s.challenge->TriggerCount("show"), 1)
                << "the challenge opens on crash " << crash;
            // Hearts go out from the first one: after crash 1 heart 0 is off and 1 and 2 are on;
            // after crash 3 none is left.
            for (int h = 0; h < 3; ++h)
                EXPECT_EQ(s.hearts[h]->ActiveSelf(), h >= crash) << crash << "/" << h;
            const int stored = prefs().GetInt("score");
            // A right answer reloads the level, keeping "Revival".
            Reload(withObstacle);
            EXPECT_TRUE(s.gm->isGameRevival);
            EXPECT_TRUE(s.revivalPanel->ActiveSelf());
            // The fraction is lost on the way: a crash at 25.7 would continue from 25.
            EXPECT_EQ(s.gm->score, static_cast<float>(stored));
            EXPECT_EQ(s.modifier->text, "x1.0");
            EXPECT_EQ(s.gm->deathCount, crash);
            for (int h = 0; h < 3; ++h) EXPECT_EQ(s.hearts[h]->ActiveSelf(), h >= crash);
            EXPECT_EQ(s.countdown->text, "3");
            Step(55);  // a little over a second of 0.02 s frames
            EXPECT_EQ(s.countdown->text, "2");
            EXPECT_FALSE(s.gm->isGameStarted);
            // About 2.1 s since the reload. The run is released within the next two frames, so "1"
            // does not stay up for a full second.
            Step(50);
            EXPECT_EQ(s.countdown->text, "1");
            Step(2);
            EXPECT_TRUE(s.gm->isGameStarted) << "released without a tap";
            Step(60);
            EXPECT_EQ(s.revival->TriggerCount("hide"), 1);
        }
    }
    // The fourth crash is the final death: no challenge.
    EXPECT_EQ(s.challenge->TriggerCount("show"), 0);
    EXPECT_EQ(s.deathMenu->TriggerCount("Dead"), 1);
    // Cleared at the final death, so the next load is a fresh run and not a continuation.
    EXPECT_EQ(prefs().GetInt("Revival"), 0);
    EXPECT_EQ(s.deadScore->text, std::to_string(s.gm->WholeScore()));
    EXPECT_GT(prefs().GetInt("HighScore1"), 0);
    EXPECT_TRUE(t.captured().Contains("Posting Score"));
}

// One whole number for a final score: the one shown on the final-death menu is the one compared
// with the device best, stored and posted, truncated toward zero, and no score overflows it.
TEST_F(RunManagerTest, AFinalScoreIsOneWholeNumberShownComparedAndStored) {
    struct Case {
        float score;
        int best;
        const char* shown;
        int stored;
        bool newBest;
    } cases[] = {
        {12.6f, 0, "12", 12, true},
        {500.0f, 500, "500", 500, false},  // equal is not better
        {500.3f, 500, "500", 500, false},  // reads the same as the best
        {500.9f, 500, "500", 500, false},
        {501.0f, 500, "501", 501, true},
        {3.0e9f, 0, "2147483647", 2147483647, true},            // past 2^31: no throw
        {3.0e9f, 2147483647, "2147483647", 2147483647, false},  // and no new best again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Set anew for each row, because a row with a new best overwrites the stored value.
        prefs().SetInt("HighScore1", c.best);
        ReadyLevel();
        // Removes the log lines of earlier rows, so that "Posting Score" can come only from this
        // one.
        t.captured().Clear();
        s.gm->score = c.score;
        s.gm->coinScore = 3.0f;
        // Called directly, without crashes, and no frame follows, so the score set above is the
        // one judged. For 3.0e9 the whole number stops at 2147483647, the largest a 32-bit int
        // holds.
        s.gm->AbsoluteDeath();
        EXPECT_EQ(s.deadScore->text, c.shown);
        EXPECT_EQ(s.deadCoins->text, "3");
        EXPECT_EQ(prefs().GetInt("HighScore1"), c.stored);
        EXPECT_EQ(t.captured().Contains("Posting Score"), c.newBest);
        EXPECT_EQ(s.newBest->ActiveSelf(), c.newBest);
    }
}

TEST_F(RunManagerTest, LivesOutsideOneToThreeChangeNothing) {
    ReadyLevel();
    // Set after the build, so the level does not load as a continued run and its hearts are lit.
    // The 2 would reveal a write of 0 or 4.
    prefs().SetInt("Revival", 2);
    s.gm->setLives(0);
    s.gm->setLives(4);
    EXPECT_EQ(t.captured().Count("Default case"), 2);
    EXPECT_EQ(prefs().GetInt("Revival"), 2);
    for (auto* heart : s.hearts) EXPECT_TRUE(heart->ActiveSelf());
}

TEST_F(RunManagerTest, AContinuedRunWithoutItsTutorialPreferenceStillStarts) {
    // A logout between the crash and the continuation deleted "tutorial1".
    prefs().SetInt("Revival", 1);
    prefs().SetInt("score", 40);
    Build();
    EXPECT_EQ(s.tutorial->TriggerCount("show"), 0) << "a continued run never shows the tutorial";
    // Four seconds, more than the countdown of a little over two, and no tap is given.
    Step(200);
    EXPECT_TRUE(s.gm->isGameStarted);
    // The run goes on from the stored 40, so the score can only be that or higher.
    EXPECT_GE(s.gm->score, 40.0f);
}

}  // namespace
}  // namespace run_test
