// The "menu" scene: the greeting, the level select with its locks and "Continue" for a recorded
// run, and the settings, language and credits panels, all sliding in and out with "Show" and
// "Hide". The MenuController decides the locks and holds the toggles; the SceneController's
// buttons leave the scene.

#include "scenes/menu_scene.h"

#include "frontend/access_panel.h"
#include "frontend/menu_controller.h"
#include "frontend/scene_controller.h"
#include "localisation/localised_label.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "portal/portal_outbox.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"
#include "shared/pref_keys.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
namespace pal = ui::palette;
using namespace ui::anchor;

namespace {

constexpr Vec2 kLandscape{1120.0f, 630.0f};
constexpr Vec2 kPortrait{640.0f, 1120.0f};

// A layer filling the stage that slides in from below on "Show" and out on "Hide".
engine::Animator& SlidingLayer(SceneObject& stage, const std::string& name, bool startShown,
                               SceneObject*& layer) {
    layer = &ui::Box(stage, name, kCentre, {0, 0}, {0, 0});
    layer->Get<engine::RectTransform>()->Stretch();
    engine::PanelSlideOptions slide;
    slide.hiddenPosition = {0.0f, -1600.0f};
    slide.startShown = startShown;
    slide.fade = true;
    slide.deactivateWhenHidden = true;
    return layer->Add<engine::Animator>(engine::MakePanelSlide(slide));
}

// Button labels shrink to fit instead of breaking a long word ("Leaderboard", "Einstellungen").
void NoWrapButtonLabels(SceneObject& root) {
    root.world().ForEachObject([&root](SceneObject& o) {
        if (!o.Get<engine::Button>()) return;
        for (const SceneObject* p = &o; p; p = p->Parent())
            if (p == &root)
                if (SceneObject* text = o.FindChild("Label/Text"))
                    text->Get<engine::Label>()->wrap = false;
    });
}

// A card of a sliding panel, with its title and a back button.
SceneObject& PanelCard(SceneObject& layer, const std::string& titleKey, Vec2 size,
                       std::function<void()> back) {
    // The shade dims the whole screen, beyond the stage's edges on any window shape.
    ui::Shade(layer, "Shade").Get<engine::RectTransform>()->Stretch(-4000.0f);
    SceneObject& card = ui::Panel(layer, "Card", kCentre, {0, 0}, size, pal::kPaper, 40);
    ui::Text(ui::Box(card, "Title", {0, 1}, {30, -18}, {size.x - 220, 56}), "Text", "",
             {40, pal::kInk, true, engine::Alignment::kLeft}, titleKey);
    ui::MakeButton(card, "BackButton", {1, 1}, {-18, -18}, {150, 56}, "menu.back", pal::kBlue,
                   std::move(back), 26);
    return card;
}

engine::Toggle& MakeToggle(SceneObject& parent, const std::string& name, Vec2 position, Vec2 size,
                           const std::string& labelKey) {
    SceneObject& o = ui::Panel(parent, name, kTop, position, size, Color::Hex(0xe6edf3), 30);
    auto& toggle = o.Add<engine::Toggle>();
    SceneObject& box = ui::Panel(o, "Box", {0, 0.5f}, {16, 0}, {44, 44}, pal::kInk, 12);
    box.Get<engine::VectorImage>()->raycastTarget = false;
    SceneObject& mark = ui::Panel(box, "Checkmark", kCentre, {0, 0}, {28, 28}, pal::kGreen, 8);
    mark.Get<engine::VectorImage>()->raycastTarget = false;
    toggle.checkmark = &mark;
    ui::Text(ui::Box(o, "Label", {0, 0.5f}, {74, 0}, {size.x - 90, size.y - 8}), "Text", "",
             {28, pal::kInk, true, engine::Alignment::kLeft}, labelKey);
    return toggle;
}

}  // namespace

