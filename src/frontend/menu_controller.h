// MenuController, the behaviour of the "menu" scene: greets the player, decides which levels can
// be started (the teacher's locks from the pupil's settings download, or a guest's unlocks by the
// device's high scores), opens and closes the menu's four sliding panels and holds the music and
// sound toggles and the graphics quality button. Scene changes are the SceneController's buttons.
#pragma once

#include <functional>
#include <string>

#include "frontend/access_panel.h"
#include "platform/anim.h"
#include "platform/core.h"
#include "platform/ui.h"

namespace game {

// What the settings download is read into (fields matched by name).
struct UserSettings {
    int status = 0;
    int id = 0;
    std::string username;
    std::string name;
    std::string avatar;
    bool level[8] = {};  // level1 .. level8: true = the teacher has unlocked it
    // The teacher's accommodations, extra fields a portal may send: "game_speed" (0 standard ..
    // 3 slowest), "extra_heart" and "read_aloud" (truth values). -1: not sent.
    int gameSpeed = -1;
    int extraHeart = -1;
    int readAloud = -1;
};

class MenuController final : public engine::BehaviourOf<MenuController> {
public:
    // Greetings and download states: fixed English texts, never looked up in the language table.
    static constexpr const char* kLoadingText = "Loading Your Settings...";
    static constexpr const char* kGuestText = "Ready to Save the World!";
    static constexpr const char* kLoginAgainText = "Please Login again!";
    static constexpr const char* kNoInternetText = "No Internet Connection!";
    static constexpr const char* kWelcomeText = "Welcome back, ";
    // A download that answered but whose body is not a settings record: the stored locks stay.
    static constexpr const char* kUnreadableText = "Your Settings Could Not Be Read!";
    static constexpr const char* kSettingsPath = "/api/user/settings";

    engine::Ref<engine::SceneObject> leaderboardBtn;
    engine::Ref<engine::SceneObject> settingsBtn;
    engine::Ref<engine::SceneObject> buffer1, buffer2;
    engine::Ref<engine::Button> level1btn, level2btn, level3btn, level4btn;
    engine::Ref<engine::Label> level1unlocktext, level2unlocktext, level3unlocktext,
        level4unlocktext;
    engine::Ref<engine::Label> greetingMessage;
    engine::Ref<engine::Animator> LevelAnim, LanguageAnim, SettingsAnim, CreditsAnim;
    engine::Ref<engine::Toggle> MusicToggle, SoundToggle;
    // Its label names the graphics quality in use.
    engine::Ref<engine::Button> QualityButton;
    // The settings panel's start-from-scratch question (shown over the panel while it asks).
    engine::Ref<engine::SceneObject> scratchConfirm;
    // The access page and its panel (Escape while it asks for a key is the panel's).
    engine::Ref<engine::Animator> AccessAnim;
    engine::Ref<AccessPanel> accessPanel;
    // Beside the greeting, shown when the portal says the session is no longer valid.
    engine::Ref<engine::SceneObject> loginBtn;
    // Set by the menu scene: sends what waits in the pupil's outbox (at the menu's entry and once
    // the portal has answered the settings download).
    std::function<void()> sendWaiting;

    engine::Routine GetUserData();
    // The Log in button: back to the login form without a logout. The device's progress and the
    // pupil's outbox stay; the same pupil logging in carries on with them.
    void OnLoginAgainButton();
    void RefreshSettings();
    void LoadPreferences();
    void LoadGuestLevels();
    static void UnlockLevel(engine::Button* levelbutton, engine::Label* locktext);
    static void LockLevel(engine::Button* levelbutton, engine::Label* locktext);

    void OnLevelSelectButton() { Fire(LevelAnim, "Show"); }
    void OnLevelBackButton() { Fire(LevelAnim, "Hide"); }
    void OnSettingsSelectButton() { Fire(SettingsAnim, "Show"); }
    void OnSettingsBackButton() { Fire(SettingsAnim, "Hide"); }
    void OnLanguageSelectButton() { Fire(LanguageAnim, "Show"); }
    void OnLanguageBackButton() { Fire(LanguageAnim, "Hide"); }
    void OnCreditsSelectButton() { Fire(CreditsAnim, "Show"); }
    void OnCreditsBackButton() { Fire(CreditsAnim, "Hide"); }

    void MusicFXToggle();
    void SoundFXToggle();
    void ClearSoundSettings();
    // Moves to the next graphics quality (low, medium, high, then low again) and keeps it.
    void OnQualityButton();
    void OnAccessSelectButton();
    void OnAccessBackButton();

    // Escape or a controller's back button: closes the start-from-scratch question while it is
    // open, else hides the panel on top (settings, language or credits before the level select);
    // false when none is open.
    bool BackOnePanel();

    // Level 1..4's button and lock label.
    engine::Button* LevelButton(int level) const;
    engine::Label* LockText(int level) const;

    void OnCreate() override;
    void OnFrame() override;
    void VisitRefs(engine::RefVisitor& visit) override {
        visit(leaderboardBtn, settingsBtn, buffer1, buffer2, level1btn, level2btn, level3btn,
              level4btn, level1unlocktext, level2unlocktext, level3unlocktext, level4unlocktext,
              greetingMessage, LevelAnim, LanguageAnim, SettingsAnim, CreditsAnim, MusicToggle,
              SoundToggle, QualityButton, scratchConfirm, AccessAnim, accessPanel, loginBtn);
    }

private:
    static void Fire(const engine::Ref<engine::Animator>& anim, const char* trigger);
    void SetGreeting(const std::string& text);
    void ShowQuality();
};

// Reads a settings download's body; false when it is not an object or lacks "username" or "avatar".
bool ReadUserSettings(const std::string& body, UserSettings& out);

}  // namespace game
