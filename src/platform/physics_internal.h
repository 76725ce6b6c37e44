// The physics module's inside, shared by its source files and by nothing else: the body behind
// a collider, the world's state, and the small helpers they all use. Behaviours see physics.h.
//
//   physics.cpp           the world: creation, registration, Sync, the colliders' shapes
//   physics_bodies.cpp    building a body's Bullet shape and keeping its placement current
//   physics_raycast.cpp   ray casts, met exactly against boxes, capsules and hulls
//   physics_triggers.cpp  trigger entries after each step, and calling behaviours safely
//   physics_mover.cpp     the capsule mover's swept collide-and-slide
#pragma once

#include <btBulletCollisionCommon.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btGeometryUtil.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/world_loop.h"

namespace engine {

// Helpers of the physics sources; kept out of the engine namespace proper.
namespace physics_detail {

// Slides per pass of a Move: enough for a floor, a wall and the crease between two walls.
inline constexpr int kMaxSlides = 4;
// Motions shorter than this are not worth a sweep.
inline constexpr float kMinMove = 1e-5f;
// Progress along the asked direction that counts as "more" when a step is tried.
inline constexpr float kProgressSlack = 1e-4f;
// A sweep that meets a surface this nearly along it (cosine) slides on instead of stopping.
inline constexpr float kGrazing = 1e-4f;
// A capsule mover that starts a move this far inside a solid collider has been hit by it.
inline constexpr float kOverlapDepth = 0.01f;
// A surface must face up at least this much to be ground, whatever the slope limit.
inline constexpr float kMinGroundNormalY = 1e-3f;
// Rays and containment: a point closer than this to the surface is not inside.
inline constexpr float kInsideTolerance = 1e-5f;
inline constexpr float kMinHalfExtent = 1e-4f;
// Room around a query's region when large boxes are cut down to it.
inline constexpr float kRegionPad = 0.25f;
inline constexpr float kMaxRayDistance = 1e6f;

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

inline bool Same(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool Same(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Bitwise equality: the cheapest "has it changed" test (-0 against 0 merely costs an update).
template <class T>
inline bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
inline Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
inline bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A point of an object's space in the world, with the object's world rotation and lossy scale,
// from one walk up the hierarchy (the same arithmetic as Transform::TransformPoint).
struct Placement {
    Vec3 point;
    Quat rotation;
    Vec3 scale = Vec3::One();
};

inline Placement PlaceInWorld(const SceneObject& object, Vec3 local) {
    Placement p{local, Quat::Identity(), Vec3::One()};
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const Transform& t = o->transform;
        p.point = t.localPosition + t.localRotation.Rotate(Scale(t.localScale, p.point));
        p.rotation = t.localRotation * p.rotation;
        p.scale = Scale(t.localScale, p.scale);
    }
    return p;
}

// Upright shapes (the capsule mover) do not turn with their object: the centre is offset from
// the object's position by the scaled centre alone.
inline Placement PlaceUpright(const SceneObject& object, Vec3 centre) {
    Placement p = PlaceInWorld(object, Vec3::Zero());
    p.point += Scale(p.scale, centre);
    p.rotation = Quat::Identity();
    return p;
}

// A capsule's radius and straight part after scaling; a capsule shorter than its width becomes
// a sphere of half its height.
struct CapsuleSize {
    float radius;
    float segment;  // length of the straight part between the two half spheres
};

inline CapsuleSize SizeCapsule(float radius, float height, Vec3 scale) {
    const Vec3 s = Abs(scale);
    const float h = std::max(0.0f, height * s.y);
    float r = std::max(0.0f, radius * std::max(s.x, s.z));
    r = std::max(kMinHalfExtent, std::min(r, h * 0.5f));
    return {r, std::max(0.0f, h - 2.0f * r)};
}

inline BoundingBox BoxAround(Vec3 centre, Vec3 extents) {
    return {centre - extents, centre + extents};
}

// The shape is built from the lossy scale, so the bounds are too.
inline BoundingBox BoundsOfPoints(const std::vector<Vec3>& points, const Placement& place) {
    if (points.empty()) return {place.point, place.point};
    BoundingBox b{Vec3{1e30f, 1e30f, 1e30f}, Vec3{-1e30f, -1e30f, -1e30f}};
    for (const Vec3& p : points) {
        const Vec3 w = place.point + place.rotation.Rotate(Scale(place.scale, p));
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
    return b;
}

}  // namespace physics_detail

// Only the physics sources include this header.
using namespace physics_detail;

// ---- the body behind a collider -------------------------------------------------------------

struct PhysicsBody {
    // Read by every Sync, so kept together at the front.
    Collider* collider = nullptr;
    Collider::ShapeDefinition::Kind kind = Collider::ShapeDefinition::Kind::kBox;
    bool placed = false;
    bool isMover = false;
    // What the shape was built from, to notice changes.
    Vec3 builtSize;
    Vec3 builtCentre;
    float builtRadius = -1.0f;
    float builtHeight = -1.0f;
    float inflate = 0.0f;
    // The local placements of the object and its ancestors that the collision object's
    // placement came from: comparing them is much cheaper than working the placement out anew.
    // Deeper hierarchies than this are worked out at every Sync.
    // Level pieces hang four to six deep (segment, group, piece, collider).
    static constexpr int kChainLinks = 6;
    // A transform's local position, rotation and scale lie together at its start: one compare
    // of those bytes tells whether the link changed.
    static constexpr size_t kPlacementBytes = sizeof(Vec3) + sizeof(Quat) + sizeof(Vec3);
    // (Transform mixes public and private members, so offsetof is only conditionally
    // supported; GCC and Clang support it.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(Transform, localRotation) ==
                          offsetof(Transform, localPosition) + sizeof(Vec3) &&
                      offsetof(Transform, localScale) ==
                          offsetof(Transform, localRotation) + sizeof(Quat),
                  "the placement compare reads a transform's three fields as one");
#pragma GCC diagnostic pop
    struct Link {
        const SceneObject* object;
        unsigned char placement[kPlacementBytes];
    };
    int chainLength = -1;  // -1: too deep to keep
    Link chain[kChainLinks];

    std::uint64_t id = 0;  // new for every registration: a re-enabled collider is a new partner
    int index = -1;        // in PhysicsWorld::Impl::bodies
    Vec3 builtScale;
    std::vector<Vec3> builtPoints;
    Vec3 placedCentre;
    Quat placedRotation;
    btCollisionObject object;
    std::unique_ptr<btConvexShape> shape;

    bool ChainUnchanged() const {
        if (chainLength < 0) return false;
        int i = 0;
        for (const SceneObject* o = &collider->owner(); o; o = o->Parent(), ++i) {
            if (i == chainLength) return false;
            const Link& l = chain[i];
            if (l.object != o ||
                std::memcmp(l.placement, &o->transform.localPosition, kPlacementBytes) != 0)
                return false;
        }
        return i == chainLength;
    }

    // Asks for the cache lines ChainUnchanged reads: first the body's own, then (once those are in)
    // its collider and the objects of its chain.
    void Prefetch() const {
        __builtin_prefetch(&collider);
        __builtin_prefetch(&chain[0]);
        __builtin_prefetch(&chain[2]);
    }
    void PrefetchChain() const {
        __builtin_prefetch(collider);
        for (int i = 0; i < chainLength; ++i)
            __builtin_prefetch(&chain[i].object->transform.localPosition);
    }

    void TakeChain() {
        chainLength = 0;
        for (const SceneObject* o = &collider->owner(); o; o = o->Parent()) {
            if (chainLength == kChainLinks) {
                chainLength = -1;
                return;
            }
            Link& l = chain[chainLength++];
            l.object = o;
            std::memcpy(l.placement, &o->transform.localPosition, kPlacementBytes);
        }
    }

    // For containment tests (ray starts): box half extents, capsule size, hull planes.
    btVector3 halfExtents{0, 0, 0};
    CapsuleSize capsule{0, 0};
    btAlignedObjectArray<btVector3> planes;

    // Capsule movers: the swept shape (the capsule grown by the skin) and the trigger volumes
    // their sweeps passed through since the last trigger report.
    std::unique_ptr<btCapsuleShape> sweepShape;
    CapsuleSize sweptFor{-1, -1};
    struct Passed {
        Ref<Collider> trigger;
        std::uint64_t id;
    };
    std::vector<Passed> passed;

    PhysicsBody() {
        object.setUserPointer(this);
    }
};

namespace physics_detail {

inline PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

inline PhysicsBody* BodyOf(const btBroadphaseProxy* proxy) {
    return BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// True when the point lies inside the body's shape by more than the tolerance.
// True when the point lies inside the body's shape by more than the tolerance.
bool Contains(const PhysicsBody& body, const btVector3& worldPoint);

inline bool SameObject(const PhysicsBody& a, const PhysicsBody& b) {
    return &a.collider->owner() == &b.collider->owner();
}

// A body's shape as seen from a world region. A box much larger than the region (a long floor)
// is cut down to the part inside it: Bullet's distance algorithm loses precision between shapes
// of very different sizes, and the surface inside the region is all a query there can meet.
struct NearShape {
    const btConvexShape* shape = nullptr;
    btTransform transform;
    std::optional<btBoxShape> cut;
};

// False when the body's box does not reach into the region at all.
bool ShapeNear(const PhysicsBody& body, const btVector3& lo, const btVector3& hi, NearShape& out);

struct SweepHit {
    PhysicsBody* body = nullptr;
    float fraction = 1.0f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

struct TriggerTouch {
    PhysicsBody* body;
    float fraction;
};

struct CandidateCollector final : btBroadphaseAabbCallback {
    std::vector<PhysicsBody*>* out;
    bool process(const btBroadphaseProxy* proxy) override {
        if (PhysicsBody* body = BodyOf(proxy)) out->push_back(body);
        return true;
    }
};

struct MoveHitRecord {
    PhysicsBody* body;
    btVector3 point;
    btVector3 normal;
};

// One way of carrying out a Move: the capsule's centre as it goes, what it touched.
struct MoveAttempt {
    btVector3 centre{0, 0, 0};
    std::vector<MoveHitRecord> hits;
    std::vector<TriggerTouch> triggers;
    bool grounded = false;
    bool steepLanding = false;
    bool highLanding = false;

    void Reset(const btVector3& start) {
        centre = start;
        hits.clear();
        triggers.clear();
        grounded = false;
        steepLanding = false;
        highLanding = false;
    }
};

enum class Pass { kUp, kSide, kDown };

// Calls `call` on every live behaviour of `object`. Callbacks may add behaviours to the object,
// so it walks a snapshot (in `scratch`, handed back for reuse; a nested call starts its own).
template <class Call>
void CallBehaviours(World& world, SceneObject& object, std::vector<Behaviour*>& scratch,
                    Call&& call) {
    std::vector<Behaviour*> behaviours = std::move(scratch);
    behaviours.clear();
    for (const auto& b : object.Behaviours()) behaviours.push_back(b.get());
    for (Behaviour* b : behaviours) {
        if (!call.StillWanted()) break;
        if (b->IsLive()) WorldLoop::Invoke(world, *b, [&] { call(*b); });
    }
    behaviours.clear();
    scratch = std::move(behaviours);
}

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    // Only queries run here: no contact manifolds or pair algorithms are kept between steps, so
    // Bullet's pools (4,096 of each by default, 4.4 MB) are sized down to what queries use.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 64;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
        return info;
    }
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    // Only queries use the broadphase: no pairs are kept between colliders.
    btNullPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    std::vector<PhysicsBody*> bodies;
    std::uint64_t nextId = 1;
    // The planes of every convex hull this world has built, by its (scaled) points.
    std::map<std::vector<float>, btAlignedObjectArray<btVector3>> hullPlanes;
    int lastSyncUpdates = 0;

    // Trigger pairs overlapping at the last report, sorted by (lo, hi) id.
    struct Pair {
        std::uint64_t lo, hi;
        PhysicsBody* a;  // bodies of lo and hi; only valid during the report that found them
        PhysicsBody* b;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };
    std::vector<Pair> overlaps;
    std::vector<Pair> current;
    std::vector<Pair> entered;
    std::vector<PhysicsBody*> candidates;
    // Scratch of the capsule mover and of reports, kept to spare allocations every step.
    MoveAttempt plain;
    MoveAttempt stepped;
    std::vector<TriggerTouch> sweepTouches;
    std::vector<PhysicsBody*> sweepCandidates;
    std::vector<MoveHitRecord> insideAtStart;
    struct HitReport {
        Ref<Collider> collider;
        Vec3 point;
        Vec3 normal;
    };
    std::vector<HitReport> hitReports;
    std::vector<Behaviour*> receivers;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> triggerReports;

    // Room for what a level meets at once (about 300 colliders, a dozen near the hero), so that
    // steps, sweeps and ray casts allocate nothing once a level runs.
    static constexpr size_t kCandidatesReserved = 512;
    static constexpr size_t kPairsReserved = 128;
    static constexpr size_t kHitsReserved = 32;
    // Broadphase tree passes after each step (each walks one path down and rebalances it).
    static constexpr int kTreeUpkeepPasses = 4;
    Impl() {
        broadphase.m_deferedcollide = true;
        bodies.reserve(kCandidatesReserved);
        for (auto* pairs : {&overlaps, &current, &entered}) pairs->reserve(kPairsReserved);
        candidates.reserve(kCandidatesReserved);
        sweepCandidates.reserve(kCandidatesReserved);
        sweepTouches.reserve(kHitsReserved);
        for (MoveAttempt* at : {&plain, &stepped}) {
            at->hits.reserve(kHitsReserved);
            at->triggers.reserve(kHitsReserved);
        }
        hitReports.reserve(kHitsReserved);
        receivers.reserve(kHitsReserved);
        triggerReports.reserve(kPairsReserved);
    }

    bool SyncBody(PhysicsBody& body, bool inWorld);
    void BuildShape(PhysicsBody& body, const Collider::ShapeDefinition& def, Vec3 scale);
    bool Overlaps(const PhysicsBody& a, const PhysicsBody& b) const;
};

}  // namespace engine
