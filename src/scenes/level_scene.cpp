#include "scenes/level_scene.h"

#include "frontend/scene_controller.h"
#include "frontend/ui_controller.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/step_blend.h"
#include "platform/ui.h"
#include "portal/score_controller.h"
#include "run/camera_rig.h"
#include "run/desktop_keys.h"
#include "run/game_manager.h"
#include "run/hero_model.h"
#include "run/mobile_input.h"
#include "run/player_motor.h"
#include "scenes/common.h"
#include "scenes/level_panels.h"
#include "shared/access.h"
#include "world/level/level_builder.h"
#include "world/level_generator.h"
#include "world/scenery.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The hero at the start of the track, running at the chosen game speed: a slower start and a
// gentler speed-up.
PlayerMotor& AddHero(engine::Engine& e, const AccessSettings& access) {
    SceneObject& hero = e.world().Create("Hero");
    hero.tag = "Player";
    hero.transform.localPosition = {0.0f, 0.1f, 4.0f};
    auto& capsule = hero.Add<engine::CapsuleMover>();
    capsule.height = kHero.height;
    capsule.radius = kHero.radius;
    capsule.skinWidth = kHero.skinWidth;
    capsule.centre = {0.0f, kHero.height * 0.5f, 0.0f};
    hero.Add<engine::Animator>(hero::PoseDefinition());
    hero::BuildBody(hero);
    auto& motor = hero.Add<PlayerMotor>();
    const AccessSettings::SpeedCurve curve = AccessSettings::CurveFor(access.speedStep);
    motor.originalSpeed *= curve.start;
    motor.speed = motor.originalSpeed;
    motor.speedIncreaseAmount *= curve.increase;
    hero.Add<engine::StepBlend>();
    return motor;
}

// The camera that follows the hero, then the touch and keyboard input.
void AddCameraAndInput(engine::Engine& e, SceneObject& hero) {
    engine::World& world = e.world();
    SceneObject& camera = world.Create("MainCamera");
    camera.tag = "MainCamera";
    auto& rig = camera.Add<CameraMotor>();
    rig.lookAt = &hero;
    // Closer and flatter than the rig's defaults: the rig trails about `speed` units further back
    // while running, and this keeps the hero in the lower middle of a landscape screen.
    rig.offset = {0.0f, 3.0f, -4.5f};
    rig.rotation = {10.0f, 0.0f, 0.0f};
    camera.transform.localPosition = hero.transform.localPosition + Vec3{0.0f, 3.2f, -7.0f};
    camera.transform.localRotation = engine::Quat::Euler(Vec3{12.0f, 0.0f, 0.0f});
    auto& lens = camera.Add<engine::Camera>();
    lens.main = true;
    lens.fieldOfView = 62.0f;
    lens.farClip = 260.0f;
    camera.Add<engine::StepBlend>();

    world.Create("Input").Add<MobileInput>();
    world.Create("DesktopKeys").Add<DesktopKeys>();
}

// A long straight track with a few obstacles, used until the level files are read.
void StraightTrack(engine::Engine& e, PlayerMotor& motor) {
    engine::World& world = e.world();
    world.Create("Lighting").Add<engine::SceneLighting>();
    SceneObject& floor = world.Create("Floor");
    // The floor's centre lies half its thickness down, so its top is at height 0, the height
    // LateralSpeed measures from. Along z it spans 0 to 4000, and the hero starts at 4.
    floor.transform.localPosition = {0.0f, -0.5f, 2000.0f};
    floor.Add<engine::BoxCollider>().size = {7.5f, 1.0f, 4000.0f};
    floor.Add<engine::MeshRenderer>(
        engine::Share(engine::shapes::Box({7.5f, 1.0f, 4000.0f}, {Color::Hex(0xdfe9f2)})));
    const auto block =
        engine::Share(engine::shapes::Box({2.0f, 2.5f, 1.0f}, {Color::Hex(0xe0523f)}));
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = world.Create("Obstacle");
        // The motor's hit handler compares this tag; running into a block without it would not end
        // the run.
        o.tag = "Obstacle";
        // Lanes repeat left, middle, right as i % 3 - 1 runs through -1, 0, 1: block 0 is left at
        // z 30, block 1 middle at 55, block 2 right at 80. Height 1.25 is half the block's 2.5, so
        // it stands on the floor.
        o.transform.localPosition = {static_cast<float>(i % 3 - 1) * PlayerMotor::LANE_DISTANCE,
                                     1.25f, 30.0f + 25.0f * static_cast<float>(i)};
        o.Add<engine::BoxCollider>().size = {2.0f, 2.5f, 1.0f};
        o.Add<engine::MeshRenderer>(block);
    }
    // The caller adds a StepBlend to the GlacierSpawners it finds, so this one must exist before
    // that search.
    SceneObject& strip = world.Create("Scenery");
    auto& scroller = strip.Add<GlacierSpawner>();
    scroller.playerMotor = &motor;
    scroller.totalLength = 100.0f;
}

