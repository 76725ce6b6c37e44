#include "run/player_motor.h"

#include <cmath>

#include "audio/sound_manager.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "run/game_manager.h"
#include "run/lane_motion.h"
#include "run/mobile_input.h"

namespace game {

using engine::Vec3;

void PlayerMotor::OnFirstFrame() {
    speed = originalSpeed;
    controller = owner().Get<engine::CapsuleMover>();
    anim = owner().Get<engine::Animator>();
}

void PlayerMotor::StartRunning() {
    isRunning = true;
    if (anim) anim->SetTrigger("StartRunning");
}

void PlayerMotor::Dance() {
    if (anim) anim->SetTrigger("Dancing");
}

void PlayerMotor::OnFrame() {
    const MobileInput* input = MobileInput::Instance(engine());
    if (!input) return;
    if (input->SwipeLeft()) swipeLeft = true;
    if (input->SwipeRight()) swipeRight = true;
    if (input->SwipeUp()) swipeUp = true;
    if (input->SwipeDown()) swipeDown = true;
}

bool PlayerMotor::IsGrounded() const {
    return lane_motion::GroundTest(engine(), controller.get());
}

void PlayerMotor::OnPhysicsStep() {
    if (!isRunning || !controller) return;
    const float step = engine().time().FixedStep();

    // Speed increase, on the game clock since the application started.
    lane_motion::StepSpeedUp(engine(), {speedIncreaseTime, speedIncreaseAmount, originalSpeed},
                             speedIncreaseLastTick, speed);

    // Lane change: left before right.
    if (swipeLeft) {
        desiredLane = engine::Clamp(desiredLane - 1, 0, 2);
        swipeLeft = false;
    }
    if (swipeRight) {
        desiredLane = engine::Clamp(desiredLane + 1, 0, 2);
        swipeRight = false;
    }

    const float lateral = lane_motion::LateralSpeed(transform().Position(), desiredLane, speed);

    const bool grounded = IsGrounded();
    if (anim) anim->SetBool("Grounded", grounded);
    if (grounded) {
        verticalVelocity = -0.1f;
        if (swipeUp) {
            if (anim) anim->SetTrigger("Jump");
            verticalVelocity = jumpForce;
            if (VornSoundManager* sound = VornSoundManager::instance(engine())) sound->JumpSound();
            swipeUp = false;
        } else if (swipeDown) {
            StartSlide();
            CallAfter(kHero.slideSeconds, [this] { EndSlide(); });
            if (VornSoundManager* sound = VornSoundManager::instance(engine())) sound->SlideSound();
            swipeDown = false;
        }
    } else {
        verticalVelocity -= gravity * step;
        if (swipeDown) {
            swipeDown = false;
            verticalVelocity = -jumpForce;
        }
    }

    controller->Move(Vec3{lateral, verticalVelocity, speed} * step);
    if (!isRunning) return;  // crashed during the move

    lane_motion::TurnToVelocity(transform(), controller->velocity(), TURN_SPEED);
}

void PlayerMotor::StartSlide() {
    if (anim) anim->SetBool("Sliding", true);
    // Height and centre shrink by the same divisor, which keeps the feet in place when the centre
    // is at half height: 2.0 and 1.0 divided by 2 give 1.0 and 0.5, with the bottom at 0 both
    // times.
    controller->height /= kHero.slideDivisor;
    controller->centre.y /= kHero.slideDivisor;
}

void PlayerMotor::EndSlide() {
    if (anim) anim->SetBool("Sliding", false);
    if (!controller) return;
    controller->height *= kHero.slideDivisor;
    controller->centre.y *= kHero.slideDivisor;
}

void PlayerMotor::OnMoverHit(const engine::MoverHit& hit) {
    // The isRunning check also makes a crash count once when a move touches several obstacles.
    if (!isRunning || !hit.collider || !hit.collider->owner().CompareTag("Obstacle")) return;
    if (anim) anim->SetTrigger("Death");
    isRunning = false;
    if (GameManager::Instance(engine())) GameManager::Instance(engine())->OnDeath();
}

}  // namespace game
