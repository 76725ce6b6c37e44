#include "scenes/level_scene.h"

#include <tuple>

#include "challenge/answer_controller.h"
#include "challenge/read_aloud.h"
#include "challenge/snap_pager.h"
#include "frontend/radial_widgets.h"
#include "frontend/scene_controller.h"
#include "frontend/ui_controller.h"
#include "localisation/localised_label.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/step_blend.h"
#include "platform/ui.h"
#include "portal/answer_report.h"
#include "portal/score_controller.h"
#include "run/camera_rig.h"
#include "run/desktop_keys.h"
#include "run/game_manager.h"
#include "run/hero_model.h"
#include "run/mobile_input.h"
#include "run/player_motor.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"
#include "shared/access.h"
#include "shared/object_pool.h"
#include "world/level/level_builder.h"
#include "world/level_generator.h"
#include "world/scenery.h"

namespace game {

using engine::Animator;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace pal = ui::palette;
using namespace ui::anchor;

namespace {

// A full-screen layer of the canvas.
SceneObject& Layer(SceneObject& canvas, const std::string& name) {
    SceneObject& o = engine::CreateUiObject(canvas.world(), name, canvas);
    o.Get<engine::RectTransform>()->Stretch();
    return o;
}

Animator& AddAnimator(SceneObject& o, std::shared_ptr<const engine::AnimatorDefinition> definition,
                      bool unscaled = false) {
    auto& anim = o.Add<Animator>(std::move(definition));
    anim.unscaledTime = unscaled;
    return anim;
}

// The in-run UI controller's panels slide up from below and fade, answering "show" and "hide",
// and are switched off while hidden.
std::shared_ptr<const engine::AnimatorDefinition> InRunPanel(float hiddenY) {
    engine::PanelSlideOptions o;
    o.triggers = engine::TriggerCase::kLowerCase;
    o.hiddenPosition = {0.0f, hiddenY};
    o.fade = true;
    o.deactivateWhenHidden = true;
    return engine::MakePanelSlide(o);
}

// The revival overlay: "powerup" pops the countdown in, "hide" fades the overlay away.
std::shared_ptr<const engine::AnimatorDefinition> RevivalDefinition() {
    auto d = std::make_shared<engine::AnimatorDefinition>();
    d->name = "revival";
    d->AddState("idle");
    d->AddState("powerup")
        .Add(engine::Tween::LocalScale({1, 1, 1}, 0.45f, engine::Ease::kOutBack)
                 .From(Vec3{0.4f, 0.4f, 1}))
        .Add(engine::Tween::Alpha(1.0f, 0.2f).From(0.0f));
    d->AddState("hidden").Add(engine::Tween::Alpha(0.0f, 0.35f)).SetActive(false, true);
    d->AddTransition("powerup", "powerup").canReenter = true;
    d->AddTransition("hidden", "hide");
    return d;
}

// The final-death menu: "Dead" brings it in.
std::shared_ptr<const engine::AnimatorDefinition> DeathMenuDefinition() {
    auto d = std::make_shared<engine::AnimatorDefinition>();
    d->name = "deathMenu";
    d->AddState("hidden").Add(engine::Tween::Alpha(0.0f, 0.0f)).SetActive(false, true);
    d->AddState("shown")
        .SetActive(true)
        .Add(engine::Tween::Alpha(1.0f, 0.35f).From(0.0f))
        .Add(engine::Tween::LocalScale({1, 1, 1}, 0.45f, engine::Ease::kOutBack)
                 .From(Vec3{0.85f, 0.85f, 1}));
    d->AddTransition("shown", "Dead", {"hidden"});
    return d;
}

struct Hud {
    engine::Label* score = nullptr;
    engine::Label* coins = nullptr;
    engine::Label* modifier = nullptr;
    Animator* canvas = nullptr;
    Animator* diamond = nullptr;
    engine::VectorImage* hearts[3] = {};
    engine::VectorImage* extraHeart = nullptr;
    SceneObject* pause = nullptr;
    SceneObject* resume = nullptr;
};

Hud BuildHud(SceneObject& canvas, int extraHearts) {
    engine::Engine& e = canvas.engine();
    Hud hud;
    SceneObject& root = Layer(canvas, "GameCanvas");
    engine::PanelSlideOptions slide;
    slide.hiddenPosition = {0.0f, 220.0f};
    slide.fade = true;
    hud.canvas = &AddAnimator(root, engine::MakePanelSlide(slide));

    SceneObject& scorePanel =
        ui::Panel(root, "ScorePanel", {0, 1}, {24, -20}, {250, 96}, pal::kShade, 30);
    ui::Text(ui::Box(scorePanel, "Caption", {0, 1}, {18, -6}, {214, 30}), "Text", "",
             {22, Color::Hex(0xd9e7f5), true, engine::Alignment::kLeft}, "hud.score");
    hud.score = &ui::Text(ui::Box(scorePanel, "Value", {0, 0}, {18, 6}, {214, 52}), "ScoreText",
                          "0", {48, pal::kPaper, true, engine::Alignment::kLeft});

    SceneObject& coinPanel =
        ui::Panel(root, "CoinPanel", {0, 1}, {290, -20}, {200, 96}, pal::kShade, 30);
    SceneObject& icon = ui::Box(coinPanel, "CoinIcon", {0, 0.5f}, {14, 0}, {60, 60});
    icon.Add<engine::VectorImage>(ui::CoinIcon()).raycastTarget = false;
    hud.diamond = &AddAnimator(icon, engine::MakePop({}));
    // Clear of the coin icon even while it pops on a pick-up.
    hud.coins = &ui::Text(ui::Box(coinPanel, "Value", {0, 0.5f}, {96, 0}, {94, 60}), "CoinText",
                          "0", {46, pal::kGold, true, engine::Alignment::kLeft});

    SceneObject& badge =
        ui::Panel(root, "Multiplier", {0, 1}, {506, -34}, {110, 68}, pal::kOrange, 34);
    hud.modifier = &ui::Text(badge, "ModifierText", "x1.0", {36, pal::kPaper, true});

    // A teacher's extra heart stands first in the row and goes first.
    const float extra = extraHearts > 0 ? 78.0f : 0.0f;
    SceneObject& hearts = ui::Box(root, "Hearts", {1, 1}, {-128, -28}, {230 + extra, 70});
    if (extraHearts > 0) {
        SceneObject& h = ui::Box(hearts, "HeartExtra", {0, 0.5f}, {6.0f, 0}, {68, 64});
        hud.extraHeart = &h.Add<engine::VectorImage>(ui::HeartIcon());
        hud.extraHeart->raycastTarget = false;
    }
    for (int i = 0; i < 3; ++i) {
        SceneObject& h = ui::Box(hearts, "Heart" + std::to_string(i + 1), {0, 0.5f},
                                 {extra + 6.0f + 78.0f * i, 0}, {68, 64});
        hud.hearts[i] = &h.Add<engine::VectorImage>(ui::HeartIcon());
        hud.hearts[i]->raycastTarget = false;
    }

    hud.pause =
        &ui::IconButton(root, "PauseButton", {1, 1}, {-24, -20}, 88, ui::PauseIcon(), pal::kBlue,
                        [&e] {
                            if (GameManager::Instance(e)) GameManager::Instance(e)->OnPauseButton();
                        })
             .owner();
    hud.pause->SetActive(false);
    return hud;
}

// A long straight track with a few obstacles, used until the level files are read.
void StraightTrack(engine::Engine& e, PlayerMotor& motor) {
    engine::World& world = e.world();
    world.Create("Lighting").Add<engine::SceneLighting>();
    SceneObject& floor = world.Create("Floor");
    floor.transform.localPosition = {0.0f, -0.5f, 2000.0f};
    floor.Add<engine::BoxCollider>().size = {7.5f, 1.0f, 4000.0f};
    floor.Add<engine::MeshRenderer>(
        engine::Share(engine::shapes::Box({7.5f, 1.0f, 4000.0f}, {Color::Hex(0xdfe9f2)})));
    const auto block =
        engine::Share(engine::shapes::Box({2.0f, 2.5f, 1.0f}, {Color::Hex(0xe0523f)}));
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = world.Create("Obstacle");
        o.tag = "Obstacle";
        o.transform.localPosition = {static_cast<float>(i % 3 - 1) * PlayerMotor::LANE_DISTANCE,
                                     1.25f, 30.0f + 25.0f * static_cast<float>(i)};
        o.Add<engine::BoxCollider>().size = {2.0f, 2.5f, 1.0f};
        o.Add<engine::MeshRenderer>(block);
    }
    SceneObject& strip = world.Create("Scenery");
    auto& scroller = strip.Add<GlacierSpawner>();
    scroller.playerMotor = &motor;
    scroller.totalLength = 100.0f;
}

}  // namespace

