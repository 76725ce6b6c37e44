// Drawing between physics steps. Objects that move in the fixed physics steps would be drawn at
// the placement of the last step only, so on a screen whose frames do not line up with the
// 0.02 s step the picture stands still in some frames and leaps in others. A StepBlend remembers
// its object's placement after each of the last two steps and offers the placement to draw:
// blended between the two by the share of a step the accumulator holds (the fixed-step loop's
// interpolation). Only drawing reads it; physics and game rules keep reading the real placement.
//
// The blend is an offset from the real placement, so a move made outside the physics steps (a
// scene builder placing the hero, a follower in a frame step) shows at once. A jump that must not
// be drawn as a glide (an object put back at the start) calls Snap.
#pragma once

#include "platform/core.h"

namespace engine {

class StepBlend : public BehaviourOf<StepBlend> {
public:
    Vec3 DrawnPosition() const;
    Quat DrawnRotation() const;
    // What to apply to a world placement under this object to draw it: drawn = correction * real.
    Vec3 PositionCorrection() const { return DrawnPosition() - transform().Position(); }
    Quat RotationCorrection() const;
    // Forget the last step: draw the object where it is now, with no glide from where it was.
    void Snap();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class StepBlends;
    void Record();

    Vec3 previousPosition_, lastPosition_;
    Quat previousRotation_, lastRotation_;
    bool recorded_ = false;
};

// The live blends of a world: an engine module of the game's make-up.
class StepBlends {
public:
    // Makes the module and hooks it into the frame (once; later calls return it).
    static StepBlends& Install(Engine& engine);
    // The engine's blends (Engine::module); an engine without them is a wiring fault.
    static StepBlends& Of(Engine& engine);
    // The StepBlend of `object` or of its nearest ancestor that has one, or null.
    const StepBlend* For(const SceneObject& object) const;
    bool Empty() const { return live_.empty(); }

private:
    friend class StepBlend;
    void RecordAll();
    std::vector<StepBlend*> live_;
};

}  // namespace engine
