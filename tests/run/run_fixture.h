// A small level for the run core's tests: a long floor, the hero with its motor, the touch input,
// the camera rig, a scenery strip, the in-run UI controller with its panels, and the run manager
// with every label and animation controller it expects. Obstacles can be added per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frontend/ui_controller.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "run/camera_rig.h"
#include "run/game_manager.h"
#include "run/hero_model.h"
#include "run/mobile_input.h"
#include "run/player_motor.h"
#include "support/test_engine.h"
#include "world/scenery.h"

namespace run_test {

using namespace engine;
using game::GameManager;
using game::PlayerMotor;
using game::UIController;

// Gives a test direct handles to the parts of the level that RunTest builds. MakeLevel clears the
// struct and fills it again on each Build or Reload, with the run manager's pointer set last. The
// objects belong to the engine's world, so these plain pointers own nothing. A pointer copied out
// of here before a reload refers to the old level; read it through `s` again afterwards.
struct RunScene {
    GameManager* gm = nullptr;
    PlayerMotor* motor = nullptr;
    CapsuleMover* capsule = nullptr;
    SceneObject* hero = nullptr;
    game::CameraMotor* camera = nullptr;
    game::GlacierSpawner* strip = nullptr;
    UIController* ui = nullptr;
    Animator* heroAnim = nullptr;
    Animator* gameCanvas = nullptr;
    Animator* menuAnim = nullptr;
    Animator* deathMenu = nullptr;
    Animator* tutorial = nullptr;
    Animator* pauseMenu = nullptr;
    Animator* challenge = nullptr;
    Animator* revival = nullptr;
    Label* score = nullptr;
    Label* coins = nullptr;
    Label* modifier = nullptr;
    Label* deadScore = nullptr;
    Label* deadCoins = nullptr;
    RichLabel* highScore = nullptr;
    RichLabel* countdown = nullptr;
    SceneObject* hearts[3] = {};
    SceneObject* pauseButton = nullptr;
    SceneObject* resumeButton = nullptr;
    SceneObject* revivalPanel = nullptr;
    SceneObject* newBest = nullptr;
};

// Counts how often a label's text was set to a new value (the score label's rewrite rule).
class LabelWatcher : public BehaviourOf<LabelWatcher> {
public:
    Ref<Label> label;
    std::vector<std::string> seen;
    void OnFrame() override {
        // The first frame records the text even if it is blank. Comparison is with the last entry
        // only, so A, B, A gives three entries, while several changes within one frame count as
        // one.
        if (label && (seen.empty() || seen.back() != label->text)) seen.push_back(label->text);
    }
};

// Base for the run tests: owns the engine, builds the level and offers shortcuts for stepping,
// input and preferences. The usual order is preferences first, then Build, then StartRun, because
// the level reads its preferences while loading.
class RunTest : public ::testing::Test {
protected:
    // Becomes the run manager's levelID. Tests spell out keys ending in this number, such as
    // "tutorial1" and "HighScore1", so changing it means changing them too.
    static constexpr int kLevel = 1;

    RunTest() : t(Options()) {}

