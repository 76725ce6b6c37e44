/*
 * Finds the nearest collider along a ray in two stages. The broadphase first gathers bodies near
 * the ray into a list held by the world and cleared at each cast. Each body that passes the
 * trigger, layer and containment filters is then tested in its own space by the routine for its
 * kind. The best distance so far becomes the reach of the next test, so farther bodies drop out
 * early, and normals are turned back into world space.
 */
#include "platform/physics_internal.h"

namespace engine {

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
    // The ray is clipped against three pairs of faces: `enter` is the latest entry and `exit` the
    // earliest way out. With h = (1,1,1), o = (-3,0,0) and d = (1,0,0), x gives 2 and 4, so t = 2
    // and the normal is -x. A reach of 1.5 would leave enter beyond exit: a miss.
    float enter = 0.0f;
    float exit = reach;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to these faces the ray is between them for its whole length or never, and
        // dividing by d[i] would blow up.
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

// Solves t^2 + 2bt + q = 0, which needs d to be of unit length. From 3 away with r = 1, heading at
// the centre, b = -3, q = 8 and disc = 1, so t = 2. A start inside makes the nearer root negative
// and counts as a miss.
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
    // A ray along the capsule's axis has no side to cross and can meet just the end spheres.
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
    // Whole spheres are tested: from outside, the ray reaches the capsule's outer surface before
    // any part of a sphere hidden within it, so the smallest distance is right.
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
        // A plane keeps its offset in the fourth component; `dist` is positive outside. Planes the
        // ray heads into push `enter` up, the others pull `exit` down.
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
    // Clears the plane offset that was copied along with the normal.
    normal.setW(0);
    return true;
}

bool RayShape(const PhysicsBody& body, const btVector3& origin, const btVector3& direction,
              float reach, float& t, btVector3& normal) {
    const btTransform& x = body.object.getWorldTransform();
    const btVector3 o = x.invXform(origin);
    // The transpose undoes the rotation and keeps d at unit length, so local distances are also
    // world distances.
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
    // Written as a negation so that a NaN distance is refused too.
    if (dir.SquaredLength() == 0.0f || !(maxDistance > 0.0f) || !Finite(origin)) return false;
    maxDistance = std::min(maxDistance, kMaxRayDistance);
    const btVector3 from = ToBt(origin);
    const btVector3 d = ToBt(dir);
    RayCandidates walk;
    impl_->candidates.clear();
    walk.out = &impl_->candidates;
    for (int i = 0; i < 3; ++i) {
        // The tree's box test reads these inverses and signs, so they must be set before rayTest;
        // the large value stands in for dividing by zero.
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
        // A collider the ray starts in is ignored. RayCapsule relies on this, as from inside it
        // could report the hidden part of an end sphere.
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
    // A caller that just wants a yes or no may pass null; on a miss `hit` is left untouched.
    if (hit) {
        hit->collider = best->collider;
        hit->distance = bestT;
        hit->point = origin + dir * bestT;
        hit->normal = FromBt(bestNormal);
    }
    return true;
}

}  // namespace engine
