// The level scenes, one per level of src/shared/levels.h ("arctic-level" ...): the run manager,
// the hero, the touch input, the camera rig, the track generator and its world, the in-run
// interface (scenes/level_panels.h) and the challenge panel.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// Builds the level of this number (from 1, as the list of levels numbers them) into the engine's
// world (called by the scene registry).
void BuildLevelScene(engine::Engine& engine, int level);

}  // namespace game
