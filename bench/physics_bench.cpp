// The cost of physics on a full track: fifteen segments' worth of colliders (about 400: lane
// floors, side walls, obstacles, a ramp and coin trigger volumes per segment) and the hero's
// capsule mover running down the middle lane through the coins.
//
//   build/bench/physics_bench
//
// BM_PhysicsStep is one fixed step as the game runs it: the hero's Move and ground ray in its
// physics step, then the physics world's hook (placement check, trigger report). The others
// take its parts apart.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/engine.h"
#include "platform/physics.h"
#include "shared/hero_figures.h"

// Counts heap allocations, to see what a step allocates once the track is built. (GCC cannot
// tell that the replaced operator new and delete belong together.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::BoxCollider;
using engine::CapsuleMover;
using engine::ConvexCollider;
using engine::Engine;
using engine::PhysicsWorld;
using engine::SceneObject;
using engine::Vec3;

constexpr int kSegments = 15;
constexpr float kSegmentLength = 30.0f;
constexpr float kLane = game::HeroFigures::LANE_DISTANCE;
constexpr float kDt = 0.02f;

// Moves the hero like its motor: forward speed, a push down on the ground, gravity in the air,
// the ground ray from inside the capsule. Loops back to the track's start at its end.
class BenchRunner : public engine::BehaviourOf<BenchRunner> {
public:
    float vertical = 0.0f;
    int grounded = 0;

    void OnPhysicsStep() override {
        CapsuleMover* mover = owner().Get<CapsuleMover>();
        PhysicsWorld& physics = PhysicsWorld::Of(engine());
        const engine::BoundingBox b = mover->Bounds();
        const bool onGround =
            physics.RayCast({b.Centre().x, b.min.y + 0.2f, b.Centre().z}, {0, -1, 0}, 0.3f);
        grounded += onGround;
        vertical = onGround ? -0.1f : vertical - 12.0f * kDt;
        mover->Move(Vec3{0, vertical, 7.0f} * kDt);
        if (transform().localPosition.z > kSegments * kSegmentLength - 10)
            transform().localPosition.z = 5;
    }
};

struct Track {
    std::unique_ptr<Engine> engine;
    SceneObject* level = nullptr;
    CapsuleMover* hero = nullptr;
    int colliders = 0;
};

BoxCollider& AddBox(Engine& e, SceneObject& parent, Vec3 at, Vec3 size, bool trigger = false) {
    SceneObject& o = e.world().Create("box", &parent);
    o.transform.localPosition = at;
    auto& b = o.Add<BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return b;
}

// A segment as the level data lays it out: root, placeholders, pieces, their colliders.
void BuildSegment(Engine& e, SceneObject& level, int index) {
    SceneObject& segment = e.world().Create("segment", &level);
    segment.transform.localPosition = {0, 0, index * kSegmentLength};
    for (int lane = -1; lane <= 1; ++lane)
        AddBox(e, segment, {lane * kLane, -0.5f, kSegmentLength / 2}, {kLane, 1, kSegmentLength});
    for (int side = -1; side <= 1; side += 2)
        AddBox(e, segment, {side * 4.5f, 1, kSegmentLength / 2}, {1, 2, kSegmentLength});
    // Obstacles in the side lanes, each a piece under a placeholder.
    for (int k = 0; k < 8; ++k) {
        SceneObject& placeholder = e.world().Create("placeholder", &segment);
        placeholder.transform.localPosition = {(k % 2 ? 1 : -1) * kLane, 0, 3.0f + k * 3.2f};
        SceneObject& piece = e.world().Create("piece", &placeholder);
        piece.tag = "Obstacle";
        AddBox(e, piece, {0, 0.75f + (k % 3) * 0.25f, 0}, {2, 1.5f + (k % 3) * 0.5f, 1});
    }
    // A ramp in the left lane.
    SceneObject& ramp = e.world().Create("ramp", &segment);
    ramp.transform.localPosition = {-kLane, 0, 20};
    auto& wedge = ramp.Add<ConvexCollider>();
    const float h = 4 * std::tan(30 * engine::kDegToRad);
    wedge.points = {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 4}, {1, 0, 4}, {-1, h, 4}, {1, h, 4}};
    // A coin group down the middle lane: thirteen trigger volumes.
    SceneObject& coins = e.world().Create("coins", &segment);
    coins.transform.localPosition = {0, 1, 2};
    for (int k = 0; k < 13; ++k) AddBox(e, coins, {0, 0, k * 2.0f}, {0.6f, 0.6f, 0.2f}, true);
}

