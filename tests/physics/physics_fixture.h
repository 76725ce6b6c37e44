// Small scenes for the physics tests: a headless engine, helpers that place colliders, a
// recorder of trigger entries and mover hits, and a runner that moves a capsule like the hero's
// motor does (forward speed, a small push down while grounded, gravity while airborne).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "support/test_engine.h"

namespace physics_test {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::CapsuleMover;
using engine::Collider;
using engine::ConvexCollider;
using engine::MoverHit;
using engine::PhysicsWorld;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

// Remembers what its object was told.
class Recorder : public engine::BehaviourOf<Recorder> {
public:
    struct Hit {
        std::string name;
        std::string tag;
        Vec3 point;
        Vec3 normal;
        Vec3 moveDirection;
        float moveLength;
    };
    std::vector<std::string> entered;  // names of the other colliders' objects
    std::vector<std::string> enteredTags;
    std::vector<Hit> hits;

    void OnTriggerEntered(Collider& other) override {
        entered.push_back(other.owner().name);
        enteredTags.push_back(other.tag());
    }
    void OnMoverHit(const MoverHit& h) override {
        hits.push_back(
            {h.object().name, h.collider->tag(), h.point, h.normal, h.moveDirection, h.moveLength});
    }
    int HitsOn(const std::string& name) const {
        int n = 0;
        for (const Hit& h : hits) n += h.name == name;
        return n;
    }
    int Entries(const std::string& name) const {
        int n = 0;
        for (const std::string& e : entered) n += e == name;
        return n;
    }
};

// Moves its object's capsule mover every physics step, as the hero's motor does.
class Runner : public engine::BehaviourOf<Runner> {
public:
    Vec3 speed;  // wished horizontal velocity (y ignored)
    bool gravity = true;
    float verticalVelocity = 0.0f;

    void OnPhysicsStep() override {
        CapsuleMover* mover = owner().Get<CapsuleMover>();
        const float dt = engine().time().FixedStep();
        if (gravity) verticalVelocity = mover->isGrounded() ? -0.1f : verticalVelocity - 12.0f * dt;
        mover->Move(Vec3{speed.x, gravity ? verticalVelocity : 0.0f, speed.z} * dt);
    }
};

class PhysicsTest : public ::testing::Test {
public:
    std::unique_ptr<testing_support::TestEngine> test_ =
        std::make_unique<testing_support::TestEngine>();

    testing_support::TestEngine& t() { return *test_; }
    engine::World& world() { return t().world(); }
    PhysicsWorld& physics() { return PhysicsWorld::Of(t().engine()); }
    // A new engine with an empty world, for the next case of a table.
    void Fresh() {
        test_.reset();
        test_ = std::make_unique<testing_support::TestEngine>();
    }

    // Runs `build` as a scene builder does: creation callbacks follow when it returns.
    void Build(const std::function<void()>& build) {
        world().BeginBuild();
        build();
        world().EndBuild();
    }

    SceneObject& Object(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = world().Create(name, parent);
        o.transform.localPosition = position;
        return o;
    }

    BoxCollider& Box(const std::string& name, Vec3 centre, Vec3 size, const std::string& tag = "",
                     SceneObject* parent = nullptr) {
        SceneObject& o = Object(name, centre, parent);
        o.tag = tag;
        auto& box = o.Add<BoxCollider>();
        box.size = size;
        return box;
    }

    // A floor whose top is at height `top`, 200 units long from z = -20.
    BoxCollider& Floor(float top = 0.0f) { return Box("floor", {0, top - 0.5f, 80}, {40, 1, 200}); }

    // The wedge of a ramp rising along +z by `degrees` over `length`, `width` wide, starting at
    // the object's origin.
    ConvexCollider& Ramp(const std::string& name, Vec3 at, float degrees, float length,
                         float width = 6.0f) {
        SceneObject& o = Object(name, at);
        auto& c = o.Add<ConvexCollider>();
        const float h = length * std::tan(degrees * engine::kDegToRad);
        const float w = width * 0.5f;
        c.points = {{-w, 0, 0},     {w, 0, 0},       {-w, 0, length},
                    {w, 0, length}, {-w, h, length}, {w, h, length}};
        return c;
    }

    // The hero: feet at `feet`, a default capsule mover (2 high, 0.5 wide), a recorder.
    CapsuleMover& Hero(Vec3 feet, Vec3 speed = {}, bool runs = true) {
        SceneObject& o = Object("hero", feet);
        o.tag = "Player";
        auto& mover = o.Add<CapsuleMover>();
        o.Add<Recorder>();
        if (runs) o.Add<Runner>().speed = speed;
        return mover;
    }

    static Recorder& RecorderOf(const Collider& c) { return *c.owner().Get<Recorder>(); }
    static Runner& RunnerOf(const Collider& c) { return *c.owner().Get<Runner>(); }
    static Vec3 Feet(const CapsuleMover& m) { return m.transform().Position(); }

    // One physics step per frame.
    void Steps(int n) { t().Step(n); }
};

}  // namespace physics_test
