#include "frontend/scene_controller.h"

#include "localisation/localisation_manager.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "shared/levels.h"
#include "shared/pref_keys.h"

namespace game {

const char* scenes::LevelScene(int level) {
    const levels::Level* found = levels::Numbered(level);
    return found ? found->scene.data() : nullptr;
}

void SceneController::LoadLevel(int level, bool fresh) {
    const char* scene = scenes::LevelScene(level);
    // A number outside 1 to 4 has no scene, so nothing is stored or loaded.
    if (!scene) return;
    if (fresh) engine().prefs().SetInt(prefkeys::kRevival, 0);
    engine().scenes().Load(scene);
    engine().time().SetTimeScale(1.0f);
}

void SceneController::OnMainMenuButton() {
    engine().scenes().Load(scenes::kMenu);
    engine().time().SetTimeScale(1.0f);
}

void SceneController::OnLeaderboardButton() {
    engine().scenes().Load(scenes::kLeaderboard);
}

void SceneController::OnGuestButton() {
    prefkeys::EnterAccount(prefkeys::kGuestAccount, engine().prefs(), engine().credentials());
    engine().prefs().SetString(prefkeys::kLoginType, prefkeys::kLoginTypeGuest);
    engine().scenes().Load(scenes::kMenu);
}

void SceneController::OnLanguageButton() {
    if (localisationManager* manager = localisationManager::instance(engine())) {
        manager->isReady = false;
        // The manager is kept across scenes, so it has to be destroyed here; while it lives, a
        // later one removes itself as a duplicate.
        world().Destroy(manager->owner());
    }
    engine().prefs().DeleteKey(prefkeys::kLanguage);
    engine().scenes().Load(scenes::kLanguageSelect);
}

void SceneController::StartFromScratch() {
    prefkeys::DeleteKeys(prefkeys::StartFromScratchKeys(), engine().prefs(),
                         engine().credentials());
    engine().scenes().Load(scenes::kLanguageSelect);
}

void SceneController::OnLogoutButton() {
    prefkeys::DeleteKeys(prefkeys::LogoutKeys(), engine().prefs(), engine().credentials());
    // The next player on this device starts afresh: no run of this one carries over.
    prefkeys::ForgetRun(engine().prefs());
    engine().prefs().DeleteKey(prefkeys::kAccount);
    engine::HttpClient::Of(engine()).ClearCookies();
    engine().scenes().Load(scenes::kLogin);
}

}  // namespace game
