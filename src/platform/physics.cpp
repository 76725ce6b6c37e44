#include "platform/physics.h"

#include <btBulletCollisionCommon.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btGeometryUtil.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/engine.h"

namespace engine {

namespace {

// The planes of every convex hull built so far, by its (scaled) points.
std::map<std::vector<float>, btAlignedObjectArray<btVector3>>& HullPlaneCache() {
    static std::map<std::vector<float>, btAlignedObjectArray<btVector3>> cache;
    return cache;
}

}  // namespace

namespace {

// Slides per pass of a Move: enough for a floor, a wall and the crease between two walls.
constexpr int kMaxSlides = 4;
// Motions shorter than this are not worth a sweep.
constexpr float kMinMove = 1e-5f;
// Progress along the asked direction that counts as "more" when a step is tried.
constexpr float kProgressSlack = 1e-4f;
// A sweep that meets a surface this nearly along it (cosine) slides on instead of stopping.
constexpr float kGrazing = 1e-4f;
// A surface must face up at least this much to be ground, whatever the slope limit.
constexpr float kMinGroundNormalY = 1e-3f;
// Rays and containment: a point closer than this to the surface is not inside.
constexpr float kInsideTolerance = 1e-5f;
constexpr float kMinHalfExtent = 1e-4f;
// Room around a query's region when large boxes are cut down to it.
constexpr float kRegionPad = 0.25f;
constexpr float kMaxRayDistance = 1e6f;

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

bool Same(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Bitwise equality: the cheapest "has it changed" test (-0 against 0 merely costs an update).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A point of an object's space in the world, with the object's world rotation and lossy scale,
// from one walk up the hierarchy (the same arithmetic as Transform::TransformPoint).
struct Placement {
    Vec3 point;
    Quat rotation;
    Vec3 scale = Vec3::One();
};

Placement PlaceInWorld(const SceneObject& object, Vec3 local) {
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
Placement PlaceUpright(const SceneObject& object, Vec3 centre) {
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

CapsuleSize SizeCapsule(float radius, float height, Vec3 scale) {
    const Vec3 s = Abs(scale);
    const float h = std::max(0.0f, height * s.y);
    float r = std::max(0.0f, radius * std::max(s.x, s.z));
    r = std::max(kMinHalfExtent, std::min(r, h * 0.5f));
    return {r, std::max(0.0f, h - 2.0f * r)};
}

BoundingBox BoxAround(Vec3 centre, Vec3 extents) {
    return {centre - extents, centre + extents};
}

// The shape is built from the lossy scale, so the bounds are too.
BoundingBox BoundsOfPoints(const std::vector<Vec3>& points, const Placement& place) {
    if (points.empty()) return {place.point, place.point};
    BoundingBox b{Vec3{1e30f, 1e30f, 1e30f}, Vec3{-1e30f, -1e30f, -1e30f}};
    for (const Vec3& p : points) {
        const Vec3 w = place.point + place.rotation.Rotate(Scale(place.scale, p));
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
    return b;
}

}  // namespace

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
    static constexpr int kChainLinks = 6;
    struct Link {
        const SceneObject* object;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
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
            const Transform& t = o->transform;
            if (l.object != o || !SameBits(l.position, t.localPosition) ||
                !SameBits(l.rotation, t.localRotation) || !SameBits(l.scale, t.localScale))
                return false;
        }
        return i == chainLength;
    }

    void TakeChain() {
        chainLength = 0;
        for (const SceneObject* o = &collider->owner(); o; o = o->Parent()) {
            if (chainLength == kChainLinks) {
                chainLength = -1;
                return;
            }
            chain[chainLength++] = {o, o->transform.localPosition, o->transform.localRotation,
                                    o->transform.localScale};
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

    PhysicsBody() { object.setUserPointer(this); }
};

namespace {

PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

PhysicsBody* BodyOf(const btBroadphaseProxy* proxy) {
    return BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// True when the point lies inside the body's shape by more than the tolerance.
bool Contains(const PhysicsBody& body, const btVector3& worldPoint) {
    const btTransform& t = body.object.getWorldTransform();
    const btVector3 p = t.invXform(worldPoint);
    using Kind = Collider::ShapeDefinition::Kind;
    switch (body.kind) {
        case Kind::kBox: {
            const btVector3& h = body.halfExtents;
            return std::fabs(p.x()) < h.x() - kInsideTolerance &&
                   std::fabs(p.y()) < h.y() - kInsideTolerance &&
                   std::fabs(p.z()) < h.z() - kInsideTolerance;
        }
        case Kind::kCapsule: {
            const float half = body.capsule.segment * 0.5f;
            const float y = std::clamp(static_cast<float>(p.y()), -half, half);
            const btVector3 d = p - btVector3(0, y, 0);
            const float r = body.capsule.radius - kInsideTolerance;
            return r > 0.0f && d.length2() < r * r;
        }
        case Kind::kConvex:
            return body.planes.size() >= 4 &&
                   btGeometryUtil::isPointInsidePlanes(body.planes, p, -kInsideTolerance);
    }
    return false;
}

bool SameObject(const PhysicsBody& a, const PhysicsBody& b) {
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
bool ShapeNear(const PhysicsBody& body, const btVector3& lo, const btVector3& hi, NearShape& out) {
    const btTransform& t = body.object.getWorldTransform();
    out.shape = body.shape.get();
    out.transform = t;
    if (body.kind != Collider::ShapeDefinition::Kind::kBox) return true;
    const btVector3& h = body.halfExtents;
    const btVector3 centre = t.invXform((lo + hi) * 0.5f);
    const btVector3 reach = t.getBasis().transpose().absolute() * ((hi - lo) * 0.5f);
    btVector3 cutLo = centre - reach;
    btVector3 cutHi = centre + reach;
    cutLo.setMax(-h);
    cutHi.setMin(h);
    if (cutLo.x() > cutHi.x() || cutLo.y() > cutHi.y() || cutLo.z() > cutHi.z()) return false;
    const btVector3 half = (cutHi - cutLo) * 0.5f;
    if (half.x() >= h.x() && half.y() >= h.y() && half.z() >= h.z()) return true;  // all of it
    out.cut.emplace(half.absolute() + btVector3(kMinHalfExtent, kMinHalfExtent, kMinHalfExtent));
    out.cut->setMargin(0.0f);
    out.shape = &*out.cut;
    out.transform.setOrigin(t((cutLo + cutHi) * 0.5f));
    return true;
}

}  // namespace

// ---- capsule mover sweeps -------------------------------------------------------------------

namespace {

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

struct MoverRun {
    btDbvtBroadphase& broadphase;
    PhysicsBody& self;
    float cosSlopeLimit;
    float stepTop;  // highest contact point the side pass may treat as ground to walk up
    std::vector<TriggerTouch>& touches;
    std::vector<PhysicsBody*>& candidates;

    // The nearest solid collider the capsule (grown by the skin) meets on its way by `motion`;
    // trigger volumes met before it are added to the attempt.
    SweepHit Sweep(MoveAttempt& at, const btVector3& motion) {
        const btConvexShape& shape = *self.sweepShape;
        const btTransform from(btQuaternion::getIdentity(), at.centre);
        const btTransform to(btQuaternion::getIdentity(), at.centre + motion);
        btVector3 lo, hi, lo2, hi2;
        shape.getAabb(from, lo, hi);
        shape.getAabb(to, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
        const btVector3 pad(kRegionPad, kRegionPad, kRegionPad);
        lo -= pad;
        hi += pad;
        candidates.clear();
        CandidateCollector collect;
        collect.out = &candidates;
        broadphase.aabbTest(lo, hi, collect);

        const btVector3 direction = motion.normalized();
        const SceneObject& mine = self.collider->owner();
        SweepHit best;
        touches.clear();
        for (PhysicsBody* body : candidates) {
            // The mover never collides with itself, its own object or what it carries.
            const SceneObject& theirs = body->collider->owner();
            if (body == &self || &theirs == &mine || theirs.IsDescendantOf(mine)) continue;
            NearShape near;
            if (!ShapeNear(*body, lo, hi, near)) continue;
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver penetration;
            btContinuousConvexCollision cast(&shape, near.shape, &simplex, &penetration);
            btConvexCast::CastResult result;
            if (!cast.calcTimeOfImpact(from, to, near.transform, near.transform, result)) continue;
            if (result.m_normal.length2() <= 1e-4f || result.m_fraction > best.fraction) continue;
            if (body->collider->isTrigger) {
                touches.push_back({body, static_cast<float>(result.m_fraction)});
                continue;
            }
            // The normal faces the mover. A sweep that starts touching (resting on the floor
            // within the skin) may come back with it reversed, which would make the floor block a
            // jump.
            btVector3 normal = result.m_normal.normalized();
            if ((at.centre - result.m_hitPoint).dot(normal) < 0.0f) normal = -normal;
            // A contact the motion only grazes is not in the way: a convex shape lies wholly
            // behind its contact plane, so sliding along that plane cannot enter it. (Such
            // contacts come back when the capsule starts touching, and would stall a slide.)
            if (direction.dot(normal) > -kGrazing) continue;
            if (best.body && result.m_fraction == best.fraction && body->id > best.body->id)
                continue;  // the same distance: the older collider, whatever the search order
            best = {body, static_cast<float>(result.m_fraction), result.m_hitPoint, normal};
        }
        const float reach = best.body ? best.fraction : 1.0f;
        for (const TriggerTouch& t : touches)
            if (t.fraction <= reach) at.triggers.push_back(t);
        return best;
    }

    static btVector3 Flatten(const btVector3& n) {
        const btVector3 flat(n.x(), 0, n.z());
        return flat.length2() > 1e-6f ? flat.normalized() : n;
    }

    // Moves the capsule by `motion`, sliding along what it meets.
    void Slide(MoveAttempt& at, const btVector3& motion, Pass pass) {
        btVector3 remaining = motion;
        btVector3 firstNormal(0, 0, 0);
        bool haveFirst = false;
        for (int i = 0; i < kMaxSlides && remaining.length2() > kMinMove * kMinMove; ++i) {
            const SweepHit hit = Sweep(at, remaining);
            if (!hit.body) {
                at.centre += remaining;
                return;
            }
            at.centre += remaining * hit.fraction;
            at.hits.push_back({hit.body, hit.point, hit.normal});
            btVector3 n = hit.normal;
            const bool walkable = n.y() >= cosSlopeLimit && n.y() > kMinGroundNormalY;
            if (walkable) at.grounded = true;
            if (pass == Pass::kSide) {
                // Steep faces, and ledges above the step height, are walls: no climbing them.
                if (!walkable || hit.point.y() > stepTop) n = Flatten(n);
            } else if (pass == Pass::kDown) {
                // Landing on a ledge's edge above the step height is no step taken.
                if (hit.point.y() > stepTop + kMinMove) at.highLanding = true;
                if (walkable) return;  // landed
                at.steepLanding = true;
            }
            btVector3 rest = remaining * (1.0f - hit.fraction);
            const float into = rest.dot(n);
            if (into < 0.0f) rest -= n * into;
            if (haveFirst && rest.dot(firstNormal) < 0.0f) {
                // Caught between two surfaces: follow their crease.
                btVector3 crease = firstNormal.cross(n);
                if (crease.length2() > 1e-8f) {
                    crease.normalize();
                    rest = crease * rest.dot(crease);
                } else {
                    rest.setZero();
                }
            }
            if (!haveFirst) {
                firstNormal = n;
                haveFirst = true;
            }
            if (rest.dot(motion) <= 0.0f) return;  // never turn back against the asked motion
            remaining = rest;
        }
    }
};

}  // namespace

// ---- the world ----------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    // Only queries use the broadphase: no pairs are kept between colliders.
    btNullPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    std::vector<PhysicsBody*> bodies;
    std::uint64_t nextId = 1;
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
    struct HitReport {
        Ref<Collider> collider;
        Vec3 point;
        Vec3 normal;
    };
    std::vector<HitReport> hitReports;
    std::vector<Behaviour*> receivers;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> triggerReports;

    Impl() { broadphase.m_deferedcollide = true; }

    bool SyncBody(PhysicsBody& body, bool inWorld);
    void BuildShape(PhysicsBody& body, const Collider::ShapeDefinition& def, Vec3 scale);
    bool Overlaps(const PhysicsBody& a, const PhysicsBody& b) const;
};

void PhysicsWorld::Impl::BuildShape(PhysicsBody& body, const Collider::ShapeDefinition& def,
                                    Vec3 scale) {
    using Kind = Collider::ShapeDefinition::Kind;
    body.kind = def.kind;
    body.builtScale = scale;
    body.inflate = def.inflate;
    switch (def.kind) {
        case Kind::kBox: {
            body.builtSize = def.size;
            const Vec3 h = Abs(Scale(def.size, scale)) * 0.5f;
            body.halfExtents =
                btVector3(std::max(h.x, kMinHalfExtent), std::max(h.y, kMinHalfExtent),
                          std::max(h.z, kMinHalfExtent));
            auto box = std::make_unique<btBoxShape>(body.halfExtents);
            // Sharp edges: Bullet's default margin rounds a box's edges by 4 cm, which lets a
            // capsule roll up onto a ledge a little higher than its step height.
            box->setMargin(0.0f);
            body.shape = std::move(box);
            break;
        }
        case Kind::kCapsule: {
            body.builtRadius = def.radius;
            body.builtHeight = def.height;
            body.capsule = SizeCapsule(def.radius, def.height, scale);
            body.shape =
                std::make_unique<btCapsuleShape>(body.capsule.radius, body.capsule.segment);
            break;
        }
        case Kind::kConvex: {
            body.builtPoints = def.points ? *def.points : std::vector<Vec3>{};
            auto hull = std::make_unique<btConvexHullShape>();
            btAlignedObjectArray<btVector3> vertices;
            for (const Vec3& p : body.builtPoints) {
                const btVector3 v = ToBt(Scale(p, scale));
                hull->addPoint(v, false);
                vertices.push_back(v);
            }
            if (body.builtPoints.empty()) hull->addPoint(btVector3(0, 0, 0), false);
            // The hull's surface is its points, not a rounded shell around them.
            hull->setMargin(0.0f);
            hull->recalcLocalAabb();
            body.planes.clear();
            if (vertices.size() >= 4) {
                // Finding a hull's planes costs the fourth power of its points: every copy of a
                // pooled piece has the same hull, so each is worked out once.
                std::vector<float> key;
                key.reserve(static_cast<size_t>(vertices.size()) * 3);
                for (int i = 0; i < vertices.size(); ++i) {
                    key.push_back(vertices[i].x());
                    key.push_back(vertices[i].y());
                    key.push_back(vertices[i].z());
                }
                auto& known = HullPlaneCache();
                auto it = known.find(key);
                if (it == known.end()) {
                    btAlignedObjectArray<btVector3> planes;
                    btGeometryUtil::getPlaneEquationsFromVertices(vertices, planes);
                    it = known.emplace(std::move(key), std::move(planes)).first;
                }
                body.planes = it->second;
            }
            body.shape = std::move(hull);
            break;
        }
    }
    body.object.setCollisionShape(body.shape.get());
}

bool PhysicsWorld::Impl::SyncBody(PhysicsBody& body, bool inWorld) {
    using Kind = Collider::ShapeDefinition::Kind;
    const Collider::ShapeDefinition def = body.collider->Shape();

    bool reshape = !body.shape || def.kind != body.kind || def.inflate != body.inflate;
    if (!reshape) {
        switch (def.kind) {
            case Kind::kBox:
                reshape = !Same(def.size, body.builtSize);
                break;
            case Kind::kCapsule:
                reshape = def.radius != body.builtRadius || def.height != body.builtHeight;
                break;
            case Kind::kConvex: {
                const std::vector<Vec3>& pts = *def.points;
                reshape = pts.size() != body.builtPoints.size() ||
                          !std::equal(pts.begin(), pts.end(), body.builtPoints.begin(),
                                      [](Vec3 a, Vec3 b) { return Same(a, b); });
                break;
            }
        }
    }
    if (!reshape && body.placed && Same(def.centre, body.builtCentre) && body.ChainUnchanged())
        return false;

    const Placement place = def.upright ? PlaceUpright(body.collider->owner(), def.centre)
                                        : PlaceInWorld(body.collider->owner(), def.centre);
    body.TakeChain();
    body.builtCentre = def.centre;
    if (reshape || !Same(place.scale, body.builtScale)) {
        BuildShape(body, def, place.scale);
        reshape = true;
    }
    const bool moved = !body.placed || !Same(place.point, body.placedCentre) ||
                       !Same(place.rotation, body.placedRotation);
    if (!moved && !reshape) return false;

    body.placed = true;
    body.placedCentre = place.point;
    body.placedRotation = place.rotation;
    body.object.setWorldTransform(btTransform(ToBt(place.rotation), ToBt(place.point)));
    if (inWorld) world.updateSingleAabb(&body.object);
    return true;
}

bool PhysicsWorld::Impl::Overlaps(const PhysicsBody& a, const PhysicsBody& b) const {
    // Seen from the region both boxes share, so that a huge trigger volume keeps its precision.
    btVector3 loA, hiA, loB, hiB;
    a.shape->getAabb(a.object.getWorldTransform(), loA, hiA);
    b.shape->getAabb(b.object.getWorldTransform(), loB, hiB);
    const float grow = a.inflate + b.inflate + kRegionPad;
    loA.setMax(loB);
    hiA.setMin(hiB);
    const btVector3 pad(grow, grow, grow);
    const btVector3 lo = loA - pad;
    const btVector3 hi = hiA + pad;
    NearShape nearA, nearB;
    if (!ShapeNear(a, lo, hi, nearA) || !ShapeNear(b, lo, hi, nearB)) return false;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector gjk(nearA.shape, nearB.shape, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = nearA.transform;
    input.m_transformB = nearB.transform;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    if (result.m_hasResult) return result.m_distance < a.inflate + b.inflate;
    // No answer from deep inside: fall back on the centres.
    return Contains(b, a.object.getWorldTransform().getOrigin()) ||
           Contains(a, b.object.getWorldTransform().getOrigin());
}

// ---- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
    if (PhysicsWorld* existing = engine.module<PhysicsWorld>()) return *existing;
    return engine.SetModule(std::make_unique<PhysicsWorld>(engine));
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* world = engine.module<PhysicsWorld>()) return *world;
    Engine::MissingModule("PhysicsWorld");
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    // The module lives as long as the engine, so the hook may keep a reference to it.
    engine_.AddHook(FrameHook::kPhysicsStep, [this] { AfterPhysicsStep(); });
}

PhysicsWorld::~PhysicsWorld() {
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
        bodies[i] = bodies.back();
        bodies[i]->index = i;
        bodies.pop_back();
    }
    body.index = -1;
    body.passed.clear();
    collider.physics_ = nullptr;
}

void PhysicsWorld::Sync() {
    int updates = 0;
    for (PhysicsBody* body : impl_->bodies)
        if (impl_->SyncBody(*body, true)) ++updates;
    impl_->lastSyncUpdates = updates;
}

// ---- ray casts ----------------------------------------------------------------------------------
//
// The broadphase walks the ray; the shapes are met exactly here. (Bullet's own ray test against a
// convex shape is an iterative cast that loses centimetres, or the whole hit, on a long floor.)

namespace {

struct RayCandidates final : btBroadphaseRayCallback {
    std::vector<PhysicsBody*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        if (PhysicsBody* body = BodyOf(proxy)) out->push_back(body);
        return true;
    }
};

// Where a ray (origin o, unit direction d, in the shape's own space) first meets the shape, as
// a distance along it and the surface normal there; false when it misses within `reach`.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, float reach, float& t,
            btVector3& normal) {
    float enter = 0.0f;
    float exit = reach;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        float near = (-h[i] - o[i]) / d[i];
        float far = (h[i] - o[i]) / d[i];
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            axis = i;
        }
        exit = std::min(exit, far);
        if (enter > exit) return false;
    }
    if (axis < 0) return false;  // starts inside
    t = enter;
    normal.setZero();
    normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
    const btVector3 m = o - c;
    const float b = m.dot(d);
    const float q = m.dot(m) - r * r;
    if (q > 0.0f && b > 0.0f) return false;
    const float disc = b * b - q;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

bool RayCapsule(const btVector3& o, const btVector3& d, const CapsuleSize& c, float reach, float& t,
                btVector3& normal) {
    const float half = c.segment * 0.5f;
    const float r = c.radius;
    float best = reach;
    bool found = false;
    // The side: the cylinder x^2 + z^2 = r^2 between the two half spheres.
    const float a = d.x() * d.x() + d.z() * d.z();
    if (a > 1e-12f) {
        const float b = o.x() * d.x() + o.z() * d.z();
        const float q = o.x() * o.x() + o.z() * o.z() - r * r;
        const float disc = b * b - a * q;
        if (disc >= 0.0f) {
            const float s = (-b - std::sqrt(disc)) / a;
            const float y = o.y() + s * d.y();
            if (s >= 0.0f && s <= best && std::fabs(y) <= half) {
                best = s;
                normal = btVector3(o.x() + s * d.x(), 0, o.z() + s * d.z()) / r;
                found = true;
            }
        }
    }
    for (const float end : {-half, half}) {
        const btVector3 centre(0, end, 0);
        float s;
        if (RaySphere(o, d, centre, r, s) && s <= best) {
            best = s;
            normal = (o + d * s - centre) / r;
            found = true;
        }
    }
    t = best;
    return found;
}

bool RayHull(const btVector3& o, const btVector3& d, const btAlignedObjectArray<btVector3>& planes,
             float reach, float& t, btVector3& normal) {
    if (planes.size() < 4) return false;
    float enter = 0.0f;
    float exit = reach;
    int entering = -1;
    for (int i = 0; i < planes.size(); ++i) {
        const btVector3& n = planes[i];
        const float dist = n.dot(o) + planes[i][3];
        const float denom = n.dot(d);
        if (std::fabs(denom) < 1e-12f) {
            if (dist > 0.0f) return false;
            continue;
        }
        const float s = -dist / denom;
        if (denom < 0.0f) {
            if (s > enter) {
                enter = s;
                entering = i;
            }
        } else {
            exit = std::min(exit, s);
        }
        if (enter > exit) return false;
    }
    if (entering < 0) return false;  // starts inside
    t = enter;
    normal = planes[entering];
    normal.setW(0);
    return true;
}

bool RayShape(const PhysicsBody& body, const btVector3& origin, const btVector3& direction,
              float reach, float& t, btVector3& normal) {
    const btTransform& x = body.object.getWorldTransform();
    const btVector3 o = x.invXform(origin);
    const btVector3 d = x.getBasis().transpose() * direction;
    bool hit = false;
    switch (body.kind) {
        case Collider::ShapeDefinition::Kind::kBox:
            hit = RayBox(o, d, body.halfExtents, reach, t, normal);
            break;
        case Collider::ShapeDefinition::Kind::kCapsule:
            hit = RayCapsule(o, d, body.capsule, reach, t, normal);
            break;
        case Collider::ShapeDefinition::Kind::kConvex:
            hit = RayHull(o, d, body.planes, reach, t, normal);
            break;
    }
    if (hit) normal = (x.getBasis() * normal).normalized();
    return hit;
}

}  // namespace

bool PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance, RayHit* hit,
                           LayerMask layers, bool hitTriggers) {
    const Vec3 dir = direction.Normalized();
    if (dir.SquaredLength() == 0.0f || !(maxDistance > 0.0f) || !Finite(origin)) return false;
    maxDistance = std::min(maxDistance, kMaxRayDistance);
    Sync();
    const btVector3 from = ToBt(origin);
    const btVector3 d = ToBt(dir);
    RayCandidates walk;
    impl_->candidates.clear();
    walk.out = &impl_->candidates;
    for (int i = 0; i < 3; ++i) {
        walk.m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
        walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0f;
    }
    walk.m_lambda_max = maxDistance;
    impl_->broadphase.rayTest(from, from + d * maxDistance, walk);

    const PhysicsBody* best = nullptr;
    float bestT = maxDistance;
    btVector3 bestNormal(0, 0, 0);
    for (const PhysicsBody* body : impl_->candidates) {
        const Collider& c = *body->collider;
        if (c.isTrigger && !hitTriggers) continue;
        if ((LayerBit(c.owner().layer) & layers) == 0) continue;
        if (Contains(*body, from)) continue;
        float t;
        btVector3 n;
        if (!RayShape(*body, from, d, bestT, t, n) || t > bestT) continue;
        if (best && t == bestT && body->id > best->id) continue;  // a tie: the older collider
        best = body;
        bestT = t;
        bestNormal = n;
    }
    if (!best) return false;
    if (hit) {
        hit->collider = best->collider;
        hit->distance = bestT;
        hit->point = origin + dir * bestT;
        hit->normal = FromBt(bestNormal);
    }
    return true;
}

// ---- triggers -----------------------------------------------------------------------------------

namespace {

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
        if (b->IsLive()) world.Invoke(*b, [&] { call(*b); });
    }
    behaviours.clear();
    scratch = std::move(behaviours);
}

