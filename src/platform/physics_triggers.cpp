#include "platform/physics_internal.h"

namespace engine {

// ---- triggers -----------------------------------------------------------------------------------

namespace {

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
    // Colliders come and go as the track is laid, always further along it: without upkeep the
    // broadphase tree grows lopsided, and every insertion and query walks deeper. Bullet's own
    // collision pass would tidy it a little at every step; queries alone never do.
    im.broadphase.m_sets[0].optimizeIncremental(Impl::kTreeUpkeepPasses);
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

}  // namespace engine
