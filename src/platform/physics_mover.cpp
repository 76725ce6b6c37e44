#include "platform/physics_internal.h"

namespace engine {

// ---- capsule mover sweeps -------------------------------------------------------------------

namespace {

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

    // Solid colliders the capsule itself (without its skin) is already inside by more than
    // kOverlapDepth where the move begins: something moved into it since the last move (a
    // charging hazard, a piece placed on it). A sweep that starts inside finds no time of
    // impact, so without this such a collider would be passed through unreported.
    void Overlaps(const btVector3& centre, std::vector<MoveHitRecord>& out) {
        if (!self.shape) return;
        const btTransform at(btQuaternion::getIdentity(), centre);
        btVector3 lo, hi;
        self.shape->getAabb(at, lo, hi);
        candidates.clear();
        CandidateCollector collect;
        collect.out = &candidates;
        broadphase.aabbTest(lo, hi, collect);
        const SceneObject& mine = self.collider->owner();
        for (PhysicsBody* body : candidates) {
            const SceneObject& theirs = body->collider->owner();
            if (body == &self || &theirs == &mine || theirs.IsDescendantOf(mine) ||
                body->collider->isTrigger)
                continue;
            NearShape near;
            if (!ShapeNear(*body, lo, hi, near)) continue;
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver penetration;
            btGjkPairDetector gjk(self.shape.get(), near.shape, &simplex, &penetration);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = at;
            input.m_transformB = near.transform;
            btPointCollector result;
            gjk.getClosestPoints(input, result, nullptr);
            if (!result.m_hasResult || result.m_distance > -kOverlapDepth) continue;
            out.push_back({body, result.m_pointInWorld, result.m_normalOnBInWorld});
        }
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

Vec3 PhysicsWorld::MoveCapsule(CapsuleMover& mover, Vec3 displacement) {
    if (!Finite(displacement)) displacement = Vec3::Zero();
    // The rest of the world is as the last Sync left it; the mover's own object may have been
    // placed by its motor since.
    PhysicsBody& self = *mover.body_;
    impl_->SyncBody(self, true);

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

    std::vector<MoveHitRecord>& inside = impl_->insideAtStart;
    inside.clear();
    run.Overlaps(start, inside);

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
    // What the capsule was already inside first, then what it met on its way.
    std::vector<MoveHitRecord> met = std::move(inside);
    met.insert(met.end(), chosen->hits.begin(), chosen->hits.end());
    for (const MoveHitRecord& h : met) {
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
    met.clear();
    impl_->insideAtStart = std::move(met);
    return moved;
}

Vec3 CapsuleMover::Move(Vec3 displacement) {
    if (!physics()) {
        velocity_ = Vec3::Zero();
        return Vec3::Zero();
    }
    return physics()->MoveCapsule(*this, displacement);
}

}  // namespace engine
