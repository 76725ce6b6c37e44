#include "platform/step_blend.h"

#include <algorithm>
#include <memory>

#include "platform/engine.h"

namespace engine {

StepBlends& StepBlends::Of(Engine& engine) {
    return engine.require<StepBlends>();
}

StepBlends& StepBlends::Install(Engine& engine) {
    if (StepBlends* blends = engine.module<StepBlends>()) return *blends;
    StepBlends& made = engine.SetModule(std::make_unique<StepBlends>());
    // After every behaviour has taken its physics step, so the recorded placement is the step's.
    engine.AddHook(FrameHook::kPhysicsStep, [&made] { made.RecordAll(); });
    return made;
}

const StepBlend* StepBlends::For(const SceneObject& object) const {
    // Few objects blend (hero, camera, scenery strip): a short list beats a map.
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (const StepBlend* b : live_)
            if (&b->owner() == o) return b;
    return nullptr;
}

void StepBlends::RecordAll() {
    for (StepBlend* b : live_) b->Record();
}

void StepBlend::OnEnable() {
    Snap();
    auto& live = StepBlends::Of(engine()).live_;
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void StepBlend::OnDisable() {
    if (StepBlends* blends = engine().module<StepBlends>()) std::erase(blends->live_, this);
}

void StepBlend::Snap() {
    lastPosition_ = previousPosition_ = transform().Position();
    lastRotation_ = previousRotation_ = transform().Rotation();
    recorded_ = true;
}

void StepBlend::Record() {
    if (!recorded_) return Snap();
    previousPosition_ = lastPosition_;
    previousRotation_ = lastRotation_;
    lastPosition_ = transform().Position();
    lastRotation_ = transform().Rotation();
}

Vec3 StepBlend::DrawnPosition() const {
    const float t = engine().time().StepFraction();
    // Back from the real placement by the part of the last step not yet due.
    return transform().Position() - (lastPosition_ - previousPosition_) * (1.0f - t);
}

Quat StepBlend::RotationCorrection() const {
    const float t = engine().time().StepFraction();
    return Nlerp(previousRotation_, lastRotation_, t) * lastRotation_.Conjugate();
}

Quat StepBlend::DrawnRotation() const {
    return RotationCorrection() * transform().Rotation();
}

}  // namespace engine
