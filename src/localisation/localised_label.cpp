/*
 * Gives labels and the logo their language-dependent content once, when they start, so a language
 * change shows only on objects started after it.
 */
#include "localisation/localised_label.h"

#include "localisation/localisation_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shared/pref_keys.h"

namespace game {

std::string LocalisedValue(engine::Engine& engine, const std::string& key) {
    if (const localisationManager* manager = localisationManager::instance(engine))
        return manager->GetLocalizedValue(key);
    // Repeats the manager's missing text, since there is no manager to read it from.
    return "Localized text not found";
}

void localisedText::OnFirstFrame() {
    if (engine::Label* label = owner().Get<engine::Label>())
        label->text = LocalisedValue(engine(), key);
}

void localisedTMP::OnFirstFrame() {
    if (engine::RichLabel* label = owner().Get<engine::RichLabel>())
        label->text = LocalisedValue(engine(), key);
}

void localisedLogo::OnCreate() {
    if (!Logo) return;
    // The logo follows the stored code and not the loaded table, so a table loaded without storing
    // the choice does not affect it.
    const std::string code = engine().prefs().GetString(prefkeys::kLanguage);
    std::shared_ptr<engine::Picture> chosen;
    if (code == "gc_EN")
        chosen = enLogo;
    else if (code == "gc_DE")
        chosen = deLogo;
    else if (code == "gc_HR")
        chosen = hrLogo;
    else if (code == "gc_BAQ")
        chosen = bqLogo;
    else if (code == "gc_ES")
        chosen = esLogo;
    else
        return;
    Logo->picture = chosen;
}

}  // namespace game
