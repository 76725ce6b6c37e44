// PlayerMotor moves the hero: forward at a speed that grows with time, between three lanes, with
// jumps, slides, fast falls and gravity. Swipes are latched every frame and acted on in the
// physics step, so none is lost whether a frame holds no physics step or several.
#pragma once

#include "platform/anim.h"
#include "platform/core.h"
#include "platform/physics.h"
#include "shared/hero_figures.h"
#include "world/scenery.h"

namespace game {

class PlayerMotor final : public engine::BehaviourOf<PlayerMotor>, public ForwardRunner {
public:
    static constexpr float LANE_DISTANCE = HeroFigures::LANE_DISTANCE;
    static constexpr float TURN_SPEED = HeroFigures::TURN_SPEED;

    bool isRunning = false;
    bool swipeLeft = false, swipeRight = false, swipeUp = false, swipeDown = false;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::CapsuleMover> controller;
    float jumpForce = kHero.jumpForce;
    float gravity = kHero.gravity;
    float verticalVelocity = 0.0f;
    float originalSpeed = kHero.startSpeed;
    float speed = kHero.startSpeed;
    float speedIncreaseLastTick = 0.0f;
    float speedIncreaseTime = kHero.speedIncreaseTime;
    float speedIncreaseAmount = kHero.speedIncreaseAmount;
    int desiredLane = 1;

    float ForwardSpeed() const override { return speed; }

    void StartRunning();
    void Dance();
    // The ground test: a short ray down from just above the capsule's bottom.
    bool IsGrounded() const;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnMoverHit(const engine::MoverHit& hit) override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(anim, controller); }

private:
    void StartSlide();
    void EndSlide();
};

}  // namespace game
