// Bounds: the world-space box of every kind of collider, placed, turned and scaled.

#include <cmath>

#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::BoundingBox;

using BoundsTest = PhysicsTest;

// Compares a collider's reported box with an expected centre and size, each within a distance of
// 1e-4. The table test builds one collider per case in a new engine, checks Bounds() here, then
// drops a ray through the box's centre to hold the physics shape to the same top. The second test
// moves and deactivates a collider with no step or Sync() in between, so Bounds() has to follow
// the transform by itself.
void ExpectBox(const BoundingBox& got, Vec3 centre, Vec3 size) {
    EXPECT_NEAR((got.Centre() - centre).Length(), 0, 1e-4f)
        << got.Centre().x << " " << got.Centre().y << " " << got.Centre().z;
    EXPECT_NEAR((got.Size() - size).Length(), 0, 1e-4f)
        << got.Size().x << " " << got.Size().y << " " << got.Size().z;
}

TEST_F(BoundsTest, EveryColliderKindPlacedTurnedAndScaled) {
    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char* what;
        std::function<Collider&(BoundsTest&)> make;
        Vec3 centre;
        Vec3 size;
        // False for the wedge: over its centre, at z = 7, the slope is 2 high while the box's top
        // is at 4, so the ray would meet it too low.
        bool topOverCentre = true;  // the shape's highest point is above the bounds' centre
    } const cases[] = {
        {"a box with an offset centre",
         [](BoundsTest& f) -> Collider& {
             BoxCollider& b = f.Box("b", {1, 2, 3}, {1, 2, 4});
             b.centre = {0, 1, 0};
             return b;
         },
         {1, 3, 3},
         {1, 2, 4}},
        {"a box turned a quarter about y",
         [](BoundsTest& f) -> Collider& {
             BoxCollider& b = f.Box("b", {0, 0, 0}, {1, 2, 4});
             b.owner().transform.localRotation = Quat::AngleAxis(90, Vec3::Up());
             return b;
         },
         {0, 0, 0},
         {4, 2, 1}},
        {"a cube turned 45 degrees about y",
         [](BoundsTest& f) -> Collider& {
             BoxCollider& b = f.Box("b", {0, 0, 0}, {2, 2, 2});
             // The half extent along x and z becomes cos 45 + sin 45 = 1.414, so the box is 2.83
             // wide where the cube is 2.
             b.owner().transform.localRotation = Quat::AngleAxis(45, Vec3::Up());
             return b;
         },
         {0, 0, 0},
         {2 * r2, 2, 2 * r2}},
        {"a box under a scaled, moved parent",
         [](BoundsTest& f) -> Collider& {
             SceneObject& p = f.Object("p", {10, 0, 0});
             // The parent's scale stretches the child's offset as well as its size: x = 10 + 2 * 1
             // = 12, y = 3 * 1 = 3.
             p.transform.localScale = {2, 3, 1};
             return f.Box("b", {1, 1, 0}, {1, 1, 1}, "", &p);
         },
         {12, 3, 0},
         {2, 3, 1}},
        {"an upright capsule",
         [](BoundsTest& f) -> Collider& {
             auto& c = f.Object("c", {0, 1, 0}).Add<CapsuleCollider>();
             c.radius = 0.5f;
             c.height = 3;
             return c;
         },
         {0, 1, 0},
         {1, 3, 1}},
        {"a capsule lying along x",
         [](BoundsTest& f) -> Collider& {
             SceneObject& o = f.Object("c", {0, 0, 0});
             o.transform.localRotation = Quat::AngleAxis(90, Vec3::Forward());
             auto& c = o.Add<CapsuleCollider>();
             c.height = 3;
             return c;
         },
         {0, 0, 0},
         {3, 1, 1}},
        {"a capsule shorter than it is wide is a sphere",
         [](BoundsTest& f) -> Collider& {
             auto& c = f.Object("c", {0, 0, 0}).Add<CapsuleCollider>();
             c.radius = 1;
             // The height wins over the radius, which counts as half the height, 0.5: the box is 1
             // wide, not 2.
             c.height = 1;
             return c;
         },
         {0, 0, 0},
         {1, 1, 1}},
        {"a wedge",
         [](BoundsTest& f) -> Collider& {
             return f.Ramp("w", {0, 0, 5}, 45, 4, 2);
         },
         {0, 2, 7},
         {2, 4, 4},
         false},
        {"the hero's capsule ignores its object's turn",
         [](BoundsTest& f) -> Collider& {
             CapsuleMover& m = f.Hero({0, 0, 0}, {}, false);
             m.owner().transform.localRotation = Quat::AngleAxis(90, Vec3::Forward());
             return m;
         },
         {0, 1, 0},
         {1, 2, 1}},
        {"the hero's capsule shrunk for a slide",
         [](BoundsTest& f) -> Collider& {
             CapsuleMover& m = f.Hero({0, 0, 0}, {}, false);
             // A height of 2 / 3 is less than twice the radius of 0.5, so the width shrinks to 2 /
             // 3 too. Dividing the centre as well keeps the bottom at the feet.
             m.height /= 3;
             m.centre.y /= 3;
             return m;
         },
         {0, 1.0f / 3, 0},
         {2.0f / 3, 2.0f / 3, 2.0f / 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Collider* collider = nullptr;
        // Fresh() has destroyed the previous case's world, so the pointer is set anew for each
        // case.
        Build([&] { collider = &c.make(*this); });
        ExpectBox(collider->Bounds(), c.centre, c.size);
        // The shape itself agrees: a ray from far above meets it at the top of the bounds.
        if (!c.topOverCentre) continue;
        engine::RayHit hit;
        const BoundingBox b = collider->Bounds();
        ASSERT_TRUE(physics().RayCast({b.Centre().x, 50, b.Centre().z}, {0, -1, 0}, 100, &hit));
        EXPECT_NEAR(hit.point.y, b.max.y, 1e-3f);
    }
}

TEST_F(BoundsTest, FollowTheObjectWithoutAPhysicsStep) {
    BoxCollider* box = nullptr;
    Build([&] { box = &Box("b", {0, 0, 0}, {1, 1, 1}); });
    box->owner().transform.localPosition = {5, 6, 7};
    ExpectBox(box->Bounds(), {5, 6, 7}, {1, 1, 1});
    box->owner().SetActive(false);
    // An inactive object still reports its box; only TakesPart() tells that it has left the
    // physics.
    ExpectBox(box->Bounds(), {5, 6, 7}, {1, 1, 1});
    EXPECT_FALSE(box->TakesPart());
}

}  // namespace
}  // namespace physics_test
