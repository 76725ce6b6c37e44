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

// The capsule the hero's body moves with.
inline constexpr float kCapsuleHeight = 2.0f;
inline constexpr float kCapsuleRadius = 0.4f;
// The gap the capsule keeps to what it stands on. The ground test's ray reaches 0.1 below the
// capsule, so after the first step of a jump (0.1 up) the hero must be clear of it.
inline constexpr float kSkinWidth = 0.08f;

// Adds the hero's visible body (child objects with meshes) under `hero`.
void BuildBody(engine::SceneObject& hero);
// The state machine of the hero's poses (shared by every hero).
std::shared_ptr<const engine::AnimatorDefinition> PoseDefinition();

}  // namespace game::hero
