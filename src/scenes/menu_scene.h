// The "menu" scene.
#pragma once

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace game {

void BuildMenuScene(engine::Engine& engine);
// Whether a guest may play `level` (1..4): level 1 always; the others once the device's high score
// of the level before is above 500, 600 and 800.
bool GuestUnlocked(const engine::PreferenceStore& prefs, int level);

}  // namespace game
