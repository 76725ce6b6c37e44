#include "run/trial_player.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "run/game_manager.h"
#include "run/lane_motion.h"
#include "run/mobile_input.h"

namespace game {

using engine::Vec3;

void TrialPlayer::OnFirstFrame() {
    speed = originalSpeed;
    controller = owner().Get<engine::CapsuleMover>();
}

void TrialPlayer::OnFrame() {
    if (!isRunning || !controller) return;
    const float dt = engine().time().FrameTime();
    const MobileInput* input = MobileInput::Instance(engine());

    lane_motion::StepSpeedUp(engine(), {speedIncreaseTime, speedIncreaseAmount, originalSpeed},
                             speedIncreaseLastTick, speed);

    if (input && input->SwipeLeft()) desiredLane = engine::Clamp(desiredLane - 1, 0, 2);
    if (input && input->SwipeRight()) desiredLane = engine::Clamp(desiredLane + 1, 0, 2);

    const float lateral = lane_motion::LateralSpeed(transform().Position(), desiredLane, speed);

    if (lane_motion::GroundTest(engine(), controller.get())) {
        verticalVelocity = -0.1f;
        if (input && input->SwipeUp()) {
            verticalVelocity = jumpForce;
        } else if (input && input->SwipeDown()) {
            controller->height /= 2.0f;
            controller->centre.y /= 2.0f;
            CallAfter(kHero.slideSeconds, [this] {
                if (!controller) return;
                controller->height *= 2.0f;
                controller->centre.y *= 2.0f;
            });
        }
    } else {
        verticalVelocity -= gravity * dt;
        if (input && input->SwipeDown()) verticalVelocity = -jumpForce;
    }

    controller->Move(Vec3{lateral, verticalVelocity, speed} * dt);
    if (!isRunning) return;
    lane_motion::TurnToVelocity(transform(), controller->velocity(), TURN_SPEED);
}

void TrialPlayer::OnMoverHit(const engine::MoverHit& hit) {
    if (!isRunning || !hit.collider || !hit.collider->owner().CompareTag("Obstacle")) return;
    isRunning = false;
    if (GameManager::Instance(engine())) GameManager::Instance(engine())->OnDeath();
}

}  // namespace game