// The level's track and its world from its level file, or a plain track when the file cannot
// be read.
void AddTrack(engine::Engine& e, int level, PlayerMotor& motor) {
    const LevelWorld levelWorld = BuildLevelWorld(e, scenes::LevelScene(level), &motor);
    if (!levelWorld.ok()) {
        // A level file that cannot be read must not leave the pupil on an empty screen.
        e.log().Warning(levelWorld.error + "; the level runs on a plain track");
        StraightTrack(e, motor);
    }
    // The scenery strip moves in physics steps too: drawn blended like the hero and the camera.
    for (GlacierSpawner* strip : e.world().FindAllOfType<GlacierSpawner>())
        strip->owner().Add<engine::StepBlend>();
}

// The in-run canvas. Every panel is made for 1280 x 720 and shows whole on any screen shape; the
// HUD keeps to the corners of whatever is around that.
SceneObject& AddInRunCanvas(engine::Engine& e) {
    SceneObject& canvas = engine::CreateCanvas(e.world(), "InRunCanvas");
    canvas.Get<engine::Canvas>()->fitInside = true;
    return canvas;
}

// Every panel of the in-run interface, bottom to top.
struct InRunInterface {
    StartPanel start;
    Hud hud;
    PauseMenu pause;
    engine::Animator* tutorial = nullptr;
    RevivalPanel revival;
    ChallengePanel challenge;
    FinalMenu finalMenu;
};

InRunInterface BuildInRunInterface(SceneObject& canvas, SceneController& scenes, int level,
                                   const AccessSettings& access) {
    InRunInterface in;
    in.start = BuildStartPanel(canvas, scenes);
    in.hud = BuildHud(canvas, access.extraHearts);
    in.pause = BuildPauseMenu(canvas, scenes);
    in.tutorial = &BuildTutorial(canvas);
    in.revival = BuildRevivalPanel(canvas);
    in.challenge = BuildChallengePanel(canvas, scenes, level);
    in.finalMenu = BuildFinalMenu(canvas, scenes, level);
    return in;
}

void WireUiController(UIController& uic, const InRunInterface& in) {
    uic.tutorialAnimator = in.tutorial;
    uic.pauseMenu = in.pause.slide;
    uic.revivalPanel = in.revival.root;
    uic.revivalAnimator = in.revival.anim;
    uic.challengeAnimator = in.challenge.slide;
    uic.educationalContent = in.challenge.slides;
    uic.loadingImage = in.challenge.loading;
}

// The score service, then the run manager wired to every panel (the run manager asks the score
// service for the school's best as it starts, so the service registers first).
void AddRunManager(engine::Engine& e, int level, UIController& uic, const InRunInterface& in) {
    engine::World& world = e.world();
    world.Create("ScoreController").Add<ScoreController>().waitingText = in.finalMenu.waiting;
    auto& gm = world.Create("GameManager").Add<GameManager>();
    gm.levelID = level;
    gm.uicontroller = &uic;
    gm.deathMenuAnim = in.finalMenu.anim;
    gm.gameCanvas = in.hud.canvas;
    gm.menuAnim = in.start.fade;
    gm.diamondAnim = in.hud.diamond;
    gm.deadScoreText = in.finalMenu.score;
    gm.deadCoinText = in.finalMenu.coins;
    gm.deadSumText = in.finalMenu.sum;
    gm.postScoreText = in.finalMenu.posted;
    gm.globalHighScoreText = in.start.schoolBest;
    gm.highScoreText = in.start.highScore;
    gm.countdownText = in.revival.countdown;
    gm.QuestionPanel = in.challenge.questionPanel;
    gm.pauseButton = in.hud.pause;
    gm.resumeButton = in.pause.resume;
    gm.scoreText = in.hud.score;
    gm.coinText = in.hud.coins;
    gm.modifierText = in.hud.modifier;
    gm.heart1 = in.hud.hearts[0];
    gm.heart2 = in.hud.hearts[1];
    gm.heart3 = in.hud.hearts[2];
    gm.extraHearts = in.hud.extraHeart ? 1 : 0;
    gm.heartExtra = in.hud.extraHeart;
    gm.newBestBadge = in.finalMenu.newBest;
}

}  // namespace

void BuildLevelScene(engine::Engine& e, int level) {
    BeginScene(e);
    auto& scenes = e.world().Create("SceneController").Add<SceneController>();
    const AccessSettings access = AccessSettings::Effective(e.prefs());
    PlayerMotor& motor = AddHero(e, access);
    AddCameraAndInput(e, motor.owner());
    AddTrack(e, level, motor);

    SceneObject& canvas = AddInRunCanvas(e);
    auto& uic = e.world().Create("UI").Add<UIController>();
    const InRunInterface in = BuildInRunInterface(canvas, scenes, level, access);
    WireUiController(uic, in);
    AddRunManager(e, level, uic, in);
}

}  // namespace game
