// Ray casts: what they hit, what they skip, and that colliders follow their objects.

#include <cmath>

#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::kAllLayers;
using engine::kDefaultRaycastLayers;
using engine::kIgnoreRaycastLayer;
using engine::LayerBit;
using engine::LayerMask;
using engine::RayHit;

// Casts rays into small scenes and checks which collider answers, at what distance and with what
// normal. BuildLane() sets up a shared scene: a row along +z where some colliders are to be passed
// over, and single shapes off to the sides. One test reads it through a table of rays, another
// changes its objects and casts the same ray again to see when queries notice. The remaining two
// build their own scenes, for accuracy on a very long floor and for copies of an inactive
// template.
class RayCastTest : public PhysicsTest {
protected:
    // A lane of colliders along +z at height 1, each a case for what a ray skips.
    void BuildLane() {
        Build([&] {
            Floor();
            Box("crate", {0, 1, 5}, {2, 2, 2}, "Obstacle");
            Box("ghost", {0, 1, 10}, {2, 2, 2}).owner().layer = kIgnoreRaycastLayer;
            Box("coin", {0, 1, 15}, {1, 1, 1}).isTrigger = true;
            // Deactivated before the build ends, as is the component switched off on the next
            // line, so neither may stop a ray on its way to the wall.
            Box("hidden", {0, 1, 20}, {2, 2, 2}).owner().SetActive(false);
            Box("off", {0, 1, 25}, {2, 2, 2}).SetEnabled(false);
            Box("wall", {0, 1, 30}, {4, 2, 1});
            Box("layer5", {0, 1, 40}, {2, 2, 2}).owner().layer = 5;
            SceneObject& tilted = Box("tilted", {10, 1, 0}, {2, 2, 2}).owner();
            tilted.transform.localRotation = Quat::AngleAxis(45, Vec3::Up());
            // The centre at 1.5 with a height of 3 stands the capsule on the floor, its top at y =
            // 3.
            SceneObject& pillar = Object("pillar", {-10, 1.5f, 0});
            pillar.Add<CapsuleCollider>().height = 3;
            Ramp("ramp", {0, 0, 60}, 30, 6);
            SceneObject& big = Object("big", {20, 0, 0});
            big.transform.localScale = {2, 2, 2};
            // Under the doubled parent this becomes a cube of 2 centred at y = 1, so its top is at
            // y = 2.
            Box("scaled", {0, 0.5f, 0}, {1, 1, 1}, "", &big);
        });
    }
};

struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    const char* expected;  // name of the object hit; nullptr: no hit
    // In world units from the origin, whatever the length of the direction; not read when no hit
    // is expected.
    float distance;
    Vec3 normal;
    LayerMask layers = kDefaultRaycastLayers;
    bool hitTriggers = false;
};

