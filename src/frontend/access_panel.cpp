#include "frontend/access_panel.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "localisation/localised_label.h"
#include "platform/anim.h"
#include "platform/engine.h"

namespace game {

using engine::Key;
using engine::PadButton;

void ApplyAccessSettings(engine::Engine& engine) {
    const AccessSettings access = AccessSettings::Effective(engine.prefs());
    engine::AnimationSystem::Install(engine).reducedMotion = access.reducedMotion;
    if (auto* ui = engine.module<engine::Interface>())
        ui->textScale = static_cast<float>(access.textSize) / 100.0f;
    if (VornSoundManager* sound = VornSoundManager::instance(engine))
        sound->SetVolumes(static_cast<float>(access.musicVolume) / 100.0f,
                          static_cast<float>(access.effectsVolume) / 100.0f);
}

namespace {

const char* const kActionKeys[kRunActionCount] = {"access.key.left", "access.key.right",
                                                  "access.key.jump", "access.key.slide"};

void SetText(engine::Ref<engine::Label>& label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

struct ShownName {
    Key key;
    const char* text;  // the sign shown, or the localisation key of the name
};
constexpr ShownName kArrowSigns[] = {
    {Key::kLeft, "\u2190"}, {Key::kRight, "\u2192"}, {Key::kUp, "\u2191"}, {Key::kDown, "\u2193"}};
constexpr ShownName kNamedKeys[] = {
    {Key::kSpace, "key.space"},   {Key::kEnter, "key.enter"},
    {Key::kEscape, "key.escape"}, {Key::kBackspace, "key.backspace"},
    {Key::kTab, "key.tab"},       {Key::kDelete, "key.delete"},
    {Key::kHome, "key.home"},     {Key::kEnd, "key.end"},
    {Key::kShift, "key.shift"},   {Key::kCtrl, "key.ctrl"},
    {Key::kPageUp, "key.pageup"}, {Key::kPageDown, "key.pagedown"}};

const char* Lookup(const auto& table, Key key) {
    for (const ShownName& n : table)
        if (n.key == key) return n.text;
    return nullptr;
}

const char* ArrowSign(Key key) {
    return Lookup(kArrowSigns, key);
}

}  // namespace

std::string ShownKeyName(engine::Engine& engine, Key key) {
    if (const char* arrow = ArrowSign(key)) return arrow;
    if (const char* name = Lookup(kNamedKeys, key)) return LocalisedValue(engine, name);
    return engine::KeyName(key);
}

std::string ShownPadButtonName(engine::Engine& engine, PadButton button) {
    const auto dpad = [&engine](Key arrow) {
        return LocalisedValue(engine, "key.pad.dpad") + " " + ArrowSign(arrow);
    };
    switch (button) {
        case PadButton::kBack:
            return LocalisedValue(engine, "key.pad.back");
        case PadButton::kDpadUp:
            return dpad(Key::kUp);
        case PadButton::kDpadDown:
            return dpad(Key::kDown);
        case PadButton::kDpadLeft:
            return dpad(Key::kLeft);
        case PadButton::kDpadRight:
            return dpad(Key::kRight);
        default:
            return engine::PadButtonName(button);
    }
}

void AccessPanel::OnCreate() {
    settings_ = AccessSettings::Load(engine().prefs());
}

void AccessPanel::Store() {
    settings_.Save(engine().prefs());
    ApplyAccessSettings(engine());
    Show();
}

void AccessPanel::Show() {
    SetText(speedValue,
            LocalisedValue(engine(), "access.speed." + std::to_string(settings_.speedStep)));
    SetText(musicValue, std::to_string(settings_.musicVolume) + "%");
    SetText(effectsValue, std::to_string(settings_.effectsVolume) + "%");
    SetText(textSizeValue, std::to_string(settings_.textSize) + "%");
    if (motionToggle) motionToggle->SetIsOnWithoutNotify(settings_.reducedMotion);
    if (readAloudToggle) readAloudToggle->SetIsOnWithoutNotify(settings_.readAloud);
    if (marksToggle) marksToggle->SetIsOnWithoutNotify(settings_.obstacleMarks);
    for (int i = 0; i < kRunActionCount; ++i) {
        const auto a = static_cast<size_t>(i);
        const std::string shown = choosing_ == static_cast<RunAction>(i)
                                      ? LocalisedValue(engine(), "access.key.press")
                                      : LocalisedValue(engine(), kActionKeys[i]) + ": " +
                                            ShownKeyName(engine(), settings_.bindings.keys[a]) +
                                            "\n" +
                                            ShownPadButtonName(engine(), settings_.bindings.pad[a]);
        SetText(keyLabels[i], shown);
    }
}

void AccessPanel::StepSpeed(int by) {
    settings_.speedStep = std::clamp(settings_.speedStep + by, 0, AccessSettings::kSpeedSteps - 1);
    Store();
}

void AccessPanel::StepMusic(int by) {
    settings_.musicVolume = std::clamp(settings_.musicVolume + by * kVolumeStep, 0, 100);
    Store();
}

void AccessPanel::StepEffects(int by) {
    settings_.effectsVolume = std::clamp(settings_.effectsVolume + by * kVolumeStep, 0, 100);
    Store();
    // A sample of the new level.
    if (VornSoundManager* sound = VornSoundManager::instance(engine())) sound->ButtonSound();
}

void AccessPanel::StepTextSize(int by) {
    settings_.textSize = std::clamp(settings_.textSize + by * AccessSettings::kTextSizeStep, 100,
                                    AccessSettings::kLargestText);
    Store();
}

void AccessPanel::SetReducedMotion(bool on) {
    settings_.reducedMotion = on;
    Store();
}

void AccessPanel::SetObstacleMarks(bool on) {
    settings_.obstacleMarks = on;
    Store();
}

void AccessPanel::SetReadAloud(bool on) {
    settings_.readAloud = on;
    Store();
}

void AccessPanel::BeginKeyChoice(RunAction action) {
    choosing_ = action;
    fresh_ = true;
    SetText(message, "");
    // The key that answers must not also move the focus or press a button.
    if (auto* ui = engine().module<engine::Interface>()) ui->navigationEnabled = false;
    Show();
}

void AccessPanel::ResetKeys() {
    settings_.bindings = KeyBindings{};
    SetText(message, "");
    Store();
}

void AccessPanel::EndChoice() {
    choosing_ = RunAction::kCount;
    endChoice_ = true;  // navigation comes back next frame, after this key has gone
    Show();
}

void AccessPanel::OnFrame() {
    if (endChoice_ && choosing_ == RunAction::kCount) {
        endChoice_ = false;
        if (auto* ui = engine().module<engine::Interface>()) ui->navigationEnabled = true;
    }
    if (choosing_ == RunAction::kCount) return;
    if (fresh_) {
        fresh_ = false;
        return;
    }
    const engine::Input& input = engine().input();
    if (input.KeyWentDown(Key::kEscape)) {
        EndChoice();
        return;
    }
    for (int p = 0; p < static_cast<int>(PadButton::kCount); ++p) {
        const auto b = static_cast<PadButton>(p);
        if (!input.PadButtonWentDown(b)) continue;
        // The d-pad and A also arrive as keys: a controller's press is taken as a button.
        if (!settings_.bindings.BindPad(choosing_, b))
            SetText(message, LocalisedValue(engine(), "access.key.taken"));
        else
            Store();
        EndChoice();
        return;
    }
    for (int k = 0; k < static_cast<int>(Key::kCount); ++k) {
        const auto key = static_cast<Key>(k);
        if (!input.KeyWentDown(key) || key == Key::kShift || key == Key::kCtrl) continue;
        if (settings_.bindings.Bind(choosing_, key))
            Store();
        else
            SetText(message, LocalisedValue(engine(), "access.key.taken"));
        EndChoice();
        return;
    }
}

void AccessPanel::OnDisable() {
    if (choosing_ != RunAction::kCount || endChoice_) {
        choosing_ = RunAction::kCount;
        endChoice_ = false;
        if (auto* ui = engine().module<engine::Interface>()) ui->navigationEnabled = true;
    }
}

}  // namespace game
