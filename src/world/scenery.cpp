#include "world/scenery.h"

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace game {

using engine::Vec3;

// ---- the scenery strip ------------------------------------------------------------------------

void GlacierSpawner::OnFirstFrame() {
    scrollSpeed = playerMotor ? -playerMotor->ForwardSpeed() : 0.0f;
    player_ = world().FindWithTag("Player");
}

void GlacierSpawner::OnPhysicsStep() {
    scrollSpeed = playerMotor ? -playerMotor->ForwardSpeed() : 0.0f;
    if (!IsScrolling) return;
    scrollLocation += engine().time().FixedStep() * scrollSpeed;
    const float heroZ = player_ ? player_->transform.Position().z : 0.0f;
    transform().SetPosition({0.0f, 0.0f, heroZ + scrollLocation});
    if (owner().ChildCount() == 0) return;
    engine::SceneObject* rearmost = owner().Child(0);
    if (rearmost->transform.Position().z < heroZ - DISTANCE_TO_RESPAWN) {
        rearmost->transform.localPosition.z += totalLength;
        rearmost->SetAsLastSibling();
    }
}

// ---- charging hazards -------------------------------------------------------------------------

void ChargerTrigger::OnCreate() {
    charging = false;
    if (chargingObject) anim = chargingObject->Get<engine::Animator>();
}

void ChargerTrigger::OnTriggerEntered(engine::Collider& other) {
    if (!other.owner().CompareTag("Player") || !chargingObject) return;
    if (anim) anim->SetTrigger(runningAnimation);
    newPosition = chargingObject->transform.Position() - Vec3{0.0f, 0.0f, 10.0f};
    charging = true;
    moved = true;
}

void ChargerTrigger::OnFrame() {
    if (!charging || !chargingObject) return;
    // The charge covers a share of the distance left, so it starts fast and eases in: 0.02 s at
    // speed 1 covers 0.2 of the first 10 units. The cap at 1 keeps a long frame from overshooting.
    const float t = std::min(engine().time().FrameTime() * speed, 1.0f);
    chargingObject->transform.SetPosition(
        engine::Lerp(chargingObject->transform.Position(), newPosition, t));
}

void ChargerCollider::OnTriggerEntered(engine::Collider& other) {
    if (!other.owner().CompareTag("Player") || !triggerScript) return;
    triggerScript->charging = false;
    if (triggerScript->anim) triggerScript->anim->SetBool("isRunning", false);
}

void ChargerReset::OnTriggerEntered(engine::Collider& other) {
    // The moved flag lets a charge be undone once; without it, a second entry would push the
    // hazard another 10 units.
    if (!other.owner().CompareTag("Player") || !triggerScript || !triggerScript->moved) return;
    triggerScript->charging = false;
    if (triggerScript->anim) triggerScript->anim->SetBool("isRunning", false);
    if (chargingObject) {
        resetPosition = chargingObject->transform.Position() + Vec3{0.0f, 0.0f, 10.0f};
        chargingObject->transform.SetPosition(resetPosition);
    }
    triggerScript->moved = false;
}

// ---- decorative movers ------------------------------------------------------------------------

void RotateScript::OnFirstFrame() {
    scale1 = transform().localScale;
    scale2 = {scale1.x + scaleSize, scale1.y + scaleSize, scale1.z};
}

void RotateScript::OnFrame() {
    rotationEuler.z += static_cast<float>(degreepersec) * engine().time().FrameTime();
    transform().SetRotation(engine::Quat::Euler(rotationEuler));
    if (scale)
        transform().localScale =
            engine::Lerp(scale1, scale2, engine::PingPong(engine().time().Now() * speed, 1.0f));
}

void SpinY::OnFrame() {
    transform().Rotate(transform().Up(), 90.0f * engine().time().FrameTime(), false);
}

void WaveMovement::OnFrame() {
    Vec3 p = transform().Position();
    p.x = 13.0f + engine::PingPong(engine().time().Now() + timeOffset, 1.5f);
    transform().SetPosition(p);
}

}  // namespace game
