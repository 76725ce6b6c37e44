// Physics for a game that moves everything itself: colliders, trigger volumes, ray casts, bounds
// and the capsule mover. There are no rigid bodies, forces or gravity here; the hero's motor
// computes its own motion and the capsule mover makes that motion respect the world.
//
// Colliders are behaviours. A collider takes part while it is live (created, enabled, on an
// object active in the hierarchy) and follows its scene object's world placement: position,
// rotation and lossy scale. Placements are read once after every physics step (Sync), when a
// collider joins, and for a capsule mover at each Move; only colliders whose placement or shape
// changed cost more than a compare. Queries in between (ray casts, Move) see the world as of
// that sync. Code that moves a collider and queries it before the next step calls Sync() first.
//
// Trigger volumes (isTrigger) never block anything. After each physics step the physics world
// reports every pair that began to overlap since the previous step: one side a trigger volume,
// the other any collider, and at least one side moving (a capsule mover, or a collider flagged
// isMoving because code moves its object, such as a charging hazard). Both objects hear of it:
// the behaviours of each get OnTriggerEntered with the other collider. An overlap that lasts is
// reported once; it is reported again only after it ended and began anew. A collider that is
// disabled or deactivated and comes back counts as new, so a trigger re-activated while the hero
// stands in it reports a fresh entry. A capsule mover also enters the trigger volumes its sweeps
// pass through during a step, so a fast hero cannot skip a coin. Colliders on the same scene
// object never trigger each other.
//
// Ray casts ignore a collider that contains the ray's start: a ray cast from inside the hero's
// own capsule (the ground test) sees the ground, not the hero. They skip trigger volumes unless
// asked, and skip the layer kIgnoreRaycastLayer with the default layer mask. They are exact:
// Bullet's broadphase finds the candidates, the boxes, capsules and hulls are met analytically.
//
// Boxes keep sharp edges, and a box much larger than the capsule (a long floor) is cut down to
// the part near the capsule before Bullet's distance algorithm sees it, which otherwise loses
// precision between shapes of very different sizes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core.h"
#include "platform/math.h"

namespace engine {

class CapsuleMover;
class PhysicsWorld;
struct PhysicsBody;

// Layers are the scene object's `layer`, 0 to 31; a mask has one bit per layer.
using LayerMask = std::uint32_t;
inline constexpr int kIgnoreRaycastLayer = 2;
constexpr LayerMask LayerBit(int layer) {
    return (layer >= 0 && layer < 32) ? (LayerMask{1} << layer) : LayerMask{0};
}
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~LayerBit(kIgnoreRaycastLayer);

// An axis-aligned box in world coordinates.
struct BoundingBox {
    Vec3 min;
    Vec3 max;

