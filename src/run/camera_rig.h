// The camera rig: CameraMotor glides the level camera after a point above and behind the hero
// while the run is on; FollowPlayer keeps an object level with the hero along the track.
#pragma once

#include "platform/core.h"

namespace game {

class CameraMotor final : public engine::BehaviourOf<CameraMotor> {
public:
    engine::Ref<engine::SceneObject> lookAt;   // the hero
    engine::Vec3 offset{0.0f, 5.0f, -10.0f};   // 5 up, 10 behind
    engine::Vec3 rotation{35.0f, 0.0f, 0.0f};  // degrees: pitched 35 down
    bool IsMoving = false;

    void OnPhysicsStep() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(lookAt); }
};

class FollowPlayer final : public engine::BehaviourOf<FollowPlayer> {
public:
    void OnFirstFrame() override;
    void OnFrame() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(player_); }

private:
    engine::Ref<engine::SceneObject> player_;
};

}  // namespace game
