// TrialPlayer: a simpler runner with the motor's movement rules but no animation, no sound and no
// latching. It works in the frame step, reads the touch input directly, and runs only where a
// control of the scene calls StartRunning().
#pragma once

#include "platform/core.h"
#include "platform/physics.h"
#include "shared/hero_figures.h"

namespace game {

class TrialPlayer final : public engine::BehaviourOf<TrialPlayer> {
public:
    static constexpr float LANE_DISTANCE = HeroFigures::LANE_DISTANCE;
    static constexpr float TURN_SPEED = HeroFigures::TURN_SPEED;

    bool isRunning = false;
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

    void StartRunning() { isRunning = true; }

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnMoverHit(const engine::MoverHit& hit) override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(controller); }
};

}  // namespace game