void BuildMenuScene(engine::Engine& e) {
    BeginScene(e);
    AddSkyBackdrop(e);
    engine::World& world = e.world();
    auto& prefs = e.prefs();
    SceneController* scenes = &world.Create("SceneController").Add<SceneController>();
    SceneObject& menuObject = world.Create("Menu");
    SceneObject& canvas = engine::CreateCanvas(world, "MenuCanvas");
    ui::FitStage& fit = ui::AddStage(canvas, "Stage", kLandscape, kPortrait);
    SceneObject& stage = fit.owner();
    const bool guest = prefs.GetString(prefkeys::kLoginType) == prefkeys::kLoginTypeGuest;

    // The controller is added last, once its fields are set; the buttons reach it through its
    // object.
    engine::Ref<SceneObject> menuRef(&menuObject);
    auto bind = [menuRef](void (MenuController::*op)()) {
        return [menuRef, op] {
            if (SceneObject* o = menuRef.get())
                if (MenuController* m = o->Get<MenuController>()) (m->*op)();
        };
    };

    // ---- the top: logo, greeting, the buttons that open panels ----
    SceneObject& logo = AddLogo(e, stage, -10, 300);
    logo.Get<engine::RectTransform>()->Place({0, 1}, {20, -10}, {300, 117});
    fit.Place(logo, {20, -10}, {300, 117}, {110, -10}, {420, 164});

    SceneObject& greetingBox = ui::Box(stage, "Greeting", kTop, {0, -136}, {900, 48});
    // On a tall screen the greeting leaves room at its right for the Log in button.
    fit.Place(greetingBox, {0, -136}, {900, 48}, {-100, -330}, {420, 44});
    engine::Label& greeting = ui::Text(greetingBox, "GreetingMessage", "", {32, pal::kPaper, true});
    // Beside the greeting, for a session the portal no longer takes.
    engine::Button& loginAgain =
        ui::MakeButton(stage, "LoginAgainButton", kTop, {330, -134}, {200, 46}, "menu.login",
                       pal::kGreen, bind(&MenuController::OnLoginAgainButton), 26);
    fit.Place(loginAgain.owner(), {330, -134}, {200, 46}, {205, -330}, {170, 46});
    loginAgain.owner().SetActive(false);

    struct TopButton {
        const char* name;
        const char* key;
        Color colour;
        std::function<void()> press;
        Vec2 landscape, portrait;
    };
    const Vec2 topSize{180, 62};
    const TopButton topButtons[] = {
        {"LeaderboardButton",
         "menu.leaderboard",
         pal::kOrange,
         [scenes] { scenes->OnLeaderboardButton(); },
         {-590, -24},
         {-155, -186}},
        {"SettingsButton",
         "menu.settings",
         pal::kBlue,
         bind(&MenuController::OnSettingsSelectButton),
         {-400, -24},
         {155, -186}},
        {"LanguageButton",
         "menu.language",
         pal::kBlue,
         bind(&MenuController::OnLanguageSelectButton),
         {-210, -24},
         {-155, -258}},
        {"CreditsButton",
         "menu.credits",
         pal::kBlue,
         bind(&MenuController::OnCreditsSelectButton),
         {-20, -24},
         {155, -258}},
    };
    SceneObject* topObjects[4] = {};
    auto& topSizes = stage.Add<ui::SameTextSize>();
    for (int i = 0; i < 4; ++i) {
        const TopButton& b = topButtons[i];
        auto& button = ui::MakeButton(stage, b.name, {1, 1}, b.landscape, topSize, b.key, b.colour,
                                      b.press, 26);
        topSizes.AddButton(button);
        SceneObject& o = button.owner();
        topObjects[i] = &o;
        // Portrait: a 2 x 2 block under the logo, anchored at the top centre.
        o.Get<engine::RectTransform>()->SetAnchors(kTop, kTop);
        o.Get<engine::RectTransform>()->pivot = kCentre;
        fit.Place(o, {b.landscape.x + 560.0f - topSize.x * 0.5f, b.landscape.y - topSize.y * 0.5f},
                  topSize, {b.portrait.x, b.portrait.y - topSize.y * 0.5f}, {290, 62});
    }
    // A guest has no leaderboard; the spacer keeps the row's look.
    SceneObject& buffer1 = ui::Box(stage, "Buffer1", kTop, {0, 0}, topSize);
    fit.Place(buffer1, {-590.0f + 560.0f - 90.0f, -55}, topSize, {-155, -217}, {290, 62});
    SceneObject& buffer2 = ui::Box(stage, "Buffer2", kTop, {0, 0}, topSize);
    fit.Place(buffer2, {0, -300}, {10, 10}, {0, -300}, {10, 10});
    topObjects[0]->SetActive(false);  // shown for a pupil by the controller

    // The way back to the level select once it has been closed.
    auto& play = ui::MakeButton(stage, "PlayButton", kBottom, {0, 180}, {360, 110}, "menu.play",
                                pal::kGreen, bind(&MenuController::OnLevelSelectButton), 44);
    fit.Place(play.owner(), {0, 180}, {360, 110}, {0, 400}, {360, 110});

    // ---- level select ----
    SceneObject* levelLayer = nullptr;
    engine::Animator& levelAnim = SlidingLayer(stage, "LevelSelect", true, levelLayer);
    SceneObject& levelCard =
        ui::Panel(*levelLayer, "Card", kBottom, {0, 14}, {1090, 428}, Color::Hex(0x3b5670), 40);
    fit.Place(levelCard, {0, 14}, {1090, 428}, {0, 14}, {620, 720});
    SceneObject& levelTitle = ui::Box(levelCard, "Title", kTop, {0, -10}, {700, 50});
    fit.Place(levelTitle, {0, -10}, {700, 50}, {-80, -10}, {420, 50});
    ui::Text(levelTitle, "Text", "", {34, pal::kPaper, true}, "menu.levels.title");
    ui::MakeButton(levelCard, "BackButton", {1, 1}, {-14, -10}, {150, 50}, "menu.back", pal::kBlue,
                   bind(&MenuController::OnLevelBackButton), 24);

    const bool revival = prefkeys::HasRunToContinue(prefs);
    const int revivalLevel = prefs.GetInt(prefkeys::kRevivalLevel);
    engine::Button* levelButtons[4] = {};
    engine::Label* lockTexts[4] = {};
    for (int level = 1; level <= 4; ++level) {
        const int i = level - 1;
        const std::string n = std::to_string(level);
        const Vec2 landscapePos{-408.0f + 272.0f * static_cast<float>(i), 18};
        const Vec2 portraitPos{i % 2 == 0 ? -152.0f : 152.0f, i < 2 ? 340.0f : 20.0f};
        SceneObject& card = ui::Panel(levelCard, "Level" + n, kBottom, landscapePos, {255, 336},
                                      pal::kLevelColours[i], 30);
        fit.Place(card, landscapePos, {255, 336}, portraitPos, {290, 300});
        card.Get<engine::VectorImage>()->raycastTarget = false;
        ui::Text(ui::Box(card, "Name", kTop, {0, -14}, {230, 48}), "Text", "",
                 {36, pal::kPaper, true}, "menu.level" + n + ".name");
        ui::Text(ui::Box(card, "About", kTop, {0, -64}, {230, 80}), "Text", "",
                 {22, pal::kPaper, false}, "menu.level" + n + ".about");
        // "New run" is the level's button; a recorded run of this level adds "Continue" above it.
        levelButtons[i] = &ui::MakeButton(
            card, "NewRun", kBottom, {0, 16}, {225, 60}, "menu.newrun", pal::kGreen,
            [scenes, level] { scenes->LoadLevel(level, true); }, 26);
        if (revival && revivalLevel == level) {
            auto& cont = ui::MakeButton(
                card, "Continue", kBottom, {0, 86}, {225, 60}, "menu.continue", pal::kOrange,
                [scenes, level] { scenes->LoadLevel(level, false); }, 26);
            cont.defaultFocus = true;
        }
        // The lock label covers the card, so neither of its buttons can be pressed or focused while
        // it shows; it says what unlocks the level.
        // It covers the card below the level's name, opaque, so the card's own subtitle
        // never shows through the unlock text.
        SceneObject& lock = ui::Panel(card, "Lock", kCentre, {0, 0}, {255, 336},
                                      Color{0.09f, 0.12f, 0.17f, 1.0f}, 30);
        engine::RectTransform& lockRect = *lock.Get<engine::RectTransform>();
        lockRect.Stretch();
        lockRect.pivot = {0.5f, 0.0f};
        lockRect.sizeDelta = {0.0f, -66.0f};
        const std::string lockKey =
            guest && level > 1 ? "menu.level" + n + ".locked" : std::string("menu.locked.teacher");
        auto& lockText = lock.Add<engine::Label>(LocalisedValue(e, lockKey), 24.0f);
        lockText.color = pal::kPaper;
        lockText.bold = true;
        lockText.autoShrink = true;
        lockText.raycastTarget = false;
        lock.Add<localisedText>().key = lockKey;
        lockTexts[i] = &lockText;
        // A guest starts with only the arctic open; a pupil with every level until the teacher's
        // settings say otherwise.
        const bool locked = guest && level > 1;
        levelButtons[i]->interactable = !locked;
        lock.SetActive(locked);
    }
    // The focus lands on "Continue" where a run waits, else on the arctic's "New run".
    levelButtons[0]->defaultFocus = revival == 0 || revivalLevel < 1 || revivalLevel > 4;

    // ---- settings ----
    SceneObject* settingsLayer = nullptr;
    engine::Animator& settingsAnim = SlidingLayer(stage, "Settings", false, settingsLayer);
    SceneObject& settings = PanelCard(*settingsLayer, "menu.settings.title", {620, 550},
                                      bind(&MenuController::OnSettingsBackButton));
    engine::Toggle& music =
        MakeToggle(settings, "MusicToggle", {-148, -96}, {276, 64}, "menu.settings.music");
    engine::Toggle& sound =
        MakeToggle(settings, "SoundToggle", {148, -96}, {276, 64}, "menu.settings.sound");
    music.defaultFocus = true;
    music.AddChangeAction([f = bind(&MenuController::MusicFXToggle)](bool) { f(); });
    sound.AddChangeAction([f = bind(&MenuController::SoundFXToggle)](bool) { f(); });
    ui::MakeButton(settings, "RefreshButton", kTop, {-148, -176}, {276, 64},
                   "menu.settings.refresh", pal::kBlue, bind(&MenuController::RefreshSettings), 24);
    ui::MakeButton(settings, "ClearSoundButton", kTop, {148, -176}, {276, 64},
                   "menu.settings.clearsound", pal::kBlue,
                   bind(&MenuController::ClearSoundSettings), 24);
    // Labelled with the level in use (the controller sets it); each press moves to the next.
    engine::Button& quality = ui::MakeButton(settings, "QualityButton", kTop, {-148, -256},
                                             {276, 64}, "menu.settings.quality.high", pal::kBlue,
                                             bind(&MenuController::OnQualityButton), 24);
    ui::MakeButton(settings, "AccessButton", kTop, {148, -256}, {276, 64}, "menu.access",
                   pal::kGreen, bind(&MenuController::OnAccessSelectButton), 24);
    auto& scratch = ui::MakeButton(settings, "ScratchButton", kTop, {0, -336}, {572, 64},
                                   "menu.settings.scratch", pal::kOrange, {}, 26);
    ui::Text(ui::Box(settings, "ScratchHint", kTop, {0, -406}, {572, 34}), "Text", "",
             {22, pal::kInk, false}, "menu.settings.scratch.hint");
    ui::MakeButton(
        settings, "LogoutButton", kBottom, {0, 24}, {300, 64}, "menu.settings.logout", pal::kRed,
        [scenes] { scenes->OnLogoutButton(); }, 26);
    // Start from scratch wipes every tutorial, so it asks first (drawn over the whole card).
    SceneObject& confirm = ui::Box(settings, "ScratchConfirm", kCentre, {0, 0}, {620, 550});
    confirm.Get<engine::RectTransform>()->Stretch();
    scratch.AddPressAction([c = engine::Ref<SceneObject>(&confirm)] {
        if (c) c->SetActive(true);
    });
    // Settings closed with Escape while asking open again without the question.
    topObjects[1]->Get<engine::Button>()->AddPressAction([c = engine::Ref<SceneObject>(&confirm)] {
        if (c) c->SetActive(false);
    });
    ui::Panel(confirm, "Card", kCentre, {0, 0}, {620, 550}, pal::kPaper, 40);
    ui::Text(ui::Box(confirm, "Question", kTop, {0, -70}, {540, 180}), "Text", "",
             {32, pal::kInk, true}, "menu.settings.scratch.confirm");
    ui::MakeButton(
        confirm, "Yes", kBottom, {-140, 60}, {250, 76}, "menu.settings.scratch.yes", pal::kRed,
        [scenes] { scenes->StartFromScratch(); }, 28);
    auto& no = ui::MakeButton(
        confirm, "No", kBottom, {140, 60}, {250, 76}, "menu.settings.scratch.no", pal::kGreen,
        [c = engine::Ref<SceneObject>(&confirm)] {
            if (c) c->SetActive(false);
        },
        28);
    no.defaultFocus = true;
    confirm.SetActive(false);

    // ---- access: speed, volumes, motion, read-aloud, the run's keys ----
    SceneObject* accessLayer = nullptr;
    engine::Animator& accessAnim = SlidingLayer(stage, "Access", false, accessLayer);
    SceneObject& access = PanelCard(*accessLayer, "access.title", {620, 610},
                                    bind(&MenuController::OnAccessBackButton));
    auto& accessPanel = access.Add<AccessPanel>();
    engine::Ref<AccessPanel> panelRef(&accessPanel);
    auto withPanel = [panelRef](std::function<void(AccessPanel&)> f) {
        return [panelRef, f] {
            if (AccessPanel* p = panelRef.get()) f(*p);
        };
    };
    const ui::TextStyle caption{26, pal::kInk, true, engine::Alignment::kLeft};
    auto& captionSizes = access.Add<ui::SameTextSize>();
    // A row: caption, "-" button, the value, "+" button.
    auto stepper = [&](const std::string& name, float y, const std::string& key,
                       void (AccessPanel::*step)(int)) -> engine::Label& {
        SceneObject& row = ui::Box(access, name, kTop, {0, y}, {572, 52});
        captionSizes.labels.emplace_back(&ui::Text(
            ui::Box(row, "Caption", {0, 0.5f}, {0, 0}, {220, 50}), "Text", "", caption, key));
        for (int by : {-1, 1}) {
            engine::Button& b = ui::MakeButton(
                row, by < 0 ? "Less" : "More", by < 0 ? Vec2{0, 0.5f} : Vec2{1, 0.5f},
                by < 0 ? Vec2{228, 0} : Vec2{0, 0}, {64, 52}, "", pal::kBlue,
                withPanel([step, by](AccessPanel& p) { (p.*step)(by); }), 30);
            b.owner().FindChild("Label/Text")->Get<engine::Label>()->text = by < 0 ? "-" : "+";
            if (by < 0 && name == "Speed") b.defaultFocus = true;
        }
        return ui::Text(ui::Box(row, "Value", {0, 0.5f}, {300, 0}, {200, 50}), "Text", "",
                        {26, pal::kInk, true});
    };
    accessPanel.speedValue = &stepper("Speed", -78, "access.speed", &AccessPanel::StepSpeed);
    accessPanel.musicValue = &stepper("Music", -132, "access.music", &AccessPanel::StepMusic);
    accessPanel.effectsValue =
        &stepper("Effects", -186, "access.effects", &AccessPanel::StepEffects);
    accessPanel.textSizeValue =
        &stepper("TextSize", -240, "access.textsize", &AccessPanel::StepTextSize);
    engine::Toggle& motion =
        MakeToggle(access, "MotionToggle", {-148, -298}, {276, 56}, "access.motion");
    motion.AddChangeAction([panelRef](bool on) {
        if (AccessPanel* p = panelRef.get()) p->SetReducedMotion(on);
    });
    accessPanel.motionToggle = &motion;
    engine::Toggle& readAloud =
        MakeToggle(access, "ReadAloudToggle", {148, -298}, {276, 56}, "access.readaloud");
    readAloud.AddChangeAction([panelRef](bool on) {
        if (AccessPanel* p = panelRef.get()) p->SetReadAloud(on);
    });
    accessPanel.readAloudToggle = &readAloud;
    engine::Toggle& marks = MakeToggle(access, "MarksToggle", {0, -358}, {572, 52}, "access.marks");
    marks.AddChangeAction([panelRef](bool on) {
        if (AccessPanel* p = panelRef.get()) p->SetObstacleMarks(on);
    });
    accessPanel.marksToggle = &marks;
    auto& keySizes = access.Add<ui::SameTextSize>();
    for (int i = 0; i < kRunActionCount; ++i) {
        const Vec2 at{i % 2 == 0 ? -148.0f : 148.0f, i < 2 ? -416.0f : -470.0f};
        engine::Button& b = ui::MakeButton(
            access, "Key" + std::to_string(i), kTop, at, {276, 50}, "", pal::kBlue,
            withPanel([i](AccessPanel& p) { p.BeginKeyChoice(static_cast<RunAction>(i)); }), 20);
        accessPanel.keyLabels[i] = b.owner().FindChild("Label/Text")->Get<engine::Label>();
        keySizes.AddButton(b);
    }
    accessPanel.message = &ui::Text(ui::Box(access, "Message", kTop, {0, -522}, {572, 24}), "Text",
                                    "", {22, pal::kRed, true});
    ui::MakeButton(access, "ResetKeys", kBottom, {0, 12}, {300, 52}, "access.reset", pal::kOrange,
                   withPanel([](AccessPanel& p) { p.ResetKeys(); }), 24);

    // ---- language ----
    SceneObject* languageLayer = nullptr;
    engine::Animator& languageAnim = SlidingLayer(stage, "Language", false, languageLayer);
    SceneObject& language = PanelCard(*languageLayer, "menu.language.title", {620, 380},
                                      bind(&MenuController::OnLanguageBackButton));
    ui::Text(ui::Box(language, "Hint", kTop, {0, -100}, {560, 100}), "Text", "",
             {30, pal::kInk, false}, "menu.language.hint");
    ui::MakeButton(
        language, "ChangeLanguage", kBottom, {0, 40}, {400, 84}, "menu.language.change",
        pal::kGreen, [scenes] { scenes->OnLanguageButton(); }, 30);

    // ---- credits: the makers and every bundled asset with its licence ----
    SceneObject* creditsLayer = nullptr;
    engine::Animator& creditsAnim = SlidingLayer(stage, "Credits", false, creditsLayer);
    SceneObject& credits = PanelCard(*creditsLayer, "menu.credits.title", {620, 600},
                                     bind(&MenuController::OnCreditsBackButton));
    struct Line {
        const char* key;
        float size;
        bool bold;
    };
    static const Line kLines[] = {
        {"menu.credits.line1", 24, false}, {"menu.credits.line2", 24, true},
        {"menu.credits.assets", 24, true}, {"menu.credits.font", 20, false},
        {"menu.credits.audio", 20, false}, {"menu.credits.art", 20, false},
        {"menu.credits.line3", 20, false}, {"menu.credits.line4", 24, true},
    };
    float y = -86;
    for (const Line& l : kLines) {
        const float h = l.size < 22 ? 62.0f : 52.0f;
        ui::Text(ui::Box(credits, l.key, kTop, {0, y}, {570, h}), "Text", "",
                 {l.size, pal::kInk, l.bold}, l.key);
        y -= h + 4;
    }

    // ---- the controller ----
    auto& controller = menuObject.Add<MenuController>();
    controller.leaderboardBtn = topObjects[0];
    controller.settingsBtn = topObjects[1];
    controller.buffer1 = &buffer1;
    controller.buffer2 = &buffer2;
    controller.level1btn = levelButtons[0];
    controller.level2btn = levelButtons[1];
    controller.level3btn = levelButtons[2];
    controller.level4btn = levelButtons[3];
    controller.level1unlocktext = lockTexts[0];
    controller.level2unlocktext = lockTexts[1];
    controller.level3unlocktext = lockTexts[2];
    controller.level4unlocktext = lockTexts[3];
    controller.greetingMessage = &greeting;
    controller.loginBtn = &loginAgain.owner();
    controller.sendWaiting = [&e] { PortalOutbox::Of(e).Flush(); };
    controller.LevelAnim = &levelAnim;
    controller.LanguageAnim = &languageAnim;
    controller.SettingsAnim = &settingsAnim;
    controller.CreditsAnim = &creditsAnim;
    controller.MusicToggle = &music;
    controller.SoundToggle = &sound;
    controller.QualityButton = &quality;
    controller.scratchConfirm = &confirm;
    controller.AccessAnim = &accessAnim;
    controller.accessPanel = &accessPanel;
    NoWrapButtonLabels(canvas);
    fit.Apply();
}

}  // namespace game
