#include "scenes/menu_panels.h"

#include "frontend/access_panel.h"
#include "frontend/menu_controller.h"
#include "frontend/scene_controller.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/ui_kit.h"
#include "shared/access.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
namespace pal = ui::palette;
using namespace ui::anchor;

namespace {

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

// A sliding panel's layer and card: the card is handed back, its layer's slide in `slide`.
SceneObject& SlidingCard(const MenuStage& m, const std::string& name, const std::string& titleKey,
                         Vec2 size, void (MenuController::*back)(), engine::Animator*& slide) {
    SceneObject* layer = nullptr;
    slide = &SlidingLayer(m.stage, name, false, layer);
    return PanelCard(*layer, titleKey, size, m.Call(back));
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

// Start from scratch wipes every tutorial, so it asks first (drawn over the whole card).
SceneObject& BuildScratchConfirm(SceneObject& settings, SceneController& scenes,
                                 engine::Button& scratch) {
    SceneObject& confirm = ui::Box(settings, "ScratchConfirm", kCentre, {0, 0}, {620, 550});
    confirm.Get<engine::RectTransform>()->Stretch();
    scratch.AddPressAction([c = engine::Ref<SceneObject>(&confirm)] {
        if (c) c->SetActive(true);
    });
    ui::Panel(confirm, "Card", kCentre, {0, 0}, {620, 550}, pal::kPaper, 40);
    ui::Text(ui::Box(confirm, "Question", kTop, {0, -70}, {540, 180}), "Text", "",
             {32, pal::kInk, true}, "menu.settings.scratch.confirm");
    ui::MakeButton(
        confirm, "Yes", kBottom, {-140, 60}, {250, 76}, "menu.settings.scratch.yes", pal::kRed,
        [s = &scenes] { s->StartFromScratch(); }, 28);
    auto& no = ui::MakeButton(
        confirm, "No", kBottom, {140, 60}, {250, 76}, "menu.settings.scratch.no", pal::kGreen,
        [c = engine::Ref<SceneObject>(&confirm)] {
            if (c) c->SetActive(false);
        },
        28);
    no.defaultFocus = true;
    confirm.SetActive(false);
    return confirm;
}

}  // namespace

std::function<void()> MenuStage::Call(void (MenuController::*op)()) const {
    return [menuRef = menu, op] {
        if (SceneObject* o = menuRef.get())
            if (MenuController* c = o->Get<MenuController>()) (c->*op)();
    };
}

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

SettingsPanel BuildSettings(const MenuStage& m) {
    SettingsPanel panel;
    SceneObject& settings = SlidingCard(m, "Settings", "menu.settings.title", {620, 550},
                                        &MenuController::OnSettingsBackButton, panel.slide);
    panel.music =
        &MakeToggle(settings, "MusicToggle", {-148, -96}, {276, 64}, "menu.settings.music");
    panel.sound =
        &MakeToggle(settings, "SoundToggle", {148, -96}, {276, 64}, "menu.settings.sound");
    panel.music->defaultFocus = true;
    panel.music->AddChangeAction([f = m.Call(&MenuController::MusicFXToggle)](bool) { f(); });
    panel.sound->AddChangeAction([f = m.Call(&MenuController::SoundFXToggle)](bool) { f(); });
    ui::MakeButton(settings, "RefreshButton", kTop, {-148, -176}, {276, 64},
                   "menu.settings.refresh", pal::kBlue, m.Call(&MenuController::RefreshSettings),
                   24);
    ui::MakeButton(settings, "ClearSoundButton", kTop, {148, -176}, {276, 64},
                   "menu.settings.clearsound", pal::kBlue,
                   m.Call(&MenuController::ClearSoundSettings), 24);
    // Labelled with the level in use (the controller sets it); each press moves to the next.
    panel.quality = &ui::MakeButton(settings, "QualityButton", kTop, {-148, -256}, {276, 64},
                                    "menu.settings.quality.high", pal::kBlue,
                                    m.Call(&MenuController::OnQualityButton), 24);
    ui::MakeButton(settings, "AccessButton", kTop, {148, -256}, {276, 64}, "menu.access",
                   pal::kGreen, m.Call(&MenuController::OnAccessSelectButton), 24);
    auto& scratch = ui::MakeButton(settings, "ScratchButton", kTop, {0, -336}, {572, 64},
                                   "menu.settings.scratch", pal::kOrange, {}, 26);
    ui::Text(ui::Box(settings, "ScratchHint", kTop, {0, -406}, {572, 34}), "Text", "",
             {22, pal::kInk, false}, "menu.settings.scratch.hint");
    ui::MakeButton(
        settings, "LogoutButton", kBottom, {0, 24}, {300, 64}, "menu.settings.logout", pal::kRed,
        [s = &m.scenes] { s->OnLogoutButton(); }, 26);
    panel.scratchConfirm = &BuildScratchConfirm(settings, m.scenes, scratch);
    return panel;
}

AccessPage BuildAccessPage(const MenuStage& m) {
    AccessPage page;
    SceneObject& access = SlidingCard(m, "Access", "access.title", {620, 610},
                                      &MenuController::OnAccessBackButton, page.slide);
    auto& accessPanel = access.Add<AccessPanel>();
    page.panel = &accessPanel;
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
    // A switch: its toggle, and what the panel does when it is turned.
    auto toggle = [&](const std::string& name, Vec2 at, Vec2 size, const std::string& key,
                      void (AccessPanel::*set)(bool)) -> engine::Toggle* {
        engine::Toggle& t = MakeToggle(access, name, at, size, key);
        t.AddChangeAction([panelRef, set](bool on) {
            if (AccessPanel* p = panelRef.get()) (p->*set)(on);
        });
        return &t;
    };
    accessPanel.motionToggle = toggle("MotionToggle", {-148, -298}, {276, 56}, "access.motion",
                                      &AccessPanel::SetReducedMotion);
    accessPanel.readAloudToggle = toggle("ReadAloudToggle", {148, -298}, {276, 56},
                                         "access.readaloud", &AccessPanel::SetReadAloud);
    accessPanel.marksToggle =
        toggle("MarksToggle", {0, -358}, {572, 52}, "access.marks", &AccessPanel::SetObstacleMarks);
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
    return page;
}

engine::Animator& BuildLanguagePanel(const MenuStage& m) {
    engine::Animator* slide = nullptr;
    SceneObject& language = SlidingCard(m, "Language", "menu.language.title", {620, 380},
                                        &MenuController::OnLanguageBackButton, slide);
    ui::Text(ui::Box(language, "Hint", kTop, {0, -100}, {560, 100}), "Text", "",
             {30, pal::kInk, false}, "menu.language.hint");
    ui::MakeButton(
        language, "ChangeLanguage", kBottom, {0, 40}, {400, 84}, "menu.language.change",
        pal::kGreen, [s = &m.scenes] { s->OnLanguageButton(); }, 30);
    return *slide;
}

engine::Animator& BuildCredits(const MenuStage& m) {
    engine::Animator* slide = nullptr;
    SceneObject& credits = SlidingCard(m, "Credits", "menu.credits.title", {620, 600},
                                       &MenuController::OnCreditsBackButton, slide);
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
    return *slide;
}

}  // namespace game