    // Builds the level; `extra` adds obstacles or changes fields before creation.
    void Build(const std::function<void(Engine&, RunScene&)>& extra = {}) {
        t.LoadScene("level", [&](Engine& e) { MakeLevel(e, extra); });
    }
    // Reloads the same level, as a revival does.
    void Reload(const std::function<void(Engine&, RunScene&)>& extra = {}) {
        // `extra` is captured by value, so the registered builder does not depend on the caller's
        // argument staying alive. The engine and its preferences carry over, which is how a
        // continued run finds its score.
        t.engine().scenes().Register("level", [this, extra](Engine& e) { MakeLevel(e, extra); });
        t.engine().scenes().Load("level");
        t.Step();
    }
    // Closes the tutorial if it shows, and taps the start panel.
    void StartRun() {
        // The tutorial gate holds back a start tap, so it is opened first. Closing the tutorial
        // also stores its preference as 1.
        if (!s.gm->hadTutorial) s.ui->HideTutorial();
        s.ui->StartTheGame();
        // The run begins in the frame after the tap, so callers find it started but already one
        // frame old.
        t.Step();
    }
    // An obstacle box in `lane` (0..2) spanning z from `z` to `z + depth`.
    static SceneObject& Obstacle(Engine& e, int lane, float z, float depth = 1.0f,
                                 float height = 3.0f, float bottom = 0.0f) {
        SceneObject& o = e.world().Create("Obstacle");
        o.tag = "Obstacle";
        // Turns a near face and a bottom edge into the box's centre. Lane 1, z 6, depth 1 and
        // height 3 give the centre (0, 1.5, 6.5), a box from z 6 to 7 standing on the floor.
        o.transform.localPosition = {(lane - 1) * game::PlayerMotor::LANE_DISTANCE,
                                     bottom + height * 0.5f, z + depth * 0.5f};
        // With lanes 2.5 apart, a width of 2 keeps the box 0.25 short of the line halfway to the
        // next lane.
        o.Add<BoxCollider>().size = {2.0f, height, depth};
        return o;
    }
    // `seconds` is the length of one frame, not the total. The default matches the fixed step set
    // in Options, so one frame brings one physics step.
    void Step(int frames = 1, float seconds = 0.02f) { t.Step(frames, seconds); }
    Input& input() { return t.engine().input(); }
    PreferenceStore& prefs() { return t.prefs(); }

    testing_support::TestEngine t;
    RunScene s;

private:
    // Static because the constructor calls it to create `t`, before the fixture's members exist.
    static testing_support::TestEngineOptions Options() {
        testing_support::TestEngineOptions o;
        o.fixedStep = 0.02f;
        return o;
    }

