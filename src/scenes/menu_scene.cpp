// The "menu" scene: the greeting, the level select with its locks and "Continue" for a recorded
// run, and the settings, language and credits panels, all sliding in and out with "Show" and
// "Hide". The MenuController decides the locks and holds the toggles; the SceneController's
// buttons leave the scene.

#include "scenes/menu_scene.h"

#include <iterator>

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
#include "scenes/menu_panels.h"
#include "scenes/ui_kit.h"
#include "shared/levels.h"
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

// The logo and the greeting, with the way to log in again beside it for a session the portal no
// longer takes.
struct Greeting {
    engine::Label* message = nullptr;
    SceneObject* loginAgain = nullptr;
};

Greeting BuildGreeting(const MenuStage& m) {
    Greeting greeting;
    SceneObject& logo = AddLogo(m.e, m.stage, -10, 300);
    logo.Get<engine::RectTransform>()->Place({0, 1}, {20, -10}, {300, 117});
    m.fit.Place(logo, {20, -10}, {300, 117}, {110, -10}, {420, 164});

    SceneObject& greetingBox = ui::Box(m.stage, "Greeting", kTop, {0, -136}, {900, 48});
    // On a tall screen the greeting leaves room at its right for the Log in button.
    m.fit.Place(greetingBox, {0, -136}, {900, 48}, {-100, -330}, {420, 44});
    greeting.message = &ui::Text(greetingBox, "GreetingMessage", "", {32, pal::kPaper, true});
    engine::Button& loginAgain =
        ui::MakeButton(m.stage, "LoginAgainButton", kTop, {330, -134}, {200, 46}, "menu.login",
                       pal::kGreen, m.Call(&MenuController::OnLoginAgainButton), 26);
    m.fit.Place(loginAgain.owner(), {330, -134}, {200, 46}, {205, -330}, {170, 46});
    loginAgain.owner().SetActive(false);
    greeting.loginAgain = &loginAgain.owner();
    return greeting;
}

// The row of buttons that open panels (a 2 x 2 block on a tall screen), its two spacers, and the
// play button that brings the level select back once it has been closed.
struct TopRow {
    SceneObject* leaderboard = nullptr;  // shown for a pupil by the controller
    SceneObject* settings = nullptr;
    SceneObject* buffer1 = nullptr;
    SceneObject* buffer2 = nullptr;
};

TopRow BuildTopRow(const MenuStage& m) {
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
         [s = &m.scenes] { s->OnLeaderboardButton(); },
         {-590, -24},
         {-155, -186}},
        {"SettingsButton",
         "menu.settings",
         pal::kBlue,
         m.Call(&MenuController::OnSettingsSelectButton),
         {-400, -24},
         {155, -186}},
        {"LanguageButton",
         "menu.language",
         pal::kBlue,
         m.Call(&MenuController::OnLanguageSelectButton),
         {-210, -24},
         {-155, -258}},
        {"CreditsButton",
         "menu.credits",
         pal::kBlue,
         m.Call(&MenuController::OnCreditsSelectButton),
         {-20, -24},
         {155, -258}},
    };
    SceneObject* topObjects[std::size(topButtons)] = {};
    auto& topSizes = m.stage.Add<ui::SameTextSize>();
    for (size_t i = 0; i < std::size(topButtons); ++i) {
        const TopButton& b = topButtons[i];
        auto& button = ui::MakeButton(m.stage, b.name, {1, 1}, b.landscape, topSize, b.key,
                                      b.colour, b.press, 26);
        topSizes.AddButton(button);
        SceneObject& o = button.owner();
        topObjects[i] = &o;
        // Portrait: a 2 x 2 block under the logo, anchored at the top centre.
        o.Get<engine::RectTransform>()->SetAnchors(kTop, kTop);
        o.Get<engine::RectTransform>()->pivot = kCentre;
        m.fit.Place(o,
                    {b.landscape.x + 560.0f - topSize.x * 0.5f, b.landscape.y - topSize.y * 0.5f},
                    topSize, {b.portrait.x, b.portrait.y - topSize.y * 0.5f}, {290, 62});
    }
    TopRow row;
    row.leaderboard = topObjects[0];
    row.settings = topObjects[1];
    // A guest has no leaderboard; the spacer keeps the row's look.
    row.buffer1 = &ui::Box(m.stage, "Buffer1", kTop, {0, 0}, topSize);
    m.fit.Place(*row.buffer1, {-590.0f + 560.0f - 90.0f, -55}, topSize, {-155, -217}, {290, 62});
    row.buffer2 = &ui::Box(m.stage, "Buffer2", kTop, {0, 0}, topSize);
    m.fit.Place(*row.buffer2, {0, -300}, {10, 10}, {0, -300}, {10, 10});
    row.leaderboard->SetActive(false);

    auto& play = ui::MakeButton(m.stage, "PlayButton", kBottom, {0, 180}, {360, 110}, "menu.play",
                                pal::kGreen, m.Call(&MenuController::OnLevelSelectButton), 44);
    m.fit.Place(play.owner(), {0, 180}, {360, 110}, {0, 400}, {360, 110});
    return row;
}

