/*
 * Settles which quality level applies and keeps the player's choice. ChooseQuality writes the
 * level's name to the preferences, and StoredQuality parses it back for StartQuality and, when
 * there is no renderer, for CurrentQuality.
 */
#include "shared/graphics_quality.h"

#include <string>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "shared/pref_keys.h"

namespace game {

std::optional<engine::GraphicsQuality> StoredQuality(const engine::PreferenceStore& prefs) {
    engine::GraphicsQuality q;
    if (!engine::ParseQuality(prefs.GetString(prefkeys::kGraphicsQuality), q)) return std::nullopt;
    return q;
}

engine::GraphicsQuality StartQuality(std::optional<engine::GraphicsQuality> commandLine,
                                     const engine::PreferenceStore& prefs,
                                     std::string_view rendererName) {
    if (commandLine) return *commandLine;
    if (const auto stored = StoredQuality(prefs)) return *stored;
    // The derived level is returned without being stored, so it never passes for a player's choice
    // at a later start.
    return engine::QualityForRenderer(rendererName);
}

void ChooseQuality(engine::Engine& engine, engine::GraphicsQuality quality) {
    if (engine::Renderer* renderer = engine.module<engine::Renderer>())
        renderer->SetQuality(quality);
    // StoredQuality must be able to parse this name, or the choice reads back as none.
    engine.prefs().SetString(prefkeys::kGraphicsQuality, engine::QualityName(quality));
}

engine::GraphicsQuality CurrentQuality(engine::Engine& engine) {
    if (const engine::Renderer* renderer = engine.module<engine::Renderer>())
        return renderer->quality();
    return StoredQuality(engine.prefs()).value_or(engine::GraphicsQuality::kHigh);
}

}  // namespace game
