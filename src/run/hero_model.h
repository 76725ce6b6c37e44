// The hero's look: a young runner built from primitives (cap, head, torso with a backpack, arms,
// legs, trainers), with procedural poses for every animation parameter the motor drives:
// "StartRunning", "Grounded", "Jump", "Sliding", "Death", "Dancing".
#pragma once

#include <memory>

#include "platform/core.h"

namespace engine {
struct AnimatorDefinition;
}

namespace game::hero {

// Adds the hero's visible body (child objects with meshes) under `hero`.
void BuildBody(engine::SceneObject& hero);
// The state machine of the hero's poses (shared by every hero).
std::shared_ptr<const engine::AnimatorDefinition> PoseDefinition();

}  // namespace game::hero