// One level's card: its name and subject, "New run", "Continue" where this level's run waits,
// and the lock over it that says what unlocks the level.
struct LevelCard {
    engine::Button* newRun = nullptr;
    engine::Label* lock = nullptr;
};

LevelCard BuildLevelCard(const MenuStage& m, SceneObject& parent, int level, bool guest,
                         bool waits) {
    LevelCard levelCard;
    const int i = level - 1;
    const std::string n = std::to_string(level);
    const Vec2 landscapePos{-408.0f + 272.0f * static_cast<float>(i), 18};
    const Vec2 portraitPos{i % 2 == 0 ? -152.0f : 152.0f, i < 2 ? 340.0f : 20.0f};
    SceneObject& card = ui::Panel(parent, "Level" + n, kBottom, landscapePos, {255, 336},
                                  pal::kLevelColours[i], 30);
    m.fit.Place(card, landscapePos, {255, 336}, portraitPos, {290, 300});
    card.Get<engine::VectorImage>()->raycastTarget = false;
    const Color ink = pal::TextOn(pal::kLevelColours[i]);
    ui::Text(ui::Box(card, "Name", kTop, {0, -14}, {230, 48}), "Text", "", {36, ink, true},
             "menu.level" + n + ".name");
    ui::Text(ui::Box(card, "About", kTop, {0, -64}, {230, 80}), "Text", "", {22, ink, false},
             "menu.level" + n + ".about");
    // "New run" is the level's button; a recorded run of this level adds "Continue" above it.
    levelCard.newRun = &ui::MakeButton(
        card, "NewRun", kBottom, {0, 16}, {225, 60}, "menu.newrun", pal::kGreen,
        [s = &m.scenes, level] { s->LoadLevel(level, true); }, 26);
    if (waits)
        ui::MakeButton(
            card, "Continue", kBottom, {0, 86}, {225, 60}, "menu.continue", pal::kOrange,
            [s = &m.scenes, level] { s->LoadLevel(level, false); }, 26)
            .defaultFocus = true;
    // The lock label covers the card, so neither of its buttons can be pressed or focused while
    // it shows; it says what unlocks the level.
    // It covers the card below the level's name, opaque, so the card's own subtitle
    // never shows through the unlock text.
    SceneObject& lock =
        ui::Panel(card, "Lock", kCentre, {0, 0}, {255, 336}, Color{0.09f, 0.12f, 0.17f, 1.0f}, 30);
    engine::RectTransform& lockRect = *lock.Get<engine::RectTransform>();
    lockRect.Stretch();
    lockRect.pivot = {0.5f, 0.0f};
    lockRect.sizeDelta = {0.0f, -66.0f};
    const std::string lockKey =
        guest && level > 1 ? "menu.level" + n + ".locked" : std::string("menu.locked.teacher");
    auto& lockText = lock.Add<engine::Label>(LocalisedValue(m.e, lockKey), 24.0f);
    lockText.color = pal::kPaper;
    lockText.bold = true;
    lockText.autoShrink = true;
    lockText.raycastTarget = false;
    lock.Add<localisedText>().key = lockKey;
    levelCard.lock = &lockText;
    // A guest starts with only the arctic open; a pupil with every level until the teacher's
    // settings say otherwise.
    const bool locked = guest && level > 1;
    levelCard.newRun->interactable = !locked;
    lock.SetActive(locked);
    return levelCard;
}

// The level select: a card per level, in the order of the list of levels.
struct LevelSelect {
    engine::Animator* slide = nullptr;
    engine::Button* newRun[levels::kCount] = {};
    engine::Label* lock[levels::kCount] = {};
};

