#include "frontend/startup_manager.h"

#include "frontend/scene_controller.h"
#include "localisation/localisation_manager.h"
#include "platform/engine.h"
#include "shared/pref_keys.h"

namespace game {

void StartupManager::OfferChoice() {
    if (loadingPrep) loadingPrep->SetActive(false);
    if (langSelect) langSelect->SetActive(true);
}

engine::Routine StartupManager::Startup() {
    const std::string stored =
        engine().prefs().GetString(prefkeys::kLanguage, prefkeys::kLanguageNotChosen);
    localisationManager* manager = localisationManager::instance(engine());
    if (stored != prefkeys::kLanguageNotChosen && manager) {
        manager->LoadLocalizedText(stored);
        // A stored language whose table cannot be loaded would leave the player waiting for
        // ever: the choice is offered again instead.
        if (!manager->isReady) OfferChoice();
    } else {
        OfferChoice();
    }
    for (;;) {
        manager = localisationManager::instance(engine());
        if (manager && manager->GetIsReady()) {
            engine().scenes().Load(scenes::kLogin);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace game
