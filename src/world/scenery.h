// What makes the world move besides the track: the scenery strip that recycles its tiles along
// the hero's path, charging hazards that run at the hero, and three decorative movers.
#pragma once

#include <string>

#include "platform/anim.h"
#include "platform/core.h"
#include "platform/physics.h"

namespace game {

// The hero as the scenery follows it: how fast it runs forward. The hero's motor
// (run/player_motor.h) is one; the world sees no more of it.
class ForwardRunner {
public:
    // Units per second along +z.
    virtual float ForwardSpeed() const = 0;

protected:
    ~ForwardRunner() = default;
};

// An endless strip of background tiles (its direct children) that leapfrog to the front.
class GlacierSpawner final : public engine::BehaviourOf<GlacierSpawner> {
public:
    static constexpr float DISTANCE_TO_RESPAWN = 10.0f;

    engine::Ref<ForwardRunner> playerMotor;
    float scrollSpeed = 0.0f;
    float totalLength = 0.0f;
    bool IsScrolling = false;
    float scrollLocation = 0.0f;

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(playerMotor, player_); }

private:
    engine::Ref<engine::SceneObject> player_;
};

// The trigger volume that sets a charging hazard off.
class ChargerTrigger final : public engine::BehaviourOf<ChargerTrigger> {
public:
    engine::Ref<engine::SceneObject> chargingObject;
    engine::Vec3 newPosition;
    const float speed = 1.0f;
    engine::Ref<engine::Animator> anim;
    bool charging = false;
    bool moved = false;
    std::string runningAnimation;

    void OnCreate() override;
    void OnFrame() override;
    void OnTriggerEntered(engine::Collider& other) override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(chargingObject, anim); }
};

// The charging object's own trigger volume: touching the hero stops the charge.
class ChargerCollider final : public engine::BehaviourOf<ChargerCollider> {
public:
    engine::Ref<ChargerTrigger> triggerScript;
    void OnTriggerEntered(engine::Collider& other) override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(triggerScript); }
    void RequireRefs(engine::RequiredRefs& need) override { need("triggerScript", triggerScript); }
};

// A second trigger volume that puts a moved hazard back for its next use.
class ChargerReset final : public engine::BehaviourOf<ChargerReset> {
public:
    engine::Ref<ChargerTrigger> triggerScript;
    engine::Ref<engine::SceneObject> chargingObject;
    engine::Vec3 resetPosition;
    void OnTriggerEntered(engine::Collider& other) override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(triggerScript, chargingObject); }
    void RequireRefs(engine::RequiredRefs& need) override {
        need("triggerScript", triggerScript);
        need("chargingObject", chargingObject);
    }
};

// Turns about the forward axis and, optionally, pulses its scale.
class RotateScript final : public engine::BehaviourOf<RotateScript> {
public:
    int degreepersec = 0;
    engine::Vec3 rotationEuler;
    bool scale = false;
    float scaleSize = 0.0f;
    float speed = 1.0f;
    engine::Vec3 scale1;
    engine::Vec3 scale2;

    void OnFirstFrame() override;
    void OnFrame() override;
};

// Spins about its own up axis at 90 degrees per second.
class SpinY final : public engine::BehaviourOf<SpinY> {
public:
    void OnFrame() override;
};

// Swings between x = 13 and x = 14.5 and back every three seconds.
class WaveMovement final : public engine::BehaviourOf<WaveMovement> {
public:
    float timeOffset = 0.0f;
    void OnFrame() override;
};

}  // namespace game