// Distances follow from near faces: the wall's is at 30 - 0.5 = 29.5, so a ray from z = 7 travels
// 22.5, past the ghost at 9 and the coin at 14.5. For the tilted box the nearest edge is at x = 10
// - 1.414, and a ray 0.25 off the middle meets the face 0.25 further on.
TEST_F(RayCastTest, HitsTheNearestColliderItMaySee) {
    BuildLane();
    const Vec3 up{0, 1, 0}, down{0, -1, 0}, fwd{0, 0, 1}, back{0, 0, -1};
    const Vec3 left{-1, 0, 0}, right{1, 0, 0};
    const float s = std::sqrt(0.5f);
    // The wedge's height at its far end, about 3.46. The ray at z = 63 comes down halfway along,
    // where the surface is half as high.
    const float slope = 6 * std::tan(30 * engine::kDegToRad);
    // Perpendicular to the slope: as the ramp rises along +z, the normal leans back by sin 30 =
    // 0.5.
    const Vec3 slopeUp{0, std::cos(30 * engine::kDegToRad), -0.5f};
    // clang-format off
    const RayCase cases[] = {
        // what                                  origin          dir  reach hit      distance normal
        {"down onto the floor",                  {0, 5, -5},     down, 10,  "floor",  5,     up},
        {"forward into a box",                   {0, 1, -5},     fwd,  100, "crate",  9,     back},
        {"direction need not be unit length",    {0, 1, -5},     {0, 0, 7}, 100, "crate", 9, back},
        {"too short to reach",                   {0, 5, -5},     down, 4.9f, nullptr, 0,     {}},
        {"skips ignore-raycast, triggers, inactive and disabled",
                                                 {0, 1, 7},      fwd,  100, "wall",   22.5f, back},
        {"sees ignore-raycast when the mask asks", {0, 1, 7},    fwd,  100, "ghost",  2,     back,
         kAllLayers},
        {"sees triggers when asked",             {0, 1, 12},     fwd,  100, "coin",   2.5f,  back,
         kDefaultRaycastLayers, true},
        {"a mask of one layer sees only it",     {0, 1, -5},     fwd,  100, "layer5", 44,    back,
         LayerBit(5)},
        {"ignores the box it starts inside",     {0, 1, 5},      fwd,  100, "wall",   24.5f, back},
        {"ignores the capsule it starts inside", {-10, 0.2f, 0}, down, 1,   "floor",  0.2f,  up},
        {"a rotated box",                        {0, 1, 0.25f},  right, 100, "tilted",
         10.25f - std::sqrt(2.0f), {-s, 0, s}},
        {"a capsule's side",                     {-5, 1, 0},     left, 100, "pillar", 4.5f,  right},
        {"a capsule's top",                      {-10, 5, 0},    down, 100, "pillar", 2,     up},
        {"the slope of a wedge",                 {0, 5, 63},     down, 100, "ramp", 5 - slope / 2,
         slopeUp},
        {"a box under a scaled parent",          {20, 5, 0},     down, 100, "scaled", 3,     up},
    };
    // clang-format on
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RayHit hit;
        const bool got =
            physics().RayCast(c.origin, c.direction, c.maxDistance, &hit, c.layers, c.hitTriggers);
        ASSERT_EQ(got, c.expected != nullptr);
        // After an expected miss there is no hit to compare.
        if (!got) continue;
        EXPECT_EQ(hit.collider->owner().name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // Normalised because the distance is in world units: direction {0, 0, 7} over 9 units must
        // end at z = 4, not at 58.
        const Vec3 expectedPoint = c.origin + c.direction.Normalized() * c.distance;
        EXPECT_NEAR((hit.point - expectedPoint).Length(), 0.0f, 1e-4f);
        EXPECT_NEAR((hit.normal - c.normal).Length(), 0.0f, 1e-4f)
            << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    }
    EXPECT_FALSE(physics().RayCast({0, 5, 0}, {0, 0, 0}, 10)) << "no direction, no ray";
}

TEST_F(RayCastTest, TheGroundTestIsExactAllAlongALongFloor) {
    Build([&] {
        Box("floor", {0, -0.5f, 500}, {12, 1, 1200});
        Box("far", {0, -0.5f, 5000}, {12, 1, 20});
    });
    // The long floor runs from z = -100 to 1100 and the far one from 4990 to 5010, so the samples
    // take in the middle, places near the ends and large coordinates.
    for (const float z : {0.0f, 2.0f, 100.0f, 499.0f, 600.0f, 1099.0f, 4995.0f, 5009.0f}) {
        for (const float x : {0.0f, 0.3f, 5.9f}) {
            SCOPED_TRACE(testing::Message() << "x " << x << ", z " << z);
            RayHit hit;
            // Starting 0.2 above the top with a reach of 0.3 leaves 0.1 to spare, so a small error
            // shows in the distance and not as a miss.
            ASSERT_TRUE(physics().RayCast({x, 0.2f, z}, {0, -1, 0}, 0.3f, &hit));
            EXPECT_NEAR(hit.distance, 0.2f, 1e-5f);
            EXPECT_NEAR(hit.normal.y, 1, 1e-6f);
        }
    }
    // The floor is 12 wide, so its edge is at x = 6 and this ray passes 0.1 outside it.
    EXPECT_FALSE(physics().RayCast({6.1f, 0.2f, 10}, {0, -1, 0}, 0.3f)) << "beside the floor";
}

