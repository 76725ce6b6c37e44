// What every scene builder starts with: the engine modules the scenes use, the game's sound
// manager and the localisation manager (each created once; later copies remove themselves).
#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

class SceneController;

// A sound manager with the five effects and five music tracks of content/audio/.
void AddSoundManager(engine::Engine& engine);
// Makes sure a language table is loaded: the stored language's, or English when none is stored
// (without storing that choice, so the start-up scene still asks).
void EnsureLocalisation(engine::Engine& engine);

// What the scenes after the start-up scene begin with: the modules, the sound manager and a
// language table.
void BeginScene(engine::Engine& engine);
// A camera looking at the blue sky gradient, behind screens that have no 3D world.
void AddSkyBackdrop(engine::Engine& engine);
// What the screens without a 3D world (login, menu, leaderboard) begin with: BeginScene, the sky
// backdrop, and the scene controller their buttons leave the scene by.
SceneController& BeginScreenScene(engine::Engine& engine);
// The game's logo in the player's language, centred at the top of `canvas`, `y` below its edge.
engine::SceneObject& AddLogo(engine::Engine& engine, engine::SceneObject& canvas, float y,
                             float width);

}  // namespace game
