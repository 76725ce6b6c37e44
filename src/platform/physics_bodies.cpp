/*
 * Builds the Bullet shape of each body, keeps it in step with its collider, and answers geometric
 * questions about it. SyncBody compares the collider's current definition and placement with the
 * values kept from the last build, and calls BuildShape only when the shape or the scale differs.
 * Contains and ShapeNear then work from the stored transform and sizes, so they see the body as of
 * its last sync. Any new input to a shape has to be both recorded and compared, or a change to it
 * goes unnoticed.
 */
#include "platform/physics_internal.h"

#include <map>

namespace engine {

namespace physics_detail {

// The point is taken into the body's local space, where each shape is centred on the origin or
// given by local planes. It must lie deeper than kInsideTolerance, so a point on the surface
// counts as outside.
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
            // The nearest point on the capsule's inner segment. With segment 1 and radius 0.5, a
            // point at y = 0.8 clamps to 0.5 and is 0.3 away, so it is inside.
            const float y = std::clamp(static_cast<float>(p.y()), -half, half);
            const btVector3 d = p - btVector3(0, y, 0);
            const float r = body.capsule.radius - kInsideTolerance;
            // Without the sign test, a radius below the tolerance would square to a positive
            // number and could still match.
            return r > 0.0f && d.length2() < r * r;
        }
        case Kind::kConvex:
            return body.planes.size() >= 4 &&
                   btGeometryUtil::isPointInsidePlanes(body.planes, p, -kInsideTolerance);
    }
    return false;
}

// Returns false when a box has no part within lo..hi; other kinds are passed on whole. A cut shape
// is stored inside `out` and out.shape points to it, so `out` must stay in place while the shape
// is used.
bool ShapeNear(const PhysicsBody& body, const btVector3& lo, const btVector3& hi, NearShape& out) {
    const btTransform& t = body.object.getWorldTransform();
    out.shape = body.shape.get();
    out.transform = t;
    if (body.kind != Collider::ShapeDefinition::Kind::kBox) return true;
    const btVector3& h = body.halfExtents;
    const btVector3 centre = t.invXform((lo + hi) * 0.5f);
    // The half size of the local box that encloses the turned world region; it can be larger than
    // the region but not smaller.
    const btVector3 reach = t.getBasis().transpose().absolute() * ((hi - lo) * 0.5f);
    btVector3 cutLo = centre - reach;
    btVector3 cutHi = centre + reach;
    cutLo.setMax(-h);
    cutHi.setMin(h);
    if (cutLo.x() > cutHi.x() || cutLo.y() > cutHi.y() || cutLo.z() > cutHi.z()) return false;
    // For an unrotated floor at the origin with half extents (50, 0.5, 50) and a region reaching 1
    // each way around (10, 0.5, 0), the cut runs from (9, -0.5, -1) to (11, 0.5, 1). Its half size
    // is (1, 0.5, 1) and its centre (10, 0, 0).
    const btVector3 half = (cutHi - cutLo) * 0.5f;
    if (half.x() >= h.x() && half.y() >= h.y() && half.z() >= h.z()) return true;  // all of it
    // The added extent keeps a cut that merely touches the region from having no thickness.
    out.cut.emplace(half.absolute() + btVector3(kMinHalfExtent, kMinHalfExtent, kMinHalfExtent));
    out.cut->setMargin(0.0f);
    out.shape = &*out.cut;
    out.transform.setOrigin(t((cutLo + cutHi) * 0.5f));
    return true;
}

}  // namespace physics_detail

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
            // Abs above allows for mirrored scales, and the minimum keeps a flat box from having a
            // zero extent.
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
                // False puts off the bounds calculation, which is done once below after the points
                // and the margin are set.
                hull->addPoint(v, false);
                vertices.push_back(v);
            }
            if (body.builtPoints.empty()) hull->addPoint(btVector3(0, 0, 0), false);
            // The hull's surface is its points, not a rounded shell around them.
            hull->setMargin(0.0f);
            hull->recalcLocalAabb();
            // With fewer than four points the planes stay empty, and Contains then answers false.
            body.planes.clear();
            if (vertices.size() >= 4) {
                // Finding a hull's planes costs the fourth power of its points: every copy of a
                // pooled piece has the same hull, so each is worked out once.
                std::vector<float> key;
                // The key holds the scaled points in order, so the same hull at another scale or
                // with its points reordered gets its own entry.
                key.reserve(static_cast<size_t>(vertices.size()) * 3);
                for (int i = 0; i < vertices.size(); ++i) {
                    key.push_back(vertices[i].x());
                    key.push_back(vertices[i].y());
                    key.push_back(vertices[i].z());
                }
                auto& known = hullPlanes;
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
    // Replacing body.shape freed the old shape, so the object must point to the new one before
    // Bullet uses it again.
    body.object.setCollisionShape(body.shape.get());
}

// Returns true when the shape or placement changed, which is what Sync counts. inWorld must be
// false until the object has been added to the collision world.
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
    // The cheap way out for colliders that stay put: no world placement is computed.
    if (!reshape && body.placed && Same(def.centre, body.builtCentre) && body.ChainUnchanged())
        return false;

    const Placement place = def.upright ? PlaceUpright(body.collider->owner(), def.centre)
                                        : PlaceInWorld(body.collider->owner(), def.centre);
    body.TakeChain();
    body.builtCentre = def.centre;
    // Scale is known only once the placement is computed, so it is checked here rather than with
    // the sizes above.
    if (reshape || !Same(place.scale, body.builtScale)) {
        BuildShape(body, def, place.scale);
        reshape = true;
    }
    const bool moved = !body.placed || !Same(place.point, body.placedCentre) ||
                       !Same(place.rotation, body.placedRotation);
    // The chain may change and still give the same placement. It has been recorded by now, so the
    // next sync can leave early.
    if (!moved && !reshape) return false;

    body.placed = true;
    body.placedCentre = place.point;
    body.placedRotation = place.rotation;
    body.object.setWorldTransform(btTransform(ToBt(place.rotation), ToBt(place.point)));
    if (inWorld) world.updateSingleAabb(&body.object);
    return true;
}

}  // namespace engine
