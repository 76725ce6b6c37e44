// Movement rules the hero's motor and the trial runner share.
#pragma once

#include "platform/core.h"

namespace engine {
class CapsuleMover;
class Engine;
}  // namespace engine

namespace game::lane_motion {

// Sideways speed toward the centre of `lane` (0 left, 1 middle, 2 right): the x part of the unit
// vector from the hero to the lane centre at height 0, times `speed`. The higher the hero is above
// height 0, the slower it changes lanes.
float LateralSpeed(engine::Vec3 position, int lane, float speed);
// A ray from 0.2 above the capsule's bottom, 0.3 long, straight down, hitting any collider on any
// layer but the one ray casts skip.
bool GroundTest(engine::Engine& engine, const engine::CapsuleMover* capsule);
// The run's speed-up: once more than `interval` seconds of the game clock have passed since
// `lastTick`, `speed` grows by `amount` and the run manager's score modifier follows the gain
// over `originalSpeed`.
struct SpeedUp {
    float interval;
    float amount;
    float originalSpeed;
};
void StepSpeedUp(engine::Engine& engine, const SpeedUp& rule, float& lastTick, float& speed);
// Turns the object a fraction `blend` of the way toward its flat velocity.
void TurnToVelocity(engine::Transform& transform, engine::Vec3 velocity, float blend);

}  // namespace game::lane_motion