struct TriggerCall {
    Collider& other;
    Ref<Collider> otherRef;
    bool StillWanted() const { return static_cast<bool>(otherRef); }
    void operator()(Behaviour& b) const { b.OnTriggerEntered(other); }
};

void Deliver(World& world, SceneObject& receiver, Collider& other,
             std::vector<Behaviour*>& scratch) {
    CallBehaviours(world, receiver, scratch, TriggerCall{other, Ref<Collider>(other)});
}

}  // namespace

void PhysicsWorld::AfterPhysicsStep() {
    Sync();
    Impl& im = *impl_;
    im.current.clear();
    auto consider = [&](PhysicsBody* a, PhysicsBody* b) {
        if (a == b || !(a->collider->isTrigger || b->collider->isTrigger)) return;
        if (SameObject(*a, *b)) return;
        if (a->id > b->id) std::swap(a, b);
        im.current.push_back({a->id, b->id, a, b});
    };

    for (PhysicsBody* m : im.bodies) {
        if (!m->isMover && !m->collider->isMoving) continue;
        btVector3 lo, hi;
        m->shape->getAabb(m->object.getWorldTransform(), lo, hi);
        const btVector3 grow(m->inflate, m->inflate, m->inflate);
        im.candidates.clear();
        CandidateCollector collect;
        collect.out = &im.candidates;
        im.broadphase.aabbTest(lo - grow, hi + grow, collect);
        for (PhysicsBody* c : im.candidates) {
            if (c == m || !(m->collider->isTrigger || c->collider->isTrigger)) continue;
            if (SameObject(*m, *c)) continue;
            if (im.Overlaps(*m, *c)) consider(m, c);
        }
        // Trigger volumes the mover's sweeps went through, even if it is past them now.
        for (const PhysicsBody::Passed& p : m->passed) {
            Collider* t = p.trigger.get();
            if (t && t->physics_ == this && t->body_ && t->body_->id == p.id)
                consider(m, t->body_.get());
        }
        m->passed.clear();
    }
    std::sort(im.current.begin(), im.current.end());
    im.current.erase(std::unique(im.current.begin(), im.current.end()), im.current.end());

    im.entered.clear();
    std::set_difference(im.current.begin(), im.current.end(), im.overlaps.begin(),
                        im.overlaps.end(), std::back_inserter(im.entered));
    im.overlaps.swap(im.current);

    if (im.entered.empty()) return;
    // Hold the pairs by safe references: a callback may destroy either side.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> reports = std::move(im.triggerReports);
    reports.clear();
    for (const Impl::Pair& p : im.entered) {
        // The trigger volume hears first; between two triggers the older one does.
        Collider* first = p.a->collider;
        Collider* second = p.b->collider;
        if (!first->isTrigger && second->isTrigger) std::swap(first, second);
        reports.emplace_back(first, second);
    }
    World& world = engine_.world();
    for (auto& [first, second] : reports) {
        if (!first || !second) continue;
        Deliver(world, first->owner(), *second, im.receivers);
        if (!first || !second) continue;
        Deliver(world, second->owner(), *first, im.receivers);
    }
    reports.clear();
    im.triggerReports = std::move(reports);
}