// The crate is 2 deep, so its near face is at z - 1 and a ray from z = -5 travels z + 4: 9 at
// first, 7 once it is at 3, 8 at 4.
TEST_F(RayCastTest, CollidersFollowTheirObjectsAndTheirActivity) {
    BuildLane();
    SceneObject& crate = *world().FindByName("crate");
    RayHit hit;
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3f);

    // Moved by code: queries see it after the next sync (each physics step, or asked for).
    crate.transform.localPosition.z = 3;
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3f) << "queries do not sync";
    physics().Sync();
    EXPECT_EQ(physics().LastSyncUpdates(), 1) << "only the moved collider is updated";
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    EXPECT_NEAR(hit.distance, 7, 1e-3f);
    physics().Sync();
    // Nothing moved since the last sync, so the count falls back to 0 instead of adding up.
    EXPECT_EQ(physics().LastSyncUpdates(), 0);
    crate.transform.localPosition.z = 4;
    // A frame of exactly one fixed step runs a physics step, which syncs without being asked.
    t().engine().RunFrame(t().engine().time().FixedStep());
    EXPECT_EQ(physics().LastSyncUpdates(), 1) << "the step's sync";
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
    crate.transform.localPosition.z = 3;
    physics().Sync();

    // Grown and turned: a 4-wide box turned a quarter around still reaches z = 3 - 2.
    crate.transform.localScale = {4, 1, 1};
    // The turn brings the stretched side, 2 * 4 = 8 long, in line with the ray: the near face is
    // at 3 - 4 = -1, which is 4 from the origin.
    crate.transform.localRotation = Quat::AngleAxis(90, Vec3::Up());
    physics().Sync();
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    crate.transform.localScale = {1, 1, 1};
    crate.transform.localRotation = Quat::Identity();

    // Deactivated: gone from queries; back again when reactivated.
    crate.SetActive(false);
    // No Sync() here or after reactivation: a change of activity reaches queries at once, unlike a
    // move. The next collider the ray may see is the wall.
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    EXPECT_EQ(hit.collider->owner().name, "wall");
    crate.SetActive(true);
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    EXPECT_EQ(hit.collider->owner().name, "crate");

    // A collider under a parent moves with it.
    SceneObject& big = *world().FindByName("big");
    // Only the parent moves; the child's top rises from 2 to 3, so the ray from y = 5 travels 2.
    big.transform.localPosition.y = 1;
    physics().Sync();
    ASSERT_TRUE(physics().RayCast({20, 5, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_NEAR(hit.distance, 2, 1e-3f);

    // Destroyed: gone.
    const int before = physics().ColliderCount();
    world().Destroy(crate);
    // The collider leaves with its object during the call, with no sync or frame needed.
    EXPECT_EQ(physics().ColliderCount(), before - 1);
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    EXPECT_EQ(hit.collider->owner().name, "wall");
}

TEST_F(RayCastTest, CopiesOfATemplateTakePartOnTheirOwn) {
    SceneObject* original = nullptr;
    Build([&] {
        original = &Box("template", {0, 1, 5}, {2, 2, 2}, "Obstacle").owner();
        // Done before the build ends, so the template's collider is not counted below.
        original->SetActive(false);  // templates wait inactive
    });
    EXPECT_EQ(physics().ColliderCount(), 0);
    EXPECT_FALSE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100));

    SceneObject& copy = world().Instantiate(*original);
    copy.SetActive(true);
    copy.transform.localPosition.z = 8;
    physics().Sync();
    // Only the copy counts; activating it leaves the template out.
    EXPECT_EQ(physics().ColliderCount(), 1);
    RayHit hit;
    ASSERT_TRUE(physics().RayCast({0, 1, -5}, {0, 0, 1}, 100, &hit));
    // Compares addresses, which tell the copy from its template even if their names agree.
    EXPECT_EQ(&hit.collider->owner(), &copy);
    EXPECT_EQ(hit.collider->tag(), "Obstacle");
    // The near face is at 8 - 1 = 7, so 12 from z = -5; the template's own place would give 9.
    EXPECT_NEAR(hit.distance, 12, 1e-3f);
}

}  // namespace
}  // namespace physics_test
