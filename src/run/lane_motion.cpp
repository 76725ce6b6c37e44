#include "run/lane_motion.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "run/game_manager.h"
#include "run/player_motor.h"

namespace game::lane_motion {

using engine::Vec3;

float LateralSpeed(Vec3 position, int lane, float speed) {
    Vec3 target{0.0f, 0.0f, position.z};
    if (lane == 0) target.x -= PlayerMotor::LANE_DISTANCE;
    if (lane == 2) target.x += PlayerMotor::LANE_DISTANCE;
    return (target - position).Normalized().x * speed;
}

bool GroundTest(engine::Engine& engine, const engine::CapsuleMover* capsule) {
    if (!capsule) return false;
    const engine::BoundingBox box = capsule->Bounds();
    // The ray starts 0.2 above the capsule's bottom, so its 0.3 length reaches 0.1 below.
    const Vec3 origin{box.Centre().x, box.min.y + 0.2f, box.Centre().z};
    return engine::PhysicsWorld::Of(engine).RayCast(origin, Vec3{0.0f, -1.0f, 0.0f}, 0.3f);
}

void TurnToVelocity(engine::Transform& transform, Vec3 velocity, float blend) {
    // Near standstill there is no direction to face, so the present one is kept.
    if (velocity.SquaredLength() < 1e-10f) return;
    const Vec3 flat{velocity.x, 0.0f, velocity.z};
    const Vec3 forward = transform.Forward();
    transform.SetForward(forward + (flat - forward) * blend);
}

void StepSpeedUp(engine::Engine& engine, const SpeedUp& rule, float& lastTick, float& speed) {
    const float clock = engine.time().Now();
    if (clock - lastTick <= rule.interval) return;
    lastTick = clock;
    speed += rule.amount;
    if (GameManager* run = GameManager::Instance(engine))
        run->UpdateModifier(speed - rule.originalSpeed);
}

}  // namespace game::lane_motion
