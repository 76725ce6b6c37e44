// The graphics quality level: picked at start, changed from the settings, kept in the
// preference store ("graphicsQuality").
//
// At start the command line's --quality wins, then the player's stored choice, then the level
// that suits the renderer found (a software rasteriser gets the level that holds 60 fps).
#pragma once

#include <optional>
#include <string_view>

#include "platform/render.h"

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace game {

// The player's stored choice; empty when none was made (or the stored text is not a level).
std::optional<engine::GraphicsQuality> StoredQuality(const engine::PreferenceStore& prefs);

// The level to start with.
engine::GraphicsQuality StartQuality(std::optional<engine::GraphicsQuality> commandLine,
                                     const engine::PreferenceStore& prefs,
                                     std::string_view rendererName);

// What a settings toggle calls: applies the level to the engine's renderer at the next frame
// (when there is one; headless runs only store it) and stores it as the player's choice.
void ChooseQuality(engine::Engine& engine, engine::GraphicsQuality quality);

// The level in use: the renderer's, or the stored choice when there is no renderer.
engine::GraphicsQuality CurrentQuality(engine::Engine& engine);

}  // namespace game
