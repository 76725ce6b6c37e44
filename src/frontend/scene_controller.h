// SceneController: the button operations that move between scenes, changing stored preferences
// on the way (fresh level starts, language change, start from scratch, logout, guest entry).
#pragma once

#include <string_view>

#include "platform/core.h"

namespace game {

namespace scenes {
inline constexpr const char* kLanguageSelect = "languageSelect";
inline constexpr const char* kLogin = "login";
inline constexpr const char* kMenu = "menu";
inline constexpr const char* kLeaderboard = "leaderboard";
// Scene name of a level by its number (shared/levels.h); nullptr for any other number.
const char* LevelScene(int level);
}  // namespace scenes

class SceneController final : public engine::BehaviourOf<SceneController> {
public:
    void OnLevel1Button() { LoadLevel(1, false); }
    void OnFreshLevel1Button() { LoadLevel(1, true); }
    void OnLevel2Button() { LoadLevel(2, false); }
    void OnFreshLevel2Button() { LoadLevel(2, true); }
    void OnLevel3Button() { LoadLevel(3, false); }
    void OnFreshLevel3Button() { LoadLevel(3, true); }
    void OnLevel4Button() { LoadLevel(4, false); }
    void OnFreshLevel4Button() { LoadLevel(4, true); }
    void OnMainMenuButton();
    void OnLeaderboardButton();
    void OnGuestButton();
    void OnLanguageButton();
    void StartFromScratch();
    void OnLogoutButton();

    // The plain (continuing) or fresh operation for level 1..4.
    void LoadLevel(int level, bool fresh);
};

}  // namespace game
