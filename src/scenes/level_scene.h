// The four level scenes ("arctic-level", "beach-level", "city-level", "home-level"): the run
// manager, the hero, the touch input, the camera rig, the track generator and its world, the
// in-run interface and the challenge panel.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// Builds level 1..4 into the engine's world (called by the scene registry).
void BuildLevelScene(engine::Engine& engine, int level);

}  // namespace game