    void MakeLevel(Engine& e, const std::function<void(Engine&, RunScene&)>& extra) {
        // Drops the pointers into the previous level, so `extra` sees null for parts not yet built
        // rather than stale addresses.
        s = {};
        World& w = e.world();

        SceneObject& floor = w.Create("Floor");
        // Centred half a unit down with a thickness of 1, so the top surface is at height 0. It
        // runs from z -100 to 1100, far beyond what these runs cover.
        floor.transform.localPosition = {0.0f, -0.5f, 500.0f};
        floor.Add<BoxCollider>().size = {12.0f, 1.0f, 1200.0f};

        SceneObject& hero = w.Create("Hero");
        hero.tag = "Player";
        // Slightly above the floor, so the hero drops onto it; tests that need it grounded step a
        // few frames first.
        hero.transform.localPosition = {0.0f, 0.1f, 0.0f};
        s.capsule = &hero.Add<CapsuleMover>();
        s.capsule->skinWidth = game::kHero.skinWidth;
        s.capsule->height = game::kHero.height;
        s.capsule->radius = game::kHero.radius;
        // Half the standing height of 2, which puts the capsule's bottom at the hero's own
        // position.
        s.capsule->centre = {0.0f, 1.0f, 0.0f};
        s.heroAnim = &hero.Add<Animator>(game::hero::PoseDefinition());
        s.motor = &hero.Add<PlayerMotor>();
        s.hero = &hero;

        w.Create("Input").Add<game::MobileInput>();
        SceneObject& camera = w.Create("Camera");
        camera.tag = "MainCamera";
        camera.transform.localPosition = {0.0f, 5.0f, -10.0f};
        s.camera = &camera.Add<game::CameraMotor>();
        s.camera->lookAt = &hero;
        SceneObject& strip = w.Create("Strip");
        s.strip = &strip.Add<game::GlacierSpawner>();
        s.strip->playerMotor = s.motor;

        // Trigger names differ in case between panels: those driven by the UI controller answer to
        // "show" and "hide", the run manager's to "Show" and "Hide". The wrong case would leave a
        // panel without the trigger it is sent.
        auto panel = [&](const char* name, TriggerCase triggers) -> Animator& {
            PanelSlideOptions o;
            o.triggers = triggers;
            return w.Create(name).Add<Animator>(MakePanelSlide(o));
        };
        auto label = [&](const char* name) -> Label& { return w.Create(name).Add<Label>(); };
        auto rich = [&](const char* name) -> RichLabel& { return w.Create(name).Add<RichLabel>(); };

        SceneObject& uiObject = w.Create("UI");
        s.ui = &uiObject.Add<UIController>();
        s.tutorial = &panel("Tutorial", TriggerCase::kLowerCase);
        s.pauseMenu = &panel("Pause", TriggerCase::kLowerCase);
        s.challenge = &panel("Challenge", TriggerCase::kLowerCase);
        s.revivalPanel = &w.Create("RevivalPanel");
        // Starts hidden; a continued run is expected to switch it on.
        s.revivalPanel->SetActive(false);
        auto revivalDefinition = std::make_shared<AnimatorDefinition>();
        revivalDefinition->AddState("idle");
        revivalDefinition->AddState("powerup");
        revivalDefinition->AddState("hidden");
        revivalDefinition->AddTransition("powerup", "powerup");
        // The "hide" trigger leads to the hidden state; the continued-run test counts it once the
        // countdown is over.
        revivalDefinition->AddTransition("hidden", "hide");
        s.revival = &w.Create("RevivalAnim").Add<Animator>(revivalDefinition);
        s.ui->tutorialAnimator = s.tutorial;
        s.ui->pauseMenu = s.pauseMenu;
        s.ui->challengeAnimator = s.challenge;
        s.ui->revivalPanel = s.revivalPanel;
        s.ui->revivalAnimator = s.revival;

        s.gameCanvas = &panel("GameCanvas", TriggerCase::kCapitalised);
        s.menuAnim = &panel("StartPanel", TriggerCase::kCapitalised);
        // The lambda is called on the spot to build the definition, whose one transition is fired
        // by "Dead" at the final death.
        s.deathMenu = &w.Create("DeathMenu").Add<Animator>([] {
            auto d = std::make_shared<AnimatorDefinition>();
            d->AddState("hidden");
            d->AddState("shown");
            d->AddTransition("shown", "Dead");
            return d;
        }());
        Animator& diamond = w.Create("Diamond").Add<Animator>(MakePop({}));
        s.score = &label("Score");
        s.coins = &label("Coins");
        s.modifier = &label("Modifier");
        s.deadScore = &label("DeadScore");
        s.deadCoins = &label("DeadCoins");
        Label& posted = label("Posted");
        posted.owner().SetActive(false);
        s.highScore = &rich("HighScore");
        RichLabel& school = rich("School");
        s.countdown = &rich("Countdown");
        for (int i = 0; i < 3; ++i) s.hearts[i] = &w.Create("Heart" + std::to_string(i + 1));
        s.pauseButton = &w.Create("PauseButton");
        s.pauseButton->SetActive(false);
        s.resumeButton = &w.Create("ResumeButton");
        s.resumeButton->SetActive(false);
        s.newBest = &w.Create("NewBest");
        s.newBest->SetActive(false);

        // Runs when the level is otherwise complete but before the run manager exists. `extra` may
        // change the hero, UI or obstacles through `s`, but s.gm is still null here.
        if (extra) extra(e, s);

        SceneObject& gmObject = w.Create("GameManager");
        // Added last, so that the objects wired in below already exist, together with whatever
        // `extra` changed.
        GameManager& gm = gmObject.Add<GameManager>();
        gm.levelID = kLevel;
        gm.uicontroller = s.ui;
        gm.deathMenuAnim = s.deathMenu;
        gm.gameCanvas = s.gameCanvas;
        gm.menuAnim = s.menuAnim;
        gm.diamondAnim = &diamond;
        gm.deadScoreText = s.deadScore;
        gm.deadCoinText = s.deadCoins;
        gm.postScoreText = &posted;
        gm.globalHighScoreText = &school;
        gm.highScoreText = s.highScore;
        gm.countdownText = s.countdown;
        gm.pauseButton = s.pauseButton;
        gm.resumeButton = s.resumeButton;
        gm.scoreText = s.score;
        gm.coinText = s.coins;
        gm.modifierText = s.modifier;
        // The manager gets an image component while `s.hearts` keeps the objects, so tests can
        // read whether a heart is switched on.
        gm.heart1 = &s.hearts[0]->Add<VectorImage>();
        gm.heart2 = &s.hearts[1]->Add<VectorImage>();
        gm.heart3 = &s.hearts[2]->Add<VectorImage>();
        gm.newBestBadge = s.newBest;
        s.gm = &gm;
    }
};

}  // namespace run_test
