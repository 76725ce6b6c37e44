// TrialPlayer: a simpler runner with the motor's movement rules but no animation, no sound and no
// latching. It works in the frame step, reads the touch input directly, and runs only where a
// control of the scene calls StartRunning().
#pragma once

#include "platform/core.h"
#include "platform/physics.h"


namespace game {

class TrialPlayer final : public engine::BehaviourOf<TrialPlayer> {
public:
    static constexpr float LANE_DISTANCE = 2.5f;
    static constexpr float TURN_SPEED = 0.05f;

    bool isRunning = false;
    engine::Ref<engine::CapsuleMover> controller;
    float jumpForce = 5.0f;
    float gravity = 12.0f;
    float verticalVelocity = 0.0f;
    float originalSpeed = 7.0f;
    float speed = 7.0f;
    float speedIncreaseLastTick = 0.0f;
    float speedIncreaseTime = 2.5f;
    float speedIncreaseAmount = 0.1f;
    int desiredLane = 1;

    void StartRunning() { isRunning = true; }

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnMoverHit(const engine::MoverHit& hit) override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(controller); }
};

}  // namespace game