void BuildLevelScene(engine::Engine& e, int level) {
    engine::World& world = e.world();
    BeginScene(e);

    SceneObject& sceneControl = world.Create("SceneController");
    SceneController* scenes = &sceneControl.Add<SceneController>();

    // ---- the hero, the camera and the input ----
    SceneObject& hero = world.Create("Hero");
    hero.tag = "Player";
    hero.transform.localPosition = {0.0f, 0.1f, 4.0f};
    auto& capsule = hero.Add<engine::CapsuleMover>();
    capsule.height = kHero.height;
    capsule.radius = kHero.radius;
    capsule.skinWidth = kHero.skinWidth;
    capsule.centre = {0.0f, kHero.height * 0.5f, 0.0f};
    hero.Add<Animator>(hero::PoseDefinition());
    hero::BuildBody(hero);
    auto& motor = hero.Add<PlayerMotor>();
    // The chosen game speed: a slower start and a gentler speed-up.
    const AccessSettings access = AccessSettings::Effective(e.prefs());
    const AccessSettings::SpeedCurve curve = AccessSettings::CurveFor(access.speedStep);
    motor.originalSpeed *= curve.start;
    motor.speed = motor.originalSpeed;
    motor.speedIncreaseAmount *= curve.increase;
    hero.Add<engine::StepBlend>();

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

    // ---- the track and its world ----
    const LevelWorld levelWorld = BuildLevelWorld(e, scenes::LevelScene(level), &motor);
    if (!levelWorld.ok()) {
        // A level file that cannot be read must not leave the pupil on an empty screen.
        e.log().Warning(levelWorld.error + "; the level runs on a plain track");
        StraightTrack(e, motor);
    }
    // The scenery strip moves in physics steps too: drawn blended like the hero and the camera.
    for (GlacierSpawner* strip : world.FindAllOfType<GlacierSpawner>())
        strip->owner().Add<engine::StepBlend>();

    // ---- the interface ----
    SceneObject& canvas = engine::CreateCanvas(world, "InRunCanvas");
    // Every panel is made for 1280 x 720 and shows whole on any screen shape; the HUD keeps to
    // the corners of whatever is around that.
    canvas.Get<engine::Canvas>()->fitInside = true;
    SceneObject& uiRoot = world.Create("UI");
    auto& uic = uiRoot.Add<UIController>();

    // Start panel: tap anywhere to start.
    SceneObject& start = Layer(canvas, "StartPanel");
    start.Add<engine::Image>().color = Color{0, 0, 0, 0.001f};
    auto& startButton = start.Add<engine::Button>();
    startButton.AddPressAction([&e] {
        if (UIController* ui = UIController::instance(e)) ui->StartTheGame();
    });
    startButton.defaultFocus = true;
    engine::FadeOptions startFade;
    startFade.startShown = true;
    Animator& menuAnim = AddAnimator(start, engine::MakeFade(startFade));
    SceneObject& logo = ui::Box(start, "Logo", kTop, {0, -30}, {620, 242});
    auto& logoImage = logo.Add<engine::Image>();
    logoImage.preserveAspect = true;
    logoImage.raycastTarget = false;
    auto& logoChoice = logo.Add<localisedLogo>();
    logoChoice.Logo = &logoImage;
    logoChoice.enLogo = engine::Picture::Load(e, "Images/logo/logo_EN");
    logoChoice.deLogo = engine::Picture::Load(e, "Images/logo/logo_DE");
    logoChoice.hrLogo = engine::Picture::Load(e, "Images/logo/logo_HR");
    logoChoice.bqLogo = engine::Picture::Load(e, "Images/logo/logo_BAQ");
    logoChoice.esLogo = engine::Picture::Load(e, "Images/logo/logo_ES");
    logoImage.picture = logoChoice.enLogo;
    // On a portrait phone the start panel's pieces are drawn larger, the logo clear of the back
    // button and the best scores clear of the prompt.
    logo.Add<ui::PortraitZoom>().Place(logo, {0, -200}, {620, 242});
    // The prompt pulses inside a box that grows on a portrait phone.
    SceneObject& tapZoom = ui::Box(start, "TapZoom", kBottom, {0, 70}, {640, 84});
    tapZoom.Add<ui::PortraitZoom>().Place(tapZoom, {0, 120}, {640, 84});
    SceneObject& tapBox =
        ui::Panel(tapZoom, "TapToStart", kCentre, {0, 0}, {640, 84}, pal::kGreen, 42);
    ui::Text(tapBox, "Text", "", {36, pal::kPaper, true}, "start.keys");
    AddAnimator(tapBox, engine::MakePulse({}));
    // The way back before the run (Escape does the same on a keyboard).
    ui::MakeButton(start, "BackButton", {0, 1}, {24, -20}, {200, 76}, "menu.back", pal::kBlue,
                   [scenes] { scenes->OnMainMenuButton(); })
        .owner()
        .Add<ui::PortraitZoom>();
    SceneObject& bests = ui::Panel(start, "Bests", kBottom, {0, 170}, {560, 96}, pal::kShade, 32);
    bests.Add<ui::PortraitZoom>().Place(bests, {0, 310}, {560, 96});
    // The device best is the run alone; the school's board counts coins too: say so.
    ui::Text(ui::Box(bests, "Note", kBottom, {0, 4}, {540, 30}), "Text", "",
             {20, Color::Hex(0xd9e7f5), false}, "score.note");
    // Caption, value, caption, value: side by side, each in a box of its own.
    ui::Text(ui::Box(bests, "BestCaption", {0, 0.5f}, {18, 14}, {124, 50}), "Text", "",
             {24, Color::Hex(0xd9e7f5), true, engine::Alignment::kRight}, "hud.best");
    auto& highScore =
        ui::RichText(ui::Box(bests, "Best", {0, 0.5f}, {152, 14}, {100, 50}), "HighScoreText", "0",
                     {30, pal::kGold, true, engine::Alignment::kLeft});
    ui::Text(ui::Box(bests, "SchoolCaption", {0, 0.5f}, {262, 14}, {160, 50}), "Text", "",
             {24, Color::Hex(0xd9e7f5), true, engine::Alignment::kRight}, "hud.schoolbest");
    auto& schoolBest =
        ui::RichText(ui::Box(bests, "School", {0, 0.5f}, {432, 14}, {110, 50}),
                     "GlobalHighScoreText", "-", {26, pal::kPaper, true, engine::Alignment::kLeft});

    Hud hud = BuildHud(canvas, access.extraHearts);

    // Pause menu, animated on real time so it moves while the game stands still.
    SceneObject& pauseRoot = Layer(canvas, "PauseMenu");
    ui::Shade(pauseRoot, "Shade");
    SceneObject& pauseCard =
        ui::Panel(pauseRoot, "Card", kCentre, {0, 0}, {520, 420}, pal::kPaper, 40);
    pauseCard.Add<ui::PortraitZoom>();
    ui::Text(ui::Box(pauseCard, "Title", kTop, {0, -36}, {440, 70}), "Text", "",
             {52, pal::kInk, true}, "pause.title");
    SceneObject& resume = ui::MakeButton(pauseCard, "ResumeButton", kCentre, {0, 0}, {360, 92},
                                         "pause.resume", pal::kGreen,
                                         [&e] {
                                             if (GameManager::Instance(e))
                                                 GameManager::Instance(e)->OnResume();
                                         })
                              .owner();
    resume.Get<engine::Button>()->defaultFocus = true;
    ui::MakeButton(pauseCard, "MenuButton", kBottom, {0, 46}, {360, 84}, "pause.menu", pal::kBlue,
                   [scenes] { scenes->OnMainMenuButton(); });
    resume.SetActive(false);
    Animator& pauseAnim = AddAnimator(pauseRoot, InRunPanel(-760.0f), true);

    // Tutorial: pages of pictures and short texts.
    SceneObject& tutorialRoot = Layer(canvas, "TutorialPanel");
    ui::Shade(tutorialRoot, "Shade");
    SceneObject& tutorialCard =
        ui::Panel(tutorialRoot, "Card", kCentre, {0, 0}, {980, 620}, pal::kPaper, 40);
    tutorialCard.Add<ui::PortraitZoom>();
    ui::Text(ui::Box(tutorialCard, "Title", kTop, {0, -24}, {800, 64}), "Text", "",
             {46, pal::kInk, true}, "tutorial.title");
    // Pages between the title and the page dots, the dots above the buttons.
    constexpr Vec2 kPage{900, 360};
    SceneObject& viewport = ui::Box(tutorialCard, "Pages", kCentre, {0, 6}, kPage);
    viewport.Add<engine::Image>().color = Color{1, 1, 1, 0.001f};
    viewport.Add<engine::Mask>().showGraphic = false;
    auto& tutorialScroll = viewport.Add<engine::ScrollView>();
    tutorialScroll.horizontal = true;
    tutorialScroll.vertical = false;
    tutorialScroll.movement = engine::ScrollMovement::kUnrestricted;
    tutorialScroll.inertia = false;  // the pager eases to its page itself
    SceneObject& tutorialContent = ui::Box(viewport, "Content", kCentre, {0, 0}, kPage);
    tutorialScroll.content = tutorialContent.Get<engine::RectTransform>();
    static const char* kPages[] = {"lanes", "jump", "slide", "coins", "hearts", "challenge"};
    SceneObject& dots = ui::Box(tutorialCard, "Dots", kBottom, {0, 108}, {6 * 34.0f, 22});
    for (const char* page : kPages) {
        SceneObject& p =
            ui::Box(tutorialContent, std::string("Page_") + page, kCentre, {0, 0}, kPage);
        SceneObject& art = ui::Box(p, "Art", {0, 0.5f}, {10, 0}, {480, 300});
        art.Add<engine::VectorImage>(
               engine::Picture::Load(e, std::string("Images/tutorial/") + page))
            .raycastTarget = false;
        ui::Text(ui::Box(p, "Heading", {1, 1}, {-10, -40}, {380, 70}), "Text", "",
                 {40, pal::kBlue, true, engine::Alignment::kLeft},
                 std::string("tutorial.") + page + ".title");
        ui::Text(ui::Box(p, "Body", {1, 0.5f}, {-10, -40}, {380, 220}), "Text", "",
                 {30, pal::kInk, false, engine::Alignment::kTopLeft},
                 std::string("tutorial.") + page + ".text");
        SceneObject& dot = ui::Box(dots, std::string("Dot_") + page, {0, 0.5f}, {0, 0}, {22, 22});
        dot.Add<engine::Image>(ui::Dot(Color::Hex(0xb8c4d0))).raycastTarget = false;
    }
    auto& dotsRow = dots.Add<engine::HorizontalLayout>();
    dotsRow.spacing = 12.0f;
    dotsRow.childAlignment = engine::Alignment::kCenter;
    auto& tutorialPager = viewport.Add<TutorialSnapRect>();
    tutorialPager.unselectedPage = ui::Dot(Color::Hex(0xb8c4d0));
    tutorialPager.selectedPage = ui::Dot(pal::kGreen, 30);
    tutorialPager.pageSelectionIcons = dots.Get<engine::RectTransform>();
    tutorialPager.prevButton = &ui::MakeButton(tutorialCard, "Prev", {0, 0}, {30, 30}, {200, 76},
                                               "tutorial.prev", pal::kBlue, {})
                                    .owner();
    tutorialPager.nextButton = &ui::MakeButton(tutorialCard, "Next", {1, 0}, {-30, 30}, {200, 76},
                                               "tutorial.next", pal::kBlue, {})
                                    .owner();
    // "Go" closes the tutorial and starts the run at once: no second tap on the start panel.
    ui::MakeButton(tutorialCard, "Go", kBottom, {0, 30}, {300, 76}, "tutorial.go", pal::kGreen,
                   [&e] {
                       if (UIController* ui = UIController::instance(e)) {
                           ui->HideTutorial();
                           ui->StartTheGame();
                       }
                   })
        .defaultFocus = true;
    Animator& tutorialAnim = AddAnimator(tutorialRoot, InRunPanel(-800.0f));

    // Revival overlay with the 3-2-1 countdown.
    SceneObject& revivalRoot = Layer(canvas, "RevivalPanel");
    SceneObject& revivalCard =
        ui::Panel(revivalRoot, "Card", kCentre, {0, 40}, {440, 340}, pal::kShade, 60);
    revivalCard.Add<ui::PortraitZoom>();
    ui::Text(ui::Box(revivalCard, "GetReady", kTop, {0, -26}, {400, 64}), "Text", "",
             {44, pal::kPaper, true}, "revival.getready");
    auto& countdown = ui::RichText(ui::Box(revivalCard, "Countdown", kCentre, {0, -30}, {300, 200}),
                                   "CountdownText", "3", {170, pal::kGold, true});
    Animator& revivalAnim = AddAnimator(revivalRoot, RevivalDefinition());
    revivalRoot.SetActive(false);

    // The challenge: slides, then the question, then the result.
    SceneObject& challengeRoot = Layer(canvas, "ChallengePanel");
    ui::Shade(challengeRoot, "Shade");
    SceneObject& card =
        ui::Panel(challengeRoot, "Card", kCentre, {0, 0}, {1160, 680}, pal::kPaper, 40);
    // On a portrait phone the card stands upright (the arrows under the slide, the answers
    // narrower) and is drawn larger.
    auto& upright = card.Add<ui::PortraitZoom>();
    upright.Arrange({700, 880});
    SceneObject& challengeTitle = ui::Box(card, "Title", kTop, {0, -18}, {900, 60});
    upright.Place(challengeTitle, {0, -18}, {520, 60});
    ui::Text(challengeTitle, "Text", "", {42, pal::kBlue, true}, "challenge.title");
    SceneObject& loading = ui::Box(card, "Loading", kCentre, {0, 0}, {300, 300});
    SceneObject& ring = ui::Box(loading, "Ring", kCentre, {0, 30}, {160, 160});
    auto& ringImage = ring.Add<engine::Image>(ui::Dot(pal::kGreen, 160));
    ringImage.type = engine::ImageType::kFilled;
    auto& ringFill = ring.Add<RadialFill>();
    ringFill.fillImage = &ringImage;
    ringFill.displayText = &ui::Text(ui::Box(loading, "Percent", kBottom, {0, 10}, {280, 50}),
                                     "Text", "0.00%", {28, pal::kInk, true});

    SceneObject& slides = ui::Box(card, "Slides", kCentre, {0, -20}, {1100, 560});
    upright.Place(slides, {0, -40}, {660, 760});
    // The pager stands clear above the question button: nothing covers a slide's caption.
    constexpr Vec2 kSlide{660, 440};
    SceneObject& slideView = ui::Box(slides, "Pager", kTop, {0, -40}, kSlide);
    upright.Place(slideView, {0, 0}, kSlide);
    slideView.Add<engine::Image>().color = Color{1, 1, 1, 0.001f};
    slideView.Add<engine::Mask>().showGraphic = false;
    auto& slideScroll = slideView.Add<engine::ScrollView>();
    slideScroll.horizontal = true;
    slideScroll.vertical = false;
    slideScroll.movement = engine::ScrollMovement::kUnrestricted;
    slideScroll.inertia = false;
    SceneObject& slideContent = ui::Box(slideView, "Content", kCentre, {0, 0}, kSlide);
    slideScroll.content = slideContent.Get<engine::RectTransform>();
    auto& pager = slideView.Add<ScrollSnapRect>();
    // The previous-slide arrow is mirrored about its left edge, so it is placed one arrow in.
    pager.prevButton =
        &ui::IconButton(slides, "Prev", {0, 0.5f}, {120, 40}, 96, ui::PlayIcon(), pal::kBlue, {})
             .owner();
    pager.prevButton->transform.localScale = {-1, 1, 1};
    auto& nextSlide =
        ui::IconButton(slides, "Next", {1, 0.5f}, {-24, 40}, 96, ui::PlayIcon(), pal::kBlue, {});
    // The keyboard's first stop in the lesson is the way on, not the way back.
    nextSlide.defaultFocus = true;
    pager.nextButton = &nextSlide.owner();
    upright.Place(*pager.prevButton, {106, -128}, {96, 96});
    upright.Place(*pager.nextButton, {-10, -128}, {96, 96});
    auto& questionButton =
        ui::MakeButton(slides, "QuestionButton", kBottom, {0, 0}, {420, 76}, "challenge.toquestion",
                       pal::kGreen, [p = &pager] { p->ShowQuestion(); });
    questionButton.owner().SetActive(false);
    questionButton.defaultFocus = true;
    pager.QuestionBtn = &questionButton;
    // Where the pupil is in the lesson, in the corner beside the question button.
    SceneObject& slidePage = ui::Box(slides, "PageIndicator", {1, 0}, {-10, 20}, {110, 36});
    pager.pageIndicator = &ui::Text(slidePage, "Text", "", {26, pal::kInk, true});
    pager.EduContent = &slides;
    slides.SetActive(false);

    // Slide picture template, copied once per slide.
    SceneObject& slideTemplate = ui::Box(card, "SlideTemplate", kCentre, {0, 0}, kSlide);
    slideTemplate.SetActive(false);
    auto& slideImage = slideTemplate.Add<engine::VectorImage>();
    slideImage.raycastTarget = false;
    slideTemplate.Add<EduImageBuilder>().vectorImage = &slideImage;
    auto& imagePool = world.Create("SlidePool").Add<SimpleObjectPool>();
    imagePool.objectTemplate = &slideTemplate;

    // The question view and the result view.
    // Below the card's title.
    SceneObject& questionPanel = ui::Box(card, "QuestionPanel", kCentre, {0, -30}, {1100, 580});
    upright.Place(questionPanel, {0, -40}, {660, 760});
    pager.QueContent = &questionPanel;
    SceneObject& questionView =
        ui::Box(questionPanel, "QuestionView", kCentre, {0, 0}, {1100, 580});
    upright.Place(questionView, {0, 0}, {660, 760});
    SceneObject& questionBox = ui::Box(questionView, "Question", kTop, {0, -20}, {1000, 130});
    upright.Place(questionBox, {0, -10}, {620, 200});
    auto& questionLabel = ui::Text(questionBox, "QuestionText", "", {38, pal::kInk, true});
    SceneObject& answers = ui::Box(questionView, "Answers", kTop, {0, -170}, {860, 400});
    upright.Place(answers, {0, -230}, {620, 500});
    auto& answerColumn = answers.Add<engine::VerticalLayout>();
    answerColumn.spacing = 16.0f;
    answerColumn.childAlignment = engine::Alignment::kTop;
    answerColumn.controlChildWidth = true;  // the answers take the column's width
    SceneObject& answerTemplate =
        ui::Panel(card, "AnswerTemplate", kCentre, {0, 0}, {860, 84}, pal::kBlue, 30);
    answerTemplate.SetActive(false);
    auto& answerButton = answerTemplate.Add<engine::Button>();
    // Marked on every copy: the first answer in reading order takes the focus.
    answerButton.defaultFocus = true;
    SceneObject& answerLabelBox = ui::Box(answerTemplate, "Label", kCentre, {0, 0}, {820, 76});
    answerLabelBox.Get<engine::RectTransform>()->SetAnchors({0, 0.5f}, {1, 0.5f}).sizeDelta = {-40,
                                                                                               76};
    auto& answerLabel = ui::Text(answerLabelBox, "Text", "", {30, pal::kPaper, true});
    auto& answerBuilder = answerTemplate.Add<AnswerButtonBuilder>();
    answerBuilder.answerButton = &answerButton;
    answerBuilder.AnswerText = &answerLabel;
    auto& answerPool = world.Create("AnswerPool").Add<SimpleObjectPool>();
    answerPool.objectTemplate = &answerTemplate;

    SceneObject& resultView = ui::Box(questionPanel, "ResultView", kCentre, {0, 0}, {1100, 580});
    upright.Place(resultView, {0, 0}, {660, 760});
    SceneObject& feedbackBox = ui::Box(resultView, "Feedback", kTop, {0, -110}, {960, 260});
    upright.Place(feedbackBox, {0, -110}, {620, 400});
    auto& feedback = ui::Text(feedbackBox, "QuestionFeedback", "", {36, pal::kInk, false});
    auto& revive =
        ui::MakeButton(resultView, "ReviveButton", kBottom, {0, 80}, {420, 96}, "challenge.revive",
                       pal::kGreen, [scenes, level] { scenes->LoadLevel(level, false); });
    auto& calcScore = ui::MakeButton(resultView, "CalcScoreButton", kBottom, {0, 80}, {420, 96},
                                     "challenge.seescore", pal::kOrange, [&e] {
                                         if (UIController* ui = UIController::instance(e))
                                             ui->HideChallengePanel();
                                         if (GameManager::Instance(e))
                                             GameManager::Instance(e)->AbsoluteDeath();
                                     });
    // The heading rides on the button that shows, so exactly one of the two is seen.
    for (auto [button, key, colour] : {std::tuple{&revive, "challenge.right", pal::kGreen},
                                       std::tuple{&calcScore, "challenge.wrong", pal::kOrange}}) {
        SceneObject& heading = ui::Box(button->owner(), "Heading", kCentre, {0, 412}, {960, 64});
        upright.Place(heading, {0, 592}, {620, 64});
        ui::Text(heading, "Text", "", {46, colour, true}, key);
    }
    revive.defaultFocus = true;
    calcScore.defaultFocus = true;
    resultView.SetActive(false);

    auto& answerPanel = questionPanel.Add<AnswerPanel>();
    answerPanel.answerPanel = &resultView;
    answerPanel.questionContent = &questionView;
    answerPanel._reviveButton = &revive;
    answerPanel._calcScoreButton = &calcScore;
    answerPanel.questionFeedback = &feedback;
    auto& answerController = questionPanel.Add<AnswerController>();
    answerController.contentPanel = answers.Get<engine::RectTransform>();
    answerController.imagePanel = slideContent.Get<engine::RectTransform>();
    answerController.answerButtonObjectPool = &answerPool;
    answerController.imagesObjectPool = &imagePool;
    answerController.AnswerPanelScript = &answerPanel;
    answerController.questionText = &questionLabel;
    // What the teacher learns: each answered question goes to the school's portal.
    answerController.reportAnswer = [&e](const AnswerReport& answer) {
        portal::ReportAnswer(e, answer);
    };
    questionPanel.SetActive(false);

    // Read aloud: the speaker in the card's corner reads what is shown; the automatic mode reads
    // each slide, the question and the feedback as they come.
    auto& reader = card.Add<ReadAloud>();
    reader.pager = &pager;
    reader.questionView = &questionView;
    reader.questionText = &questionLabel;
    reader.answers = answers.Get<engine::RectTransform>();
    reader.resultView = &resultView;
    reader.feedback = &feedback;
    engine::Button& readButton =
        ui::IconButton(card, "ReadAloudButton", {1, 1}, {-20, -14}, 64, ui::SpeakerIcon(),
                       pal::kBlue, [r = engine::Ref<ReadAloud>(&reader)] {
                           if (r) r->ReadShown();
                       });
    upright.Place(readButton.owner(), {-16, -14}, {64, 64});

    Animator& challengeAnim = AddAnimator(challengeRoot, InRunPanel(-820.0f));

    // Final-death menu.
    SceneObject& deathRoot = Layer(canvas, "DeathMenu");
    ui::Shade(deathRoot, "Shade");
    SceneObject& deathCard =
        ui::Panel(deathRoot, "Card", kCentre, {0, 0}, {620, 560}, pal::kPaper, 44);
    deathCard.Add<ui::PortraitZoom>();
    ui::Text(ui::Box(deathCard, "Title", kTop, {0, -30}, {560, 76}), "Text", "",
             {58, pal::kRed, true}, "gameover.title");
    ui::Text(ui::Box(deathCard, "ScoreCaption", kTop, {-120, -130}, {240, 50}), "Text", "",
             {30, pal::kInk, true}, "gameover.score");
    auto& deadScore = ui::Text(ui::Box(deathCard, "Score", kTop, {-120, -180}, {260, 80}),
                               "DeadScoreText", "0", {64, pal::kBlue, true});
    ui::Text(ui::Box(deathCard, "CoinCaption", kTop, {140, -130}, {200, 50}), "Text", "",
             {30, pal::kInk, true}, "gameover.coins");
    auto& deadCoins = ui::Text(ui::Box(deathCard, "Coins", kTop, {140, -180}, {200, 80}),
                               "DeadCoinText", "0", {64, pal::kGold, true});
    auto& deadSum = ui::Text(ui::Box(deathCard, "Sum", kTop, {0, -262}, {580, 40}), "Text", "",
                             {26, pal::kInk, false});
    SceneObject& newBest =
        ui::Panel(deathCard, "NewBest", kTop, {0, -306}, {300, 50}, pal::kGold, 25);
    ui::Text(newBest, "Text", "", {30, pal::kInk, true}, "gameover.newbest");
    newBest.SetActive(false);
    // Below the new-best badge and the sum, above the buttons.
    SceneObject& postedBox = ui::Box(deathCard, "Posted", kTop, {0, -362}, {560, 44});
    auto& posted =
        ui::Text(postedBox, "PostScoreText", "", {28, pal::kGreen, true}, "gameover.sent");
    posted.owner().SetActive(false);
    // In its place while the score waits on the device for the portal to answer.
    auto& waiting =
        ui::Text(postedBox, "PostWaitingText", "", {28, pal::kGreen, true}, "gameover.waiting");
    waiting.owner().SetActive(false);
    ui::MakeButton(deathCard, "Again", kBottom, {-140, 50}, {250, 96}, "gameover.again",
                   pal::kGreen, [scenes, level] { scenes->LoadLevel(level, true); })
        .defaultFocus = true;
    ui::MakeButton(deathCard, "Menu", kBottom, {140, 50}, {250, 96}, "gameover.menu", pal::kBlue,
                   [scenes] { scenes->OnMainMenuButton(); });
    Animator& deathAnim = AddAnimator(deathRoot, DeathMenuDefinition());

    // ---- the in-run UI controller and the run manager, wired to all of the above ----
    uic.tutorialAnimator = &tutorialAnim;
    uic.pauseMenu = &pauseAnim;
    uic.revivalPanel = &revivalRoot;
    uic.revivalAnimator = &revivalAnim;
    uic.challengeAnimator = &challengeAnim;
    uic.educationalContent = &slides;
    uic.loadingImage = &loading;

    // The score service registers before the run manager, which asks it for the school's best.
    world.Create("ScoreController").Add<ScoreController>().waitingText = &waiting;
    auto& gm = world.Create("GameManager").Add<GameManager>();
    gm.levelID = level;
    gm.uicontroller = &uic;
    gm.deathMenuAnim = &deathAnim;
    gm.gameCanvas = hud.canvas;
    gm.menuAnim = &menuAnim;
    gm.diamondAnim = hud.diamond;
    gm.deadScoreText = &deadScore;
    gm.deadCoinText = &deadCoins;
    gm.deadSumText = &deadSum;
    gm.postScoreText = &posted;
    gm.globalHighScoreText = &schoolBest;
    gm.highScoreText = &highScore;
    gm.countdownText = &countdown;
    gm.QuestionPanel = &questionPanel;
    gm.pauseButton = hud.pause;
    gm.resumeButton = &resume;
    gm.scoreText = hud.score;
    gm.coinText = hud.coins;
    gm.modifierText = hud.modifier;
    gm.heart1 = hud.hearts[0];
    gm.heart2 = hud.hearts[1];
    gm.heart3 = hud.hearts[2];
    gm.extraHearts = hud.extraHeart ? 1 : 0;
    gm.heartExtra = hud.extraHeart;
    gm.newBestBadge = &newBest;
}

}  // namespace game
