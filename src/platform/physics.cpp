#include "platform/physics.h"

#include "platform/physics_internal.h"

namespace engine {

// ---- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
    if (PhysicsWorld* existing = engine.module<PhysicsWorld>()) return *existing;
    return engine.SetModule(std::make_unique<PhysicsWorld>(engine));
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    return engine.require<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    // The module lives as long as the engine, so the hook may keep a reference to it.
    engine_.AddHook(FrameHook::kPhysicsStep, [this] { AfterPhysicsStep(); });
}

PhysicsWorld::~PhysicsWorld() {
    // The bodies belong to their colliders, which may outlive the world. Clearing physics_ keeps a
    // later OnDisable or ~Collider from calling into a destroyed world.
    for (PhysicsBody* body : impl_->bodies) {
        impl_->world.removeCollisionObject(&body->object);
        body->index = -1;
        body->collider->physics_ = nullptr;
    }
    impl_->bodies.clear();
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::LastSyncUpdates() const {
    return impl_->lastSyncUpdates;
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.physics_) return;
    if (!collider.body_) collider.body_ = std::make_unique<PhysicsBody>();
    PhysicsBody& body = *collider.body_;
    body.collider = &collider;
    body.id = impl_->nextId++;
    body.isMover = dynamic_cast<CapsuleMover*>(&collider) != nullptr;
    body.placed = false;
    body.passed.clear();
    if (body.isMover) body.passed.reserve(Impl::kHitsReserved);
    // The body needs its shape and transform before Bullet takes the object in. False skips the
    // broadphase update, since the object is not in the world yet.
    impl_->SyncBody(body, false);
    impl_->world.addCollisionObject(&body.object);
    body.index = static_cast<int>(impl_->bodies.size());
    impl_->bodies.push_back(&body);
    collider.physics_ = this;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.physics_ != this || !collider.body_) return;
    PhysicsBody& body = *collider.body_;
    impl_->world.removeCollisionObject(&body.object);
    auto& bodies = impl_->bodies;
    const int i = body.index;
    if (i >= 0 && i < static_cast<int>(bodies.size()) && bodies[i] == &body) {
        // The last body fills the gap, so removal takes constant time but changes the order:
        // removing A from A, B, C leaves C, B. When the body is itself the last, this writes its
        // own index back, which is why the index becomes -1 only afterwards.
        bodies[i] = bodies.back();
        bodies[i]->index = i;
        bodies.pop_back();
    }
    body.index = -1;
    body.passed.clear();
    collider.physics_ = nullptr;
}

void PhysicsWorld::Sync() {
    // Looking at a body waits mostly on memory: its collider, the collider's class and the objects
    // it hangs from lie all over the heap. The bodies a few places ahead are asked for while this
    // one is looked at (their kept chain says which objects, without walking to them).
    constexpr size_t kAhead = 4;
    const std::vector<PhysicsBody*>& bodies = impl_->bodies;
    const size_t count = bodies.size();
    int updates = 0;
    for (size_t i = 0; i < count; ++i) {
        // Body 8 is prefetched at i = 0, its chain at i = 4, and it is looked at when i = 8.
        if (i + 2 * kAhead < count) bodies[i + 2 * kAhead]->Prefetch();
        if (i + kAhead < count) bodies[i + kAhead]->PrefetchChain();
        if (impl_->SyncBody(*bodies[i], true)) ++updates;
    }
    impl_->lastSyncUpdates = updates;
}

// ---- colliders ----------------------------------------------------------------------------------

Collider::Collider() = default;
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger(other.isTrigger), isMoving(other.isMoving) {}
// The derived part is already gone here, so Unregister must not call Shape or Bounds; it needs
// only body_, which is still alive.
Collider::~Collider() {
    if (physics_) physics_->Unregister(*this);
}

bool Collider::TakesPart() const {
    return physics_ != nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Of(engine()).Register(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

Collider::ShapeDefinition BoxCollider::Shape() const {
    ShapeDefinition d;
    d.kind = ShapeDefinition::Kind::kBox;
    d.centre = centre;
    d.size = size;
    return d;
}

BoundingBox BoxCollider::Bounds() const {
    const Placement p = PlaceInWorld(owner(), centre);
    // The half edges are turned into world space one by one and their absolute values added. A 2 x
    // 2 x 2 box turned 45 degrees about y gets extents of about (1.41, 1, 1.41).
    const Vec3 h = Abs(Scale(size, p.scale)) * 0.5f;
    const Vec3 ax = Abs(p.rotation.Rotate({h.x, 0, 0}));
    const Vec3 ay = Abs(p.rotation.Rotate({0, h.y, 0}));
    const Vec3 az = Abs(p.rotation.Rotate({0, 0, h.z}));
    return BoxAround(p.point, ax + ay + az);
}

Collider::ShapeDefinition CapsuleCollider::Shape() const {
    ShapeDefinition d;
    d.kind = ShapeDefinition::Kind::kCapsule;
    d.centre = centre;
    d.radius = radius;
    d.height = height;
    return d;
}

BoundingBox CapsuleCollider::Bounds() const {
    const Placement p = PlaceInWorld(owner(), centre);
    const CapsuleSize c = SizeCapsule(radius, height, p.scale);
    const Vec3 axis = Abs(p.rotation.Rotate({0, c.segment * 0.5f, 0}));
    return BoxAround(p.point, axis + Vec3{c.radius, c.radius, c.radius});
}

Collider::ShapeDefinition ConvexCollider::Shape() const {
    ShapeDefinition d;
    d.kind = ShapeDefinition::Kind::kConvex;
    // Borrowed from the collider, not copied; BuildShape takes its own copy to compare against
    // later.
    d.points = &points;
    return d;
}

BoundingBox ConvexCollider::Bounds() const {
    return BoundsOfPoints(points, PlaceInWorld(owner(), Vec3::Zero()));
}

Collider::ShapeDefinition CapsuleMover::Shape() const {
    ShapeDefinition d;
    d.kind = ShapeDefinition::Kind::kCapsule;
    d.centre = centre;
    d.radius = radius;
    d.height = height;
    d.upright = true;
    d.inflate = std::max(0.0f, skinWidth);
    return d;
}

BoundingBox CapsuleMover::Bounds() const {
    const Placement p = PlaceUpright(owner(), centre);
    const CapsuleSize c = SizeCapsule(radius, height, p.scale);
    return BoxAround(p.point, {c.radius, c.segment * 0.5f + c.radius, c.radius});
}

}  // namespace engine