Vec3 PhysicsWorld::MoveCapsule(CapsuleMover& mover, Vec3 displacement) {
    if (!Finite(displacement)) displacement = Vec3::Zero();
    Sync();
    PhysicsBody& self = *mover.body_;

    // The swept shape is the capsule grown by the skin, so touching means "within the skin".
    const float skin = std::max(0.0f, mover.skinWidth);
    const CapsuleSize want{self.capsule.radius + skin, self.capsule.segment};
    if (!self.sweepShape || want.radius != self.sweptFor.radius ||
        want.segment != self.sweptFor.segment) {
        self.sweepShape = std::make_unique<btCapsuleShape>(want.radius, want.segment);
        self.sweptFor = want;
    }

    const btVector3 start = self.object.getWorldTransform().getOrigin();
    const float halfHeight = self.capsule.segment * 0.5f + self.capsule.radius;
    const float stepHeight = std::max(0.0f, mover.stepHeight);
    MoverRun run{impl_->broadphase,
                 self,
                 std::cos(std::clamp(mover.slopeLimit, 0.0f, 90.0f) * kDegToRad),
                 static_cast<float>(start.y()) - halfHeight + stepHeight,
                 impl_->sweepTouches,
                 impl_->sweepCandidates};

    const btVector3 horizontal(displacement.x, 0, displacement.z);
    const float vertical = displacement.y;
    const float along = horizontal.length();
    const btVector3 forward = along > 0.0f ? horizontal / along : btVector3(0, 0, 0);

    // First the plain way: up, across, down.
    MoveAttempt& plain = impl_->plain;
    MoveAttempt& stepped = impl_->stepped;
    plain.Reset(start);
    if (vertical > 0.0f) run.Slide(plain, btVector3(0, vertical, 0), Pass::kUp);
    run.Slide(plain, horizontal, Pass::kSide);
    if (vertical < 0.0f) run.Slide(plain, btVector3(0, vertical, 0), Pass::kDown);
    MoveAttempt* chosen = &plain;

    // Blocked while on the ground: try lifting by the step height, going across and settling.
    const float plainProgress = (plain.centre - start).dot(forward);
    if (mover.grounded_ && stepHeight > 0.0f && along > kMinMove &&
        plainProgress < along - kProgressSlack) {
        stepped.Reset(start);
        const float rise = std::max(vertical, 0.0f);
        run.Slide(stepped, btVector3(0, stepHeight + rise, 0), Pass::kUp);
        const float lifted = static_cast<float>(stepped.centre.y() - start.y());
        run.Slide(stepped, horizontal, Pass::kSide);
        const float settle = std::max(0.0f, lifted - rise) + std::max(-vertical, 0.0f);
        if (settle > 0.0f) run.Slide(stepped, btVector3(0, -settle, 0), Pass::kDown);
        const float steppedProgress = (stepped.centre - start).dot(forward);
        if (!stepped.steepLanding && !stepped.highLanding &&
            steppedProgress > plainProgress + kProgressSlack)
            chosen = &stepped;
    }

    const Vec3 moved = FromBt(chosen->centre - start);
    Transform& t = mover.transform();
    t.SetPosition(t.Position() + moved);
    impl_->SyncBody(self, true);

    const float dt = engine_.time().FrameTime();
    mover.velocity_ = dt > 0.0f ? moved / dt : Vec3::Zero();
    mover.grounded_ = chosen->grounded;
    for (const auto& touch : chosen->triggers)
        self.passed.push_back({Ref<Collider>(touch.body->collider), touch.body->id});

    // Report each collider once, in the order they were met, held by safe references: a
    // callback may destroy any of them. A Move made from a callback gets its own list.
    std::vector<Impl::HitReport> reports = std::move(impl_->hitReports);
    reports.clear();
    for (const MoveHitRecord& h : chosen->hits) {
        const bool seen = std::any_of(reports.begin(), reports.end(), [&](const auto& r) {
            return r.collider.get() == h.body->collider;
        });
        if (!seen)
            reports.push_back(
                {Ref<Collider>(h.body->collider), FromBt(h.point), FromBt(h.normal.normalized())});
    }
    struct HitCall {
        const MoverHit& hit;
        const Ref<Collider>& collider;
        const Ref<CapsuleMover>& mover;
        bool StillWanted() const { return collider && mover; }
        void operator()(Behaviour& b) const { b.OnMoverHit(hit); }
    };
    const Ref<CapsuleMover> selfRef(mover);
    const Vec3 direction = displacement.Normalized();
    const float length = displacement.Length();
    for (const auto& r : reports) {
        if (!r.collider || !selfRef) continue;
        const MoverHit hit{r.collider.get(), &mover, r.point, r.normal, direction, length};
        CallBehaviours(engine_.world(), mover.owner(), impl_->receivers,
                       HitCall{hit, r.collider, selfRef});
    }
    reports.clear();
    impl_->hitReports = std::move(reports);
    return moved;
}

// ---- colliders ----------------------------------------------------------------------------------

Collider::Collider() = default;
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger(other.isTrigger), isMoving(other.isMoving) {}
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

Vec3 CapsuleMover::Move(Vec3 displacement) {
    if (!physics()) {
        velocity_ = Vec3::Zero();
        return Vec3::Zero();
    }
    return physics()->MoveCapsule(*this, displacement);
}

}  // namespace engine