    Vec3 Centre() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    bool Intersects(const BoundingBox& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

// Common base of every collider. Do not derive from it directly; use the classes below.
class Collider : public Behaviour {
public:
    // A trigger volume reports entries and blocks nothing.
    bool isTrigger = false;
    // Set on colliders whose object code moves (a charging hazard): they take part in trigger
    // detection like a capsule mover does. Colliders that stay put need not be flagged.
    bool isMoving = false;

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    // The collider's world-space box, from its object's placement as it is now.
    virtual BoundingBox Bounds() const = 0;
    // Registered with the physics world: live, so ray casts, sweeps and triggers see it.
    bool TakesPart() const;

    const std::string& tag() const { return owner().tag; }
    bool CompareTag(std::string_view t) const { return owner().CompareTag(t); }

    void OnEnable() final;
    void OnDisable() final;

    // What the physics world needs to build the collider's shape, in the object's local space.
    struct ShapeDefinition {
        enum class Kind { kBox, kCapsule, kConvex } kind = Kind::kBox;
        Vec3 centre;
        Vec3 size;                                  // box
        float radius = 0.0f;                        // capsule
        float height = 0.0f;                        // capsule, end to end
        const std::vector<Vec3>* points = nullptr;  // convex
        bool upright = false;  // the capsule stays along world y whatever the rotation (movers)
        float inflate = 0.0f;  // extra radius when testing trigger overlaps (a mover's skin)
    };
    virtual ShapeDefinition Shape() const = 0;

protected:
    PhysicsWorld* physics() const { return physics_; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<PhysicsBody> body_;  // kept across disable/enable so pooled pieces reuse it
};

// Colliders derive from ColliderOf<Self> so that template copies use the class's copy constructor.
template <class Derived>
class ColliderOf : public Collider {
public:
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned Passes() const override { return PassesOf<Derived>(*this); }
};

// A box: `size` is the full edge length on each local axis, around `centre`.
class BoxCollider final : public ColliderOf<BoxCollider> {
public:
    Vec3 centre;
    Vec3 size = Vec3::One();

    BoundingBox Bounds() const override;
    ShapeDefinition Shape() const override;
};

// A capsule along the object's local y axis; `height` is end to end (at least 2 x radius counts).
class CapsuleCollider final : public ColliderOf<CapsuleCollider> {
public:
    Vec3 centre;
    float radius = 0.5f;
    float height = 2.0f;

    BoundingBox Bounds() const override;
    ShapeDefinition Shape() const override;
};

// The convex hull of `points` in the object's local space, e.g. the six corners of a ramp's wedge.
class ConvexCollider final : public ColliderOf<ConvexCollider> {
public:
    std::vector<Vec3> points;

    BoundingBox Bounds() const override;
    ShapeDefinition Shape() const override;
};

// What the capsule mover ran into during one Move. Pointers are valid during the callback; keep a
// Ref<Collider> to hold on to the collider longer.
struct MoverHit {
    Collider* collider = nullptr;
    CapsuleMover* mover = nullptr;
    Vec3 point;          // on the surface of the hit collider
    Vec3 normal;         // surface normal there, facing the mover
    Vec3 moveDirection;  // unit direction of the displacement asked of Move
    float moveLength = 0.0f;

    SceneObject& object() const { return collider->owner(); }
};

// The hero's body: an upright capsule moved by Move, which slides it along what it meets, keeps
// a skin's gap, climbs steps up to `stepHeight` and slopes up to `slopeLimit`, and reports every
// collider it ran into to the behaviours of its object (OnMoverHit, each collider once per Move).
// The capsule ignores the object's rotation and stays upright; the capsule is `height` end to end
// around `centre` (object space, scaled), with `radius` (limited to half the height, so a capsule
// shrunk for a slide becomes a small sphere instead of poking through the floor). A mover is
// always solid and always counts as moving for trigger volumes; leave isTrigger false.
class CapsuleMover final : public ColliderOf<CapsuleMover> {
public:
    // The default places the capsule's bottom at the object's origin: the hero's feet.
    float height = 2.0f;
    float radius = 0.5f;
    Vec3 centre{0.0f, 1.0f, 0.0f};
    // The gap kept between the capsule and what it touches; contacts within it count as touching.
    float skinWidth = 0.02f;
    // Highest ledge climbed without a jump; only taken while grounded.
    float stepHeight = 0.3f;
    // Steepest walkable surface in degrees; anything steeper acts as a wall.
    float slopeLimit = 45.0f;

    // Moves the object by `displacement` (world units), as far as the world lets it. Returns the
    // displacement actually made. Does nothing while the mover does not take part.
    Vec3 Move(Vec3 displacement);

    // The last Move's actual displacement divided by the step it ran in (the fixed step inside a
    // physics step, the frame time in a frame step).
    Vec3 velocity() const { return velocity_; }
    // The last Move ended touching walkable ground.
    bool isGrounded() const { return grounded_; }

    BoundingBox Bounds() const override;
    ShapeDefinition Shape() const override;

private:
    friend class PhysicsWorld;
    Vec3 velocity_;
    bool grounded_ = false;
};

// Where a ray met a collider.
struct RayHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
};

// The engine module holding the collision world, made with the engine (Install). Its hook runs
// after the behaviours' physics step.
class PhysicsWorld {
public:
    // Makes the module and hooks it into the frame (once; later calls return it).
    static PhysicsWorld& Install(Engine& engine);
    // The engine's physics world (Engine::module); an engine without one is a wiring fault.
    static PhysicsWorld& Of(Engine& engine);

    // Hooks itself into the engine's frame, so it must live as long as the engine: make it with
    // Install(), which keeps it as an engine module.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The nearest collider along the ray within `maxDistance`, on a layer in `layers`. Trigger
    // volumes count only with `hitTriggers`; a collider containing `origin` never counts.
    bool RayCast(Vec3 origin, Vec3 direction, float maxDistance, RayHit* hit = nullptr,
                 LayerMask layers = kDefaultRaycastLayers, bool hitTriggers = false);

    // Brings every collider's placement and shape up to date. The frame does this after each
    // physics step; queries do not.
    void Sync();
    // The frame hook: Sync, then report the trigger entries of this step.
    void AfterPhysicsStep();

    int ColliderCount() const;
    // How many colliders the last Sync had to update (placement or shape changed).
    int LastSyncUpdates() const;

private:
    friend class Collider;
    friend class CapsuleMover;
    struct Impl;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    Vec3 MoveCapsule(CapsuleMover& mover, Vec3 displacement);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
