// What every scene builder starts with: the engine modules the scenes use, the game's sound
// manager and the localisation manager (each created once; later copies remove themselves).
#pragma once

namespace engine {
class Engine;
}

namespace game {

// Installs the interface, animation and physics modules (once per engine).
void InstallSceneServices(engine::Engine& engine);
// A sound manager with the five effects and five music tracks of content/audio/.
void AddSoundManager(engine::Engine& engine);
// Makes sure a language table is loaded: the stored language's, or English when none is stored
// (without storing that choice, so the start-up scene still asks).
void EnsureLocalisation(engine::Engine& engine);

}  // namespace game
