#include "scenes/level_panels.h"

#include "challenge/snap_pager.h"
#include "frontend/scene_controller.h"
#include "frontend/ui_controller.h"
#include "localisation/localised_label.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "scenes/ui_kit.h"

namespace game {

using engine::Animator;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace pal = ui::palette;
using namespace ui::anchor;

namespace {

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

// The logo in the language shown, switched by the language manager.
void AddLocalisedLogo(engine::Engine& e, SceneObject& start) {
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
}

// The device's best and the school's, under the prompt.
void AddBests(SceneObject& start, StartPanel& panel) {
    SceneObject& bests = ui::Panel(start, "Bests", kBottom, {0, 170}, {560, 96}, pal::kShade, 32);
    bests.Add<ui::PortraitZoom>().Place(bests, {0, 310}, {560, 96});
    // The device best is the run alone; the school's board counts coins too: say so.
    ui::Text(ui::Box(bests, "Note", kBottom, {0, 4}, {540, 30}), "Text", "",
             {20, Color::Hex(0xd9e7f5), false}, "score.note");
    // Caption, value, caption, value: side by side, each in a box of its own.
    ui::Text(ui::Box(bests, "BestCaption", {0, 0.5f}, {18, 14}, {124, 50}), "Text", "",
             {24, Color::Hex(0xd9e7f5), true, engine::Alignment::kRight}, "hud.best");
    panel.highScore =
        &ui::RichText(ui::Box(bests, "Best", {0, 0.5f}, {152, 14}, {100, 50}), "HighScoreText", "0",
                      {30, pal::kGold, true, engine::Alignment::kLeft});
    ui::Text(ui::Box(bests, "SchoolCaption", {0, 0.5f}, {262, 14}, {160, 50}), "Text", "",
             {24, Color::Hex(0xd9e7f5), true, engine::Alignment::kRight}, "hud.schoolbest");
    panel.schoolBest = &ui::RichText(ui::Box(bests, "School", {0, 0.5f}, {432, 14}, {110, 50}),
                                     "GlobalHighScoreText", "-",
                                     {26, pal::kPaper, true, engine::Alignment::kLeft});
}

// One page of the tutorial: its picture at the left, its heading and text at the right, and its
// dot in the row under the pages.
void AddTutorialPage(engine::Engine& e, SceneObject& content, SceneObject& dots, Vec2 size,
                     const std::string& page) {
    SceneObject& p = ui::Box(content, "Page_" + page, kCentre, {0, 0}, size);
    SceneObject& art = ui::Box(p, "Art", {0, 0.5f}, {10, 0}, {480, 300});
    art.Add<engine::VectorImage>(engine::Picture::Load(e, "Images/tutorial/" + page))
        .raycastTarget = false;
    ui::Text(ui::Box(p, "Heading", {1, 1}, {-10, -40}, {380, 70}), "Text", "",
             {40, pal::kBlue, true, engine::Alignment::kLeft}, "tutorial." + page + ".title");
    ui::Text(ui::Box(p, "Body", {1, 0.5f}, {-10, -40}, {380, 220}), "Text", "",
             {30, pal::kInk, false, engine::Alignment::kTopLeft}, "tutorial." + page + ".text");
    SceneObject& dot = ui::Box(dots, "Dot_" + page, {0, 0.5f}, {0, 0}, {22, 22});
    dot.Add<engine::Image>(ui::Dot(Color::Hex(0xb8c4d0))).raycastTarget = false;
}

}  // namespace

std::shared_ptr<const engine::AnimatorDefinition> InRunPanel(float hiddenY) {
    engine::PanelSlideOptions o;
    o.triggers = engine::TriggerCase::kLowerCase;
    o.hiddenPosition = {0.0f, hiddenY};
    o.fade = true;
    o.deactivateWhenHidden = true;
    return engine::MakePanelSlide(o);
}

Animator& AddAnimator(SceneObject& o, std::shared_ptr<const engine::AnimatorDefinition> definition,
                      bool unscaled) {
    auto& anim = o.Add<Animator>(std::move(definition));
    anim.unscaledTime = unscaled;
    return anim;
}

SceneObject& ShadedCard(SceneObject& canvas, const std::string& name, Vec2 size, float radius,
                        SceneObject*& root) {
    root = &ui::Layer(canvas, name);
    ui::Shade(*root, "Shade");
    SceneObject& card = ui::Panel(*root, "Card", kCentre, {0, 0}, size, pal::kPaper, radius);
    card.Add<ui::PortraitZoom>();
    return card;
}

StartPanel BuildStartPanel(SceneObject& canvas, SceneController& scenes) {
    engine::Engine& e = canvas.engine();
    StartPanel panel;
    SceneObject& start = ui::Layer(canvas, "StartPanel");
    start.Add<engine::Image>().color = Color{0, 0, 0, 0.001f};
    auto& startButton = start.Add<engine::Button>();
    startButton.AddPressAction([&e] {
        if (UIController* ui = UIController::instance(e)) ui->StartTheGame();
    });
    startButton.defaultFocus = true;
    engine::FadeOptions startFade;
    startFade.startShown = true;
    panel.fade = &AddAnimator(start, engine::MakeFade(startFade));
    AddLocalisedLogo(e, start);
    // The prompt pulses inside a box that grows on a portrait phone.
    SceneObject& tapZoom = ui::Box(start, "TapZoom", kBottom, {0, 70}, {640, 84});
    tapZoom.Add<ui::PortraitZoom>().Place(tapZoom, {0, 120}, {640, 84});
    SceneObject& tapBox =
        ui::Panel(tapZoom, "TapToStart", kCentre, {0, 0}, {640, 84}, pal::kGreen, 42);
    ui::Text(tapBox, "Text", "", {36, pal::kPaper, true}, "start.keys");
    AddAnimator(tapBox, engine::MakePulse({}));
    // The way back before the run (Escape does the same on a keyboard).
    ui::MakeButton(start, "BackButton", {0, 1}, {24, -20}, {200, 76}, "menu.back", pal::kBlue,
                   [s = &scenes] { s->OnMainMenuButton(); })
        .owner()
        .Add<ui::PortraitZoom>();
    AddBests(start, panel);
    return panel;
}

Hud BuildHud(SceneObject& canvas, int extraHearts) {
    engine::Engine& e = canvas.engine();
    Hud hud;
    SceneObject& root = ui::Layer(canvas, "GameCanvas");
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

PauseMenu BuildPauseMenu(SceneObject& canvas, SceneController& scenes) {
    engine::Engine& e = canvas.engine();
    PauseMenu menu;
    SceneObject* root = nullptr;
    SceneObject& card = ShadedCard(canvas, "PauseMenu", {520, 420}, 40, root);
    ui::Text(ui::Box(card, "Title", kTop, {0, -36}, {440, 70}), "Text", "", {52, pal::kInk, true},
             "pause.title");
    menu.resume = &ui::MakeButton(card, "ResumeButton", kCentre, {0, 0}, {360, 92}, "pause.resume",
                                  pal::kGreen,
                                  [&e] {
                                      if (GameManager::Instance(e))
                                          GameManager::Instance(e)->OnResume();
                                  })
                       .owner();
    menu.resume->Get<engine::Button>()->defaultFocus = true;
    ui::MakeButton(card, "MenuButton", kBottom, {0, 46}, {360, 84}, "pause.menu", pal::kBlue,
                   [s = &scenes] { s->OnMainMenuButton(); });
    menu.resume->SetActive(false);
    // Animated on real time, so it moves while the game stands still.
    menu.slide = &AddAnimator(*root, InRunPanel(-760.0f), true);
    return menu;
}

Animator& BuildTutorial(SceneObject& canvas) {
    engine::Engine& e = canvas.engine();
    SceneObject* root = nullptr;
    SceneObject& card = ShadedCard(canvas, "TutorialPanel", {980, 620}, 40, root);
    ui::Text(ui::Box(card, "Title", kTop, {0, -24}, {800, 64}), "Text", "", {46, pal::kInk, true},
             "tutorial.title");
    // Pages between the title and the page dots, the dots above the buttons.
    constexpr Vec2 kPage{900, 360};
    const ui::PageStrip pages = ui::Pages(card, "Pages", kCentre, {0, 6}, kPage);
    static const char* kPages[] = {"lanes", "jump", "slide", "coins", "hearts", "challenge"};
    SceneObject& dots = ui::Box(card, "Dots", kBottom, {0, 108}, {6 * 34.0f, 22});
    for (const char* page : kPages) AddTutorialPage(e, *pages.content, dots, kPage, page);
    auto& dotsRow = dots.Add<engine::HorizontalLayout>();
    dotsRow.spacing = 12.0f;
    dotsRow.childAlignment = engine::Alignment::kCenter;
    auto& pager = pages.view->Add<TutorialSnapRect>();
    pager.unselectedPage = ui::Dot(Color::Hex(0xb8c4d0));
    pager.selectedPage = ui::Dot(pal::kGreen, 30);
    pager.pageSelectionIcons = dots.Get<engine::RectTransform>();
    pager.prevButton =
        &ui::MakeButton(card, "Prev", {0, 0}, {30, 30}, {200, 76}, "tutorial.prev", pal::kBlue, {})
             .owner();
    pager.nextButton =
        &ui::MakeButton(card, "Next", {1, 0}, {-30, 30}, {200, 76}, "tutorial.next", pal::kBlue, {})
             .owner();
    // "Go" closes the tutorial and starts the run at once: no second tap on the start panel.
    ui::MakeButton(card, "Go", kBottom, {0, 30}, {300, 76}, "tutorial.go", pal::kGreen, [&e] {
        if (UIController* ui = UIController::instance(e)) {
            ui->HideTutorial();
            ui->StartTheGame();
        }
    }).defaultFocus = true;
    return AddAnimator(*root, InRunPanel(-800.0f));
}

RevivalPanel BuildRevivalPanel(SceneObject& canvas) {
    RevivalPanel panel;
    panel.root = &ui::Layer(canvas, "RevivalPanel");
    SceneObject& card =
        ui::Panel(*panel.root, "Card", kCentre, {0, 40}, {440, 340}, pal::kShade, 60);
    card.Add<ui::PortraitZoom>();
    ui::Text(ui::Box(card, "GetReady", kTop, {0, -26}, {400, 64}), "Text", "",
             {44, pal::kPaper, true}, "revival.getready");
    panel.countdown = &ui::RichText(ui::Box(card, "Countdown", kCentre, {0, -30}, {300, 200}),
                                    "CountdownText", "3", {170, pal::kGold, true});
    panel.anim = &AddAnimator(*panel.root, RevivalDefinition());
    panel.root->SetActive(false);
    return panel;
}

FinalMenu BuildFinalMenu(SceneObject& canvas, SceneController& scenes, int level) {
    FinalMenu menu;
    SceneObject* root = nullptr;
    SceneObject& card = ShadedCard(canvas, "DeathMenu", {620, 560}, 44, root);
    ui::Text(ui::Box(card, "Title", kTop, {0, -30}, {560, 76}), "Text", "", {58, pal::kRed, true},
             "gameover.title");
    ui::Text(ui::Box(card, "ScoreCaption", kTop, {-120, -130}, {240, 50}), "Text", "",
             {30, pal::kInk, true}, "gameover.score");
    menu.score = &ui::Text(ui::Box(card, "Score", kTop, {-120, -180}, {260, 80}), "DeadScoreText",
                           "0", {64, pal::kBlue, true});
    ui::Text(ui::Box(card, "CoinCaption", kTop, {140, -130}, {200, 50}), "Text", "",
             {30, pal::kInk, true}, "gameover.coins");
    menu.coins = &ui::Text(ui::Box(card, "Coins", kTop, {140, -180}, {200, 80}), "DeadCoinText",
                           "0", {64, pal::kGoldOnPaper, true});
    menu.sum = &ui::Text(ui::Box(card, "Sum", kTop, {0, -262}, {580, 40}), "Text", "",
                         {26, pal::kInk, false});
    menu.newBest = &ui::Panel(card, "NewBest", kTop, {0, -306}, {300, 50}, pal::kGold, 25);
    ui::Text(*menu.newBest, "Text", "", {30, pal::kInk, true}, "gameover.newbest");
    menu.newBest->SetActive(false);
    // Below the new-best badge and the sum, above the buttons.
    SceneObject& postedBox = ui::Box(card, "Posted", kTop, {0, -362}, {560, 44});
    menu.posted =
        &ui::Text(postedBox, "PostScoreText", "", {28, pal::kGreenOnPaper, true}, "gameover.sent");
    menu.posted->owner().SetActive(false);
    // In its place while the score waits on the device for the portal to answer.
    menu.waiting = &ui::Text(postedBox, "PostWaitingText", "", {28, pal::kGreenOnPaper, true},
                             "gameover.waiting");
    menu.waiting->owner().SetActive(false);
    ui::MakeButton(card, "Again", kBottom, {-140, 50}, {250, 96}, "gameover.again", pal::kGreen,
                   [s = &scenes, level] { s->LoadLevel(level, true); })
        .defaultFocus = true;
    ui::MakeButton(card, "Menu", kBottom, {140, 50}, {250, 96}, "gameover.menu", pal::kBlue,
                   [s = &scenes] { s->OnMainMenuButton(); });
    menu.anim = &AddAnimator(*root, DeathMenuDefinition());
    return menu;
}

}  // namespace game
