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

std::string LocalisedFormat(engine::Engine& engine, const std::string& key,
                            const std::vector<std::string>& args) {
    std::string text = LocalisedValue(engine, key);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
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