Track MakeTrack() {
    Track t;
    engine::EngineConfig config;
    config.memoryPreferences = true;
    config.useSecretService = false;
    config.echoLog = false;
    config.seed = 1;
    config.fixedStep = kDt;
    t.engine = std::make_unique<Engine>(config);
    Engine& e = *t.engine;
    e.world().BeginBuild();
    t.level = &e.world().Create("level");
    for (int i = 0; i < kSegments; ++i) BuildSegment(e, *t.level, i);
    SceneObject& hero = e.world().Create("hero");
    hero.tag = "Player";
    hero.transform.localPosition = {0, 0.02f, 5};
    t.hero = &hero.Add<CapsuleMover>();
    hero.Add<BenchRunner>();
    e.world().EndBuild();
    e.RunFrames(10, kDt);  // settle on the floor
    t.colliders = PhysicsWorld::Of(e).ColliderCount();
    return t;
}

void Report(benchmark::State& state, const Track& t) {
    state.counters["colliders"] = t.colliders;
}

// One fixed step of the whole frame loop: the hero's Move and ground ray, then the hook.
void BM_PhysicsStep(benchmark::State& state) {
    Track t = MakeTrack();
    const long before = g_allocations.load();
    for (auto _ : state) t.engine->RunFrame(kDt);
    Report(state, t);
    state.counters["allocs/step"] = static_cast<double>(g_allocations.load() - before) /
                                    static_cast<double>(state.iterations());
    state.counters["grounded%"] =
        100.0 * t.hero->owner().Get<BenchRunner>()->grounded / (state.iterations() + 10);
}
BENCHMARK(BM_PhysicsStep);

// The placement check of every collider when nothing moved.
void BM_SyncNothingMoved(benchmark::State& state) {
    Track t = MakeTrack();
    PhysicsWorld& physics = PhysicsWorld::Of(*t.engine);
    for (auto _ : state) physics.Sync();
    Report(state, t);
}
BENCHMARK(BM_SyncNothingMoved);

// The worst case: the whole level moved, every collider updated in the collision world.
void BM_SyncEverythingMoved(benchmark::State& state) {
    Track t = MakeTrack();
    PhysicsWorld& physics = PhysicsWorld::Of(*t.engine);
    float x = 0;
    for (auto _ : state) {
        x = x > 0 ? -1e-3f : 1e-3f;
        t.level->transform.localPosition.x = x;
        physics.Sync();
    }
    Report(state, t);
    state.counters["updated"] = physics.LastSyncUpdates();
}
BENCHMARK(BM_SyncEverythingMoved);

// One Move of the hero along the floor (sync included), without the frame around it.
void BM_MoveAlongTheFloor(benchmark::State& state) {
    Track t = MakeTrack();
    for (auto _ : state) {
        t.hero->Move({0, -0.002f, 0.14f});
        if (t.hero->transform().localPosition.z > kSegments * kSegmentLength - 10)
            t.hero->transform().localPosition.z = 5;
    }
    Report(state, t);
}
BENCHMARK(BM_MoveAlongTheFloor);

// The hero's ground ray (sync included).
void BM_GroundRay(benchmark::State& state) {
    Track t = MakeTrack();
    PhysicsWorld& physics = PhysicsWorld::Of(*t.engine);
    const engine::BoundingBox b = t.hero->Bounds();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            physics.RayCast({b.Centre().x, b.min.y + 0.2f, b.Centre().z}, {0, -1, 0}, 0.3f));
    Report(state, t);
}
BENCHMARK(BM_GroundRay);

// The hook alone: placement check and trigger report.
void BM_TriggerReport(benchmark::State& state) {
    Track t = MakeTrack();
    PhysicsWorld& physics = PhysicsWorld::Of(*t.engine);
    for (auto _ : state) physics.AfterPhysicsStep();
    Report(state, t);
}
BENCHMARK(BM_TriggerReport);

}  // namespace

BENCHMARK_MAIN();