LevelSelect BuildLevelSelect(const MenuStage& m, bool guest) {
    LevelSelect select;
    SceneObject* layer = nullptr;
    select.slide = &SlidingLayer(m.stage, "LevelSelect", true, layer);
    SceneObject& card =
        ui::Panel(*layer, "Card", kBottom, {0, 14}, {1090, 428}, Color::Hex(0x3b5670), 40);
    m.fit.Place(card, {0, 14}, {1090, 428}, {0, 14}, {620, 720});
    SceneObject& title = ui::Box(card, "Title", kTop, {0, -10}, {700, 50});
    m.fit.Place(title, {0, -10}, {700, 50}, {-80, -10}, {420, 50});
    ui::Text(title, "Text", "", {34, pal::kPaper, true}, "menu.levels.title");
    ui::MakeButton(card, "BackButton", {1, 1}, {-14, -10}, {150, 50}, "menu.back", pal::kBlue,
                   m.Call(&MenuController::OnLevelBackButton), 24);

    const engine::PreferenceStore& prefs = m.e.prefs();
    const bool revival = prefkeys::HasRunToContinue(prefs);
    const int revivalLevel = prefs.GetInt(prefkeys::kRevivalLevel);
    for (const levels::Level& level : levels::kAll) {
        const LevelCard built =
            BuildLevelCard(m, card, level.number, guest, revival && revivalLevel == level.number);
        select.newRun[level.number - 1] = built.newRun;
        select.lock[level.number - 1] = built.lock;
    }
    // The focus lands on "Continue" where a run waits, else on the arctic's "New run".
    select.newRun[0]->defaultFocus = !revival || !levels::Numbered(revivalLevel);
    return select;
}

// Every piece of the menu, wired to its controller.
struct Menu {
    Greeting greeting;
    TopRow top;
    LevelSelect levelSelect;
    SettingsPanel settings;
    AccessPage access;
    engine::Animator* language = nullptr;
    engine::Animator* credits = nullptr;
};

void AddMenuController(const MenuStage& m, const Menu& menu) {
    auto& controller = m.menu->Add<MenuController>();
    controller.leaderboardBtn = menu.top.leaderboard;
    controller.settingsBtn = menu.top.settings;
    controller.buffer1 = menu.top.buffer1;
    controller.buffer2 = menu.top.buffer2;
    // The controller keeps a field per level.
    engine::Ref<engine::Button> MenuController::*const newRun[] = {
        &MenuController::level1btn, &MenuController::level2btn, &MenuController::level3btn,
        &MenuController::level4btn};
    engine::Ref<engine::Label> MenuController::*const lock[] = {
        &MenuController::level1unlocktext, &MenuController::level2unlocktext,
        &MenuController::level3unlocktext, &MenuController::level4unlocktext};
    static_assert(std::size(newRun) == levels::kCount && std::size(lock) == levels::kCount,
                  "the menu controller has a New run button and a lock text for every level");
    for (int i = 0; i < levels::kCount; ++i) {
        controller.*newRun[i] = menu.levelSelect.newRun[i];
        controller.*lock[i] = menu.levelSelect.lock[i];
    }
    controller.greetingMessage = menu.greeting.message;
    controller.loginBtn = menu.greeting.loginAgain;
    controller.sendWaiting = [&e = m.e] { PortalOutbox::Of(e).Flush(); };
    controller.LevelAnim = menu.levelSelect.slide;
    controller.LanguageAnim = menu.language;
    controller.SettingsAnim = menu.settings.slide;
    controller.CreditsAnim = menu.credits;
    controller.MusicToggle = menu.settings.music;
    controller.SoundToggle = menu.settings.sound;
    controller.QualityButton = menu.settings.quality;
    controller.scratchConfirm = menu.settings.scratchConfirm;
    controller.AccessAnim = menu.access.slide;
    controller.accessPanel = menu.access.panel;
}

}  // namespace

void BuildMenuScene(engine::Engine& e) {
    SceneController& scenes = BeginScreenScene(e);
    engine::World& world = e.world();
    // The controller is added last, once its fields are set; the buttons reach it through its
    // object.
    SceneObject& menuObject = world.Create("Menu");
    SceneObject& canvas = engine::CreateCanvas(world, "MenuCanvas");
    ui::FitStage& fit = ui::AddStage(canvas, "Stage", kLandscape, kPortrait);
    const MenuStage m{e, fit, fit.owner(), scenes, engine::Ref<SceneObject>(&menuObject)};
    const bool guest = e.prefs().GetString(prefkeys::kLoginType) == prefkeys::kLoginTypeGuest;

    Menu menu;
    menu.greeting = BuildGreeting(m);
    menu.top = BuildTopRow(m);
    menu.levelSelect = BuildLevelSelect(m, guest);
    menu.settings = BuildSettings(m);
    // Settings closed with Escape while asking open again without the question.
    menu.top.settings->Get<engine::Button>()->AddPressAction(
        [c = engine::Ref<SceneObject>(menu.settings.scratchConfirm)] {
            if (c) c->SetActive(false);
        });
    menu.access = BuildAccessPage(m);
    menu.language = &BuildLanguagePanel(m);
    menu.credits = &BuildCredits(m);
    AddMenuController(m, menu);
    NoWrapButtonLabels(canvas);
    fit.Apply();
}

}  // namespace game
