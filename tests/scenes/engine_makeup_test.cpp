// The engine's make-up as the scenes meet it: every scene of the game wires what its behaviours
// require, a scene that leaves a required reference empty says so in one line, and two engines in
// one process, one after the other or side by side, share nothing.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_player.h"
#include "frontend/ui_controller.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "shared/report_figures.h"
#include "support/test_engine.h"
#include "world/level_generator.h"

namespace {

using testing_support::TestEngine;
using testing_support::TestEngineOptions;

// Collects the text of the captured log lines that begin with "Wiring: ". Searching backwards from
// position 0 can match only at the very start, so a line that merely mentions the word further on
// is left out. The lines keep the order in which they were captured, which the checks by index
// below rely on.
std::vector<std::string> WiringLines(TestEngine& t) {
    std::vector<std::string> out;
    for (const auto& line : t.captured().lines())
        if (line.text.rfind("Wiring: ", 0) == 0) out.push_back(line.text);
    return out;
}

TEST(WiringCheck, EverySceneOfTheGameSetsTheReferencesItsBehavioursRequire) {
    TestEngineOptions options;
    options.checkWiring = true;
    // This registry belongs to no engine and serves only to list the names; each engine in the
    // loop registers the scenes again for itself.
    engine::SceneRegistry names;
    game::RegisterScenes(names);
    for (const std::string& scene : names.Names()) {
        // A new engine for each scene, so a line logged by one scene cannot be counted against the
        // next.
        TestEngine t(options);
        game::RegisterScenes(t.engine().scenes());
        ASSERT_TRUE(t.engine().Start(scene)) << scene;
        t.Step(3);
        // Comparing with an empty list instead of asking for empty() makes a failure print the
        // offending lines.
        EXPECT_EQ(WiringLines(t), std::vector<std::string>{}) << scene;
    }
}

TEST(WiringCheck, ASceneWithoutItsHudSaysSoOnceNamingTheBehaviourAndTheFields) {
    TestEngineOptions options;
    options.checkWiring = true;
    TestEngine t(options);
    t.LoadScene("no-hud", [](engine::Engine& e) {
        game::UIController& ui = e.world().Create("UI").Add<game::UIController>();
        game::GameManager& run = e.world().Create("GameManager").Add<game::GameManager>();
        // The one reference that is set, which is why uicontroller does not appear in the second
        // line expected below.
        run.uicontroller = &ui;
    });
    // Two frames, so that a check repeating itself each frame would give more than the two lines
    // expected.
    t.Step(2);
    const std::vector<std::string> lines = WiringLines(t);
    ASSERT_EQ(lines.size(), 2u) << "one line per behaviour, once";
    // The whole text is compared, field order included: adding, renaming or reordering a required
    // reference of either behaviour means changing these strings too.
    EXPECT_EQ(lines[0],
              "Wiring: game::UIController on 'UI' was created without tutorialAnimator, pauseMenu, "
              "revivalPanel, revivalAnimator, challengeAnimator, educationalContent, loadingImage");
    EXPECT_EQ(lines[1],
              "Wiring: game::GameManager on 'GameManager' was created without deathMenuAnim, "
              "gameCanvas, menuAnim, diamondAnim, deadScoreText, deadCoinText, postScoreText, "
              "globalHighScoreText, highScoreText, countdownText, QuestionPanel, pauseButton, "
              "resumeButton, scoreText, coinText, modifierText, heart1, heart2, heart3");
}

TEST(WiringCheck, IsOffUnlessAskedForOrADebugBuild) {
    // Default options leave checkWiring unset by the test, so the build type alone decides which
    // branch below applies.
    TestEngine t;
    t.LoadScene("no-hud", [](engine::Engine& e) {
        e.world().Create("GameManager").Add<game::GameManager>();
    });
    t.Step(2);
#ifdef NDEBUG
    EXPECT_TRUE(WiringLines(t).empty());
#else
    EXPECT_EQ(WiringLines(t).size(), 1u);
#endif
}

// ---- two engines ------------------------------------------------------------------------------

// A level run by the demo player, seeded: the figures a run leaves behind.
struct SeededRun {
    // Everything the run depends on is in place before Start: the scenes, the tutorial flags and
    // the demo player, which is marked to outlive the scene load. A failed start is reported with
    // EXPECT because a fatal gtest assertion cannot be used in a constructor.
    explicit SeededRun(const char* scene) {
        game::RegisterScenes(t.engine().scenes());
        for (const char* key : {"tutorial1", "tutorial2", "tutorial3", "tutorial4"})
            t.prefs().SetInt(key, 1);
        engine::SceneObject& demo = t.world().Create("DemoPlayer");
        demo.Add<game::DemoPlayer>();
        t.world().KeepAcrossScenes(demo);
        EXPECT_TRUE(t.engine().Start(scene));
    }
    void Step(int frames) { t.Step(frames, 1.0f / 60.0f); }
    // Takes the report's figures and adds those of the managers. A manager that does not exist
    // leaves its keys out, so a comparison of two maps also notices a missing manager.
    std::map<std::string, double> Figures() {
        std::map<std::string, double> f = t.engine().module<game::ReportFigures>()->All();
        if (const game::GameManager* run = game::GameManager::Instance(t.engine())) {
            f["score"] = run->score;
            f["coins"] = run->coinScore;
        }
        if (const game::LevelManager* level = game::LevelManager::Instance(t.engine()))
            f["segments"] = level->SegmentsPlaced();
        return f;
    }
    TestEngine t;
};

// At the 1/60 s step of SeededRun this is 15 seconds of game time.
constexpr int kFrames = 900;

TEST(TwoEngines, OneAfterTheOtherAndSideBySideRunTheSameSeededRun) {
    std::map<std::string, double> first, second;
    {
        // The braces destroy this engine before the second is built, so the two really run one
        // after the other.
        SeededRun a("arctic-level");
        a.Step(kFrames);
        first = a.Figures();
    }
    {
        SeededRun b("arctic-level");
        b.Step(kFrames);
        second = b.Figures();
    }
    // Two runs that never started would also be equal. A missing "segments" key reads as 0 here
    // and fails.
    ASSERT_GT(first["segments"], 10.0) << "the run got going";
    EXPECT_EQ(first, second) << "nothing of the first engine's run is left for the second";

    SeededRun a("arctic-level"), b("arctic-level");
    // The engines take turns frame by frame, so state shared between them would be touched by both
    // and push the figures away from those of the run made alone.
    for (int i = 0; i < kFrames; ++i) {
        a.Step(1);
        b.Step(1);
    }
    EXPECT_EQ(a.Figures(), first);
    EXPECT_EQ(b.Figures(), first);
    // Both engines are still alive here, so different addresses mean different objects and not
    // memory used again.
    EXPECT_NE(game::GameManager::Instance(a.t.engine()), game::GameManager::Instance(b.t.engine()));
    EXPECT_NE(game::LevelManager::Instance(a.t.engine()),
              game::LevelManager::Instance(b.t.engine()));
}

// Waits one second of game time, then counts.
class OneSecond final : public engine::BehaviourOf<OneSecond> {
public:
    int done = 0;
    // The count rises only after the wait is over, so `done` tells whether a second has passed on
    // the clock the routine waits for.
    engine::Routine Wait() {
        co_await engine::Seconds{1};
        ++done;
    }
};

TEST(TwoEngines, SideBySideTheyKeepTheirOwnClocksModulesAndPictures) {
    TestEngine a, b;
    OneSecond* waiting = nullptr;
    a.LoadScene("a",
                [&](engine::Engine& e) { waiting = &e.world().Create("Waiter").Add<OneSecond>(); });
    b.LoadScene("b", [](engine::Engine&) {});
    a.Step();
    // The routine starts in `a` after `b` has run for two seconds: it waits for `a`'s clock.
    b.StepSeconds(2.0f);
    waiting->StartRoutine(waiting->Wait());
    a.StepSeconds(0.5f);
    EXPECT_EQ(waiting->done, 0) << "half a second of a's time";
    // 0.5 s and 0.6 s make 1.1 s of a's time since the routine started, just past the one second
    // it waits for.
    a.StepSeconds(0.6f);
    EXPECT_EQ(waiting->done, 1);

    EXPECT_NE(a.engine().module<engine::PhysicsWorld>(), b.engine().module<engine::PhysicsWorld>());
    EXPECT_NE(a.engine().module<engine::Interface>(), b.engine().module<engine::Interface>());
    const auto picture = engine::Picture::Load(a.engine(), "Images/logo/logo_EN");
    EXPECT_EQ(engine::Picture::Load(a.engine(), "Images/logo/logo_EN"), picture)
        << "shared within one engine";
    EXPECT_NE(engine::Picture::Load(b.engine(), "Images/logo/logo_EN"), picture)
        << "not between two";
}

}  // namespace
