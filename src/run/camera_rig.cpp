#include "run/camera_rig.h"

#include "platform/engine.h"

namespace game {

using engine::Lerp;
using engine::Vec3;

void CameraMotor::OnPhysicsStep() {
    if (!IsMoving || !lookAt) return;
    const float step = engine().time().FrameTime();  // the fixed step inside a physics step
    const Vec3 target = lookAt->transform.Position() + offset;
    const Vec3 current = transform().Position();
    // Sideways four times as fast as height and depth: lane changes are followed closely while
    // the camera trails the forward run.
    const Vec3 next{Lerp(current.x, target.x, 4.0f * step), Lerp(current.y, target.y, step),
                    Lerp(current.z, target.z, step)};
    transform().SetPosition(next);
    transform().SetRotation(
        engine::Nlerp(transform().Rotation(), engine::Quat::Euler(rotation), 0.1f));
}

void FollowPlayer::OnFirstFrame() {
    player_ = world().FindWithTag("Player");
}

void FollowPlayer::OnFrame() {
    if (!player_) return;
    const Vec3 own = transform().Position();
    transform().SetPosition({0.0f, own.y, player_->transform.Position().z});
}

}  // namespace game
