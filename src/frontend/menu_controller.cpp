#include "frontend/menu_controller.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "frontend/scene_controller.h"
#include "localisation/localised_label.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/routine.h"
#include "shared/access.h"
#include "shared/graphics_quality.h"
#include "shared/pref_keys.h"

namespace game {

using engine::Button;
using engine::Key;
using engine::Label;

bool ReadUserSettings(const std::string& body, UserSettings& out) {
    const engine::JsonDocument doc = engine::JsonDocument::Parse(body);
    if (!doc.ok()) return false;
    const engine::Json root = doc.root();
    if (!root.IsObject() || !root["username"].IsString() || !root["avatar"].IsString())
        return false;
    const engine::JsonRecordReader r(root);
    r.Field("status", out.status);
    r.Field("id", out.id);
    r.Field("username", out.username);
    r.Field("name", out.name);
    r.Field("avatar", out.avatar);
    for (int i = 0; i < prefkeys::kPupilLevelCount; ++i)
        r.Field("level" + std::to_string(i + 1), out.level[i]);
    if (root["game_speed"].IsNumber())
        out.gameSpeed = std::clamp(root["game_speed"].AsInt(), 0, AccessSettings::kSpeedSteps - 1);
    if (root.Has("extra_heart")) out.extraHeart = root["extra_heart"].AsTruth() ? 1 : 0;
    if (root.Has("read_aloud")) out.readAloud = root["read_aloud"].AsTruth() ? 1 : 0;
    return true;
}

namespace {

// A field the download carries is stored; one it leaves out is deleted, so the device's own
// choice is back the moment the teacher lifts an accommodation.
void StoreAccommodation(engine::PreferenceStore& prefs, std::string_view key, int value) {
    if (value >= 0)
        prefs.SetInt(key, value);
    else
        prefs.DeleteKey(key);
}

}  // namespace

// Gives null outside levels 1 to 4, as LockText does. UnlockLevel and LockLevel accept null, so
// callers pass both results straight on.
Button* MenuController::LevelButton(int level) const {
    switch (level) {
        case 1:
            return level1btn.get();
        case 2:
            return level2btn.get();
        case 3:
            return level3btn.get();
        case 4:
            return level4btn.get();
        default:
            return nullptr;
    }
}

Label* MenuController::LockText(int level) const {
    switch (level) {
        case 1:
            return level1unlocktext.get();
        case 2:
            return level2unlocktext.get();
        case 3:
            return level3unlocktext.get();
        case 4:
            return level4unlocktext.get();
        default:
            return nullptr;
    }
}

void MenuController::Fire(const engine::Ref<engine::Animator>& anim, const char* trigger) {
    if (engine::Animator* a = anim.get()) a->SetTrigger(trigger);
}

void MenuController::SetGreeting(const std::string& text) {
    if (Label* label = greetingMessage.get()) label->text = text;
}

void MenuController::OnCreate() {
    auto& prefs = engine().prefs();
    auto show = [](const engine::Ref<engine::SceneObject>& o, bool active) {
        if (o) o->SetActive(active);
    };
    show(loginBtn, false);
    if (prefs.GetString(prefkeys::kLoginType) != prefkeys::kLoginTypeGuest) {
        show(leaderboardBtn, true);
        show(settingsBtn, true);
        show(buffer1, false);
        show(buffer2, false);
        SetGreeting(kLoadingText);
        StartRoutine(GetUserData());
        // What waited in the outbox (from the level just left, or from an earlier launch) goes.
        if (sendWaiting) sendWaiting();
    } else {
        SetGreeting(kGuestText);
        show(settingsBtn, true);
        show(buffer1, true);
        show(buffer2, true);
        LoadGuestLevels();
    }
    // Never chosen (0) shows off here although the sound manager plays: only 2 reads as on.
    if (SoundToggle)
        SoundToggle->SetIsOnWithoutNotify(prefs.GetInt(prefkeys::kSound) > prefkeys::kSwitchOff);
    if (MusicToggle)
        MusicToggle->SetIsOnWithoutNotify(prefs.GetInt(prefkeys::kMusic) > prefkeys::kSwitchOff);
    ShowQuality();
}

engine::Routine MenuController::GetUserData() {
    const std::string cookie = engine().credentials().Get(prefkeys::kSessionCookie);
    // Held by this routine only: the request is released (and aborted if still pending) whenever
    // the routine ends, also when the menu closes first.
    const std::shared_ptr<engine::HttpRequest> request =
        engine::HttpClient::Of(engine()).Get(kSettingsPath, {{"Cookie", cookie}});
    co_await request;
    SetGreeting(kLoadingText);
    auto& prefs = engine().prefs();
    if (request->isNetworkError() || request->isHttpError()) {
        engine().log().Warning(request->error());
        // The portal's own word decides, never a "401" somewhere in a connection error's text
        // (a port, a number of milliseconds).
        const bool sessionOver = request->isHttpError() && request->responseCode() == 401;
        SetGreeting(sessionOver ? kLoginAgainText : kNoInternetText);
        if (loginBtn) loginBtn->SetActive(sessionOver);
        LoadPreferences();
        co_return;
    }
    UserSettings settings;
    if (!ReadUserSettings(request->text(), settings)) {
        engine().log().Warning("Settings download: the answer is not a settings record");
        SetGreeting(kUnreadableText);
        LoadPreferences();
        co_return;
    }
    if (sendWaiting) sendWaiting();
    SetGreeting(kWelcomeText + settings.username);
    prefs.SetString(prefkeys::kPupilUsername, settings.username);
    prefs.SetString(prefkeys::kPupilAvatar, settings.avatar);
    for (int i = 0; i < prefkeys::kPupilLevelCount; ++i)
        prefs.SetInt(prefkeys::PupilLevel(i + 1), settings.level[i] ? 1 : 0);
    StoreAccommodation(prefs, prefkeys::kTeacherSpeed, settings.gameSpeed);
    StoreAccommodation(prefs, prefkeys::kTeacherExtraHeart, settings.extraHeart);
    StoreAccommodation(prefs, prefkeys::kTeacherReadAloud, settings.readAloud);
    prefs.SetString(prefkeys::kSettings, prefkeys::kSettingsStored);
    LoadPreferences();
}

void MenuController::OnLoginAgainButton() {
    engine().prefs().DeleteKey(prefkeys::kLoginType);
    engine().credentials().Delete(prefkeys::kSessionCookie);
    engine::HttpClient::Of(engine()).ClearCookies();
    engine().scenes().Load(scenes::kLogin);
}

void MenuController::RefreshSettings() {
    StartRoutine(GetUserData());
}

void MenuController::LoadPreferences() {
    const auto& prefs = engine().prefs();
    // Without a stored record the method neither locks nor unlocks, and the buttons keep their
    // present state.
    if (prefs.GetString(prefkeys::kSettings) != prefkeys::kSettingsStored) return;
    for (int level = 1; level <= prefkeys::kLevelCount; ++level) {
        if (prefs.GetInt(prefkeys::PupilLevel(level)) == 1)
            UnlockLevel(LevelButton(level), LockText(level));
        else
            LockLevel(LevelButton(level), LockText(level));
    }
}

void MenuController::LoadGuestLevels() {
    const auto& prefs = engine().prefs();
    // Each test stands alone: a beach score unlocks the city even with the beach still locked.
    struct Rule {
        int scoreLevel;
        int above;
        int unlocks;
    };
    // Each row reads: level played, score to beat, level opened. The comparison is strict, so 500
    // on level 1 does not open level 2 and 501 does. No row locks anything, so a level whose score
    // is not reached stays as it was.
    static constexpr Rule kRules[] = {{1, 500, 2}, {2, 600, 3}, {3, 800, 4}};
    for (const Rule& r : kRules)
        if (prefs.GetInt(prefkeys::HighScore(r.scoreLevel)) > r.above)
            UnlockLevel(LevelButton(r.unlocks), LockText(r.unlocks));
}

// Button and lock text are kept opposite: a level that can be pressed has its text hidden, and
// LockLevel reverses both.
void MenuController::UnlockLevel(Button* levelbutton, Label* locktext) {
    if (levelbutton) levelbutton->interactable = true;
    if (locktext) locktext->owner().SetActive(false);
}

void MenuController::LockLevel(Button* levelbutton, Label* locktext) {
    if (levelbutton) levelbutton->interactable = false;
    if (locktext) locktext->owner().SetActive(true);
}

// A missing toggle reads as off, and off is then stored. The preference is written whether or not
// a sound manager exists; a running one gets the new value as well. SoundFXToggle works the same
// way.
void MenuController::MusicFXToggle() {
    VornSoundManager* sound = VornSoundManager::instance(engine());
    const bool on = MusicToggle && MusicToggle->IsOn();
    engine().prefs().SetInt(prefkeys::kMusic, on ? prefkeys::kSwitchOn : prefkeys::kSwitchOff);
    if (sound) sound->musicFX = on;
}

void MenuController::SoundFXToggle() {
    VornSoundManager* sound = VornSoundManager::instance(engine());
    const bool on = SoundToggle && SoundToggle->IsOn();
    engine().prefs().SetInt(prefkeys::kSound, on ? prefkeys::kSwitchOn : prefkeys::kSwitchOff);
    if (sound) sound->soundFX = on;
}

// Changes the stored values alone: the toggles and a running sound manager keep their state here.
void MenuController::ClearSoundSettings() {
    engine().prefs().SetInt(prefkeys::kMusic, prefkeys::kSwitchNeverChosen);
    engine().prefs().SetInt(prefkeys::kSound, prefkeys::kSwitchNeverChosen);
}

void MenuController::ShowQuality() {
    if (!QualityButton) return;
    // Found by its path below the button, so renaming either object in the scene makes this method
    // return without changing the text.
    engine::SceneObject* text = QualityButton->owner().FindChild("Label/Text");
    if (!text) return;
    const std::string key =
        std::string("menu.settings.quality.") + engine::QualityName(CurrentQuality(engine()));
    // Before the label's first frame its own lookup would still show the level it was built with.
    if (localisedText* l = text->Get<localisedText>()) l->key = key;
    if (Label* label = text->Get<Label>()) label->text = LocalisedValue(engine(), key);
}

void MenuController::OnQualityButton() {
    using engine::GraphicsQuality;
    const GraphicsQuality now = CurrentQuality(engine());
    // Steps low, medium, high and back to low; the last branch takes every level that is neither
    // low nor medium. ShowQuality reads the current level again, so it must follow ChooseQuality
    // or the button would show the old one.
    const GraphicsQuality next = now == GraphicsQuality::kLow      ? GraphicsQuality::kMedium
                                 : now == GraphicsQuality::kMedium ? GraphicsQuality::kHigh
                                                                   : GraphicsQuality::kLow;
    ChooseQuality(engine(), next);
    ShowQuality();
}

void MenuController::OnAccessSelectButton() {
    if (SettingsAnim) SettingsAnim->SetTrigger("Hide");
    if (AccessAnim) AccessAnim->SetTrigger("Show");
}

void MenuController::OnAccessBackButton() {
    if (AccessAnim) AccessAnim->SetTrigger("Hide");
    if (SettingsAnim) SettingsAnim->SetTrigger("Show");
}

bool MenuController::BackOnePanel() {
    if (accessPanel && accessPanel->IsChoosingKey()) return false;
    if (AccessAnim && AccessAnim->IsInState("shown") && !AccessAnim->IsTriggerSet("Hide")) {
        OnAccessBackButton();
        return true;
    }
    if (scratchConfirm && scratchConfirm->ActiveInHierarchy()) {
        scratchConfirm->SetActive(false);
        return true;
    }
    for (const engine::Ref<engine::Animator>* anim :
         {&SettingsAnim, &LanguageAnim, &CreditsAnim, &LevelAnim}) {
        engine::Animator* a = anim->get();
        if (a && a->IsInState("shown") && !a->IsTriggerSet("Hide")) {
            a->SetTrigger("Hide");
            return true;
        }
    }
    return false;
}

// The result is not used, so Escape with no panel open changes nothing here.
void MenuController::OnFrame() {
    if (engine().input().KeyWentDown(Key::kEscape)) BackOnePanel();
}

}  // namespace game
