#include "frontend/localised_text.h"

#include "localisation/localisation_manager.h"

namespace game {

std::string LocalisedText(engine::Engine& engine, std::string_view key, std::string_view fallback) {
    const localisationManager* texts = localisationManager::instance(engine);
    return texts ? texts->GetLocalizedValue(key) : std::string(fallback);
}

}  // namespace game
