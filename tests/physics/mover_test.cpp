// The capsule mover: runs along floors, stops at walls, slides, climbs ramps and steps, does not
// tunnel, and shrinks for a slide.

#include <cmath>

#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

constexpr float kDt = 0.02f;
constexpr float kSkin = 0.02f;
// How far the feet may float above the ground: the skin and the sweep's own tolerance.
constexpr float kFloat = kSkin + 0.005f;

using MoverTest = PhysicsTest;

TEST_F(MoverTest, RunsAlongTheFloorWithoutSinking) {
    CapsuleMover* hero = nullptr;
    Build([&] {
        Floor();
        hero = &Hero({0, 0.3f, 0}, {0, 0, 7});
    });
    float lowest = 1e9f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        if (i > 20) lowest = std::min(lowest, Feet(*hero).y);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(Feet(*hero).y, kFloat);
    EXPECT_NEAR(Feet(*hero).z, 7 * 150 * kDt, 1e-2f) << "the floor costs no forward speed";
    EXPECT_TRUE(hero->isGrounded());
    EXPECT_NEAR(hero->velocity().z, 7, 1e-3f);
    EXPECT_NEAR(hero->velocity().y, 0, 1e-3f);
    EXPECT_NEAR(Feet(*hero).x, 0, 1e-4f);

    // The hero's ground test: a ray from inside its own capsule sees the floor, not the hero.
    const engine::BoundingBox b = hero->Bounds();
    engine::RayHit hit;
    ASSERT_TRUE(
        physics().RayCast({b.Centre().x, b.min.y + 0.2f, b.Centre().z}, {0, -1, 0}, 0.3f, &hit));
    EXPECT_EQ(hit.collider->owner().name, "floor");
}

TEST_F(MoverTest, RunsOverTheSeamsOfATrackMadeOfManyBoxes) {
    // Fifteen segments of floor, each a little off in height as placed pieces can be.
    CapsuleMover* hero = nullptr;
    Build([&] {
        for (int i = 0; i < 15; ++i) {
            const float wobble = (i % 3 - 1) * 2e-4f;
            Box("segment", {0, -0.5f + wobble, 5.0f + 10.0f * i}, {8, 1, 10});
        }
        hero = &Hero({0, kSkin, 0.5f}, {0, 0, 9});
    });
    Steps(300);  // 54 units, five seams a second
    EXPECT_NEAR(Feet(*hero).z, 0.5f + 9 * 300 * kDt, 0.05f);
    EXPECT_NEAR(Feet(*hero).x, 0, 1e-3f);
    EXPECT_LE(std::fabs(Feet(*hero).y), kFloat + 1e-3f);
    EXPECT_TRUE(hero->isGrounded());
}

TEST_F(MoverTest, RunsOnALongFloorWhereverItIs) {
    // Far from a long box's centre, and far from the world's origin.
    for (const float z : {0.0f, 450.0f, 600.0f, 1050.0f, 4000.0f}) {
        SCOPED_TRACE(testing::Message() << "from z " << z);
        Fresh();
        CapsuleMover* hero = nullptr;
        Build([&] {
            Box("floor", {0, -0.5f, 500}, {12, 1, 1200});
            Box("far", {0, -0.5f, 4050}, {12, 1, 200});
            hero = &Hero({0, 0.1f, z}, {0, 0, 20});
        });
        Steps(10);
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            lowest = std::min(lowest, Feet(*hero).y);
            highest = std::max(highest, Feet(*hero).y);
            ASSERT_TRUE(hero->isGrounded()) << "step " << i;
        }
        EXPECT_GE(lowest, kSkin - 1e-3f);
        EXPECT_LE(highest, kFloat);
        EXPECT_NEAR(Feet(*hero).z, z + 20 * 110 * kDt, 0.05f);
    }
}

TEST_F(MoverTest, StopsAtAWallAndReportsItOncePerMove) {
    CapsuleMover* hero = nullptr;
    Build([&] {
        Floor();
        Box("wall", {0, 1.5f, 5}, {10, 3, 1}, "Obstacle");
        // A little above the floor, so that only the wall is met at first.
        hero = &Hero({0, 0.1f, 2});
    });
    Recorder& rec = RecorderOf(*hero);
    const Vec3 moved = hero->Move({0, 0, 2});
    // The capsule's front (z + 0.5) stops a skin short of the wall's face at z = 4.5.
    EXPECT_NEAR(Feet(*hero).z, 4.5f - 0.5f - kSkin, 2e-3f);
    EXPECT_NEAR(moved.z, Feet(*hero).z - 2, 1e-5f);
    ASSERT_EQ(rec.hits.size(), 1u);
    EXPECT_EQ(rec.hits[0].name, "wall");
    EXPECT_EQ(rec.hits[0].tag, "Obstacle");
    EXPECT_NEAR((rec.hits[0].normal - Vec3{0, 0, -1}).Length(), 0, 1e-2f);
    EXPECT_NEAR(rec.hits[0].point.z, 4.5f, 2e-3f);
    EXPECT_NEAR((rec.hits[0].moveDirection - Vec3{0, 0, 1}).Length(), 0, 1e-6f);
    EXPECT_NEAR(rec.hits[0].moveLength, 2, 1e-6f);

    // Pushing on: no further, one report per Move.
    rec.hits.clear();
    const float z = Feet(*hero).z;
    for (int i = 0; i < 3; ++i) hero->Move({0, 0, 0.2f});
    EXPECT_NEAR(Feet(*hero).z, z, 1e-3f);
    EXPECT_EQ(rec.HitsOn("wall"), 3);

    // Running at it through the engine: stopped, velocity zero, the wall reported every step.
    rec.hits.clear();
    RunnerOf(*hero).speed = {0, 0, 7};
    Steps(10);  // lands
    rec.hits.clear();
    Steps(20);
    EXPECT_NEAR(Feet(*hero).z, z, 1e-3f);
    EXPECT_NEAR(hero->velocity().z, 0, 0.05f);
    EXPECT_EQ(rec.HitsOn("wall"), 20);
    EXPECT_EQ(rec.HitsOn("floor"), 20) << "the push down touches the floor every step";
}

TEST_F(MoverTest, ReportsEveryColliderOfOneMoveOnceAndStopsInACorner) {
    CapsuleMover* hero = nullptr;
    Build([&] {
        Floor();
        Box("right", {1.5f, 1, 0}, {1, 2, 10});  // face at x = 1
        Box("front", {0, 1, 2.5f}, {10, 2, 1});  // face at z = 2
        hero = &Hero({0, 0.1f, 0}, {}, false);
    });
    hero->Move({3, -0.2f, 3});
    EXPECT_NEAR(Feet(*hero).x, 1 - 0.5f - kSkin, 3e-3f);
    EXPECT_NEAR(Feet(*hero).z, 2 - 0.5f - kSkin, 3e-3f);
    EXPECT_LE(Feet(*hero).y, kFloat);
    const Recorder& rec = RecorderOf(*hero);
    EXPECT_EQ(rec.HitsOn("right"), 1);
    EXPECT_EQ(rec.HitsOn("front"), 1);
    EXPECT_EQ(rec.HitsOn("floor"), 1);
    EXPECT_EQ(rec.hits.size(), 3u);
}

TEST_F(MoverTest, SlidesAlongWallsItMeetsAtAnAngle) {
    // A long wall whose face passes through `face`, turned by `turn` degrees from the hero's way;
    // the hero keeps the part of its motion along the face and loses the part into it.
    struct Case {
        const char* what;
        float turn;
        Vec3 face;
        Vec3 speed;
    } const cases[] = {
        {"pushing into a side wall keeps the forward speed", 0, {-1, 1, 0}, {-3, 0, 7}},
        {"a wall 30 degrees off the way", 30, {0, 1, 4}, {0, 0, 7}},
        {"a wall 45 degrees off the way", 45, {0, 1, 4}, {0, 0, 7}},
        {"a wall almost across the way", 80, {0, 1, 4}, {0, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        const Quat turn = Quat::AngleAxis(c.turn, Vec3::Up());
        const Vec3 n = turn.Rotate({1, 0, 0});  // the face's normal, towards the hero
        CapsuleMover* hero = nullptr;
        Build([&] {
            Floor();
            Box("wall", c.face - n * 0.5f, {1, 2, 60}).owner().transform.localRotation = turn;
            hero = &Hero({0, kSkin, 0}, c.speed);
        });
        Steps(100);
        const Vec3 centre = Feet(*hero) + Vec3{0, 1, 0};
        EXPECT_NEAR(Dot(centre - c.face, n), 0.5f + kSkin, 3e-3f) << "touching, by the skin";
        const Vec3 slide = c.speed - n * std::min(0.0f, Dot(c.speed, n));
        EXPECT_NEAR((hero->velocity() - slide).Length(), 0, 0.02f)
            << hero->velocity().x << " " << hero->velocity().y << " " << hero->velocity().z;
        EXPECT_LE(Feet(*hero).y, kFloat);
        EXPECT_GT(RecorderOf(*hero).HitsOn("wall"), 0);
    }
}

TEST_F(MoverTest, ClimbsWalkableRampsAtAnySpeed) {
    struct Case {
        float degrees;
        float speed;
        bool climbs;
    } const cases[] = {
        {30, 7, true}, {30, 15, true}, {30, 40, true},  {20, 7, true},
        {44, 7, true}, {60, 7, false}, {60, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees at " << c.speed);
        Fresh();
        const float length = 6;
        const float top = length * std::tan(c.degrees * engine::kDegToRad);
        CapsuleMover* hero = nullptr;
        Build([&] {
            Floor();
            Ramp("ramp", {0, 0, 3}, c.degrees, length);
            Box("deck", {0, top / 2, 3 + length + 20}, {6, top, 40});
            hero = &Hero({0, kSkin, 0}, {0, 0, c.speed});
        });
        float worstOnRamp = 0;
        const int steps = static_cast<int>(std::ceil((length + 8) / (c.speed * kDt)));
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            const Vec3 f = Feet(*hero);
            // On the slope the feet stay near the surface under the capsule's centre line.
            if (c.climbs && f.z > 4 && f.z < 3 + length - 1) {
                const float surface = (f.z - 3) * std::tan(c.degrees * engine::kDegToRad);
                worstOnRamp = std::max(worstOnRamp, std::fabs(f.y - surface));
            }
        }
        const Vec3 f = Feet(*hero);
        if (c.climbs) {
            EXPECT_GT(f.z, 3 + length + 1) << "up and onto the deck";
            EXPECT_NEAR(f.y, top, kFloat + 0.01f);
            EXPECT_TRUE(hero->isGrounded());
            // A round bottom sits a little above a slope: r (1 / cos a - 1) at most.
            EXPECT_LT(worstOnRamp,
                      0.5f * (1 / std::cos(c.degrees * engine::kDegToRad) - 1) + 0.05f);
        } else {
            EXPECT_LT(f.y, 0.3f + 0.05f) << "a steep slope is a wall";
            EXPECT_LT(f.z, 3.2f);
        }
    }
}

TEST_F(MoverTest, ClimbsStepsUpToTheStepHeightOnly) {
    struct Case {
        float height;
        bool climbs;
    } const cases[] = {{0.1f, true},  {0.2f, true},  {0.28f, true},
                       {0.4f, false}, {0.6f, false}, {2.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ledge " << c.height);
        Fresh();
        CapsuleMover* hero = nullptr;
        Build([&] {
            Floor();
            Box("ledge", {0, c.height / 2, 13}, {6, c.height, 20}, "Obstacle");
            hero = &Hero({0, kSkin, 0}, {0, 0, 7});
        });
        Steps(100);
        const Vec3 f = Feet(*hero);
        if (c.climbs) {
            EXPECT_NEAR(f.z, 14, 0.1f) << "climbing costs (almost) no speed";
            EXPECT_NEAR(f.y, c.height, kFloat + 0.005f);
        } else {
            // Stopped a skin short; a ledge below the bottom sphere's centre meets the sphere.
            const float sphere = 0.5f + kSkin;
            const float below = std::max(0.0f, sphere - c.height);
            EXPECT_NEAR(f.z, 3 - std::sqrt(sphere * sphere - below * below), 5e-3f);
            EXPECT_LE(f.y, kFloat);
            EXPECT_GT(RecorderOf(*hero).HitsOn("ledge"), 0);
        }
    }
}

TEST_F(MoverTest, DoesNotTunnelThroughThinBoxes) {
    struct Case {
        const char* what;
        Vec3 start;  // feet
        Vec3 box;    // centre of the thin box
        Vec3 size;
        Vec3 move;  // one Move
        Vec3 stop;  // where the feet end
    } const cases[] = {
        {"a 5 cm wall, 15 units in one step",
         {0, 1, 0},
         {0, 2, 10},
         {6, 4, 0.05f},
         {0, 0, 15},
         {0, 1, 10 - 0.025f - 0.5f - kSkin}},
        {"a 1 cm wall, 15 units in one step",
         {0, 1, 0},
         {0, 2, 10},
         {6, 4, 0.01f},
         {0, 0, 15},
         {0, 1, 10 - 0.005f - 0.5f - kSkin}},
        {"a 5 cm floor, falling 15 units",
         {0, 10, 0},
         {0, 0, 0},
         {6, 0.05f, 6},
         {0, -15, 0},
         {0, 0.025f + kSkin, 0}},
        {"a wall met diagonally",
         {0, 1, 0},
         {0, 2, 10},
         {40, 4, 0.05f},
         {15, 0, 15},
         {15, 1, 10 - 0.025f - 0.5f - kSkin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        CapsuleMover* hero = nullptr;
        BoxCollider* thin = nullptr;
        Build([&] {
            thin = &Box("thin", c.box, c.size);
            hero = &Hero(c.start, {}, false);
        });
        hero->Move(c.move);
        // Within a few millimetres of touching by the skin, after a sweep of 15 units.
        EXPECT_NEAR((Feet(*hero) - c.stop).Length(), 0, 1e-2f)
            << Feet(*hero).x << " " << Feet(*hero).y << " " << Feet(*hero).z;
        // And never into the box.
        EXPECT_FALSE(hero->Bounds().Intersects(thin->Bounds()));
        EXPECT_EQ(RecorderOf(*hero).HitsOn("thin"), 1);
    }
}

TEST_F(MoverTest, AThirdOfTheHeightPassesUnderABar) {
    CapsuleMover* hero = nullptr;
    Build([&] {
        Floor();
        // The bar's underside is 1.2 above the floor: a standing hero (2) hits it.
        Box("bar", {0, 1.5f, 6}, {6, 0.6f, 0.4f}, "Obstacle");
        hero = &Hero({0, kSkin, 0}, {0, 0, 7});
    });
    Steps(5);
    EXPECT_EQ(RecorderOf(*hero).HitsOn("bar"), 0);

    // Slide: height and centre divided by 3, as the hero's motor does.
    hero->height /= 3;
    hero->centre.y /= 3;
    const engine::BoundingBox crouched = hero->Bounds();
    EXPECT_NEAR(crouched.Size().y, 2.0f / 3, 1e-4f);
    EXPECT_NEAR(crouched.min.y, Feet(*hero).y, 1e-4f) << "the feet stay where they were";
    Steps(60);
    EXPECT_GT(Feet(*hero).z, 7.0f) << "under the bar and past it";
    EXPECT_EQ(RecorderOf(*hero).HitsOn("bar"), 0);
    EXPECT_LE(Feet(*hero).y, kFloat);

    // Standing again.
    hero->height *= 3;
    hero->centre.y *= 3;
    EXPECT_NEAR(hero->Bounds().Size().y, 2, 1e-4f);

    // The same run standing up is stopped by the bar.
    Fresh();
    Build([&] {
        Floor();
        Box("bar", {0, 1.5f, 6}, {6, 0.6f, 0.4f}, "Obstacle");
        hero = &Hero({0, kSkin, 0}, {0, 0, 7});
    });
    Steps(65);
    EXPECT_LT(Feet(*hero).z, 6.0f);
    ASSERT_GT(RecorderOf(*hero).HitsOn("bar"), 0);
    for (const Recorder::Hit& h : RecorderOf(*hero).hits) {
        if (h.name != "bar") continue;
        EXPECT_EQ(h.tag, "Obstacle");
    }
}

TEST_F(MoverTest, FallsLandsAndIgnoresTriggersAndItsOwnObject) {
    CapsuleMover* hero = nullptr;
    Build([&] {
        Floor();
        Box("coin", {0, 1, 3}, {1, 1, 1}).isTrigger = true;
        hero = &Hero({0, 3, 0}, {0, 0, 7});
        // Something the hero carries with a solid collider never blocks it.
        Box("backpack", {0, 1, -0.3f}, {0.6f, 0.8f, 0.4f}, "", &hero->owner());
    });
    Steps(1);
    EXPECT_FALSE(hero->isGrounded());
    EXPECT_LT(hero->velocity().y, 0);
    Steps(60);
    EXPECT_TRUE(hero->isGrounded());
    EXPECT_LE(Feet(*hero).y, kFloat);
    EXPECT_GT(Feet(*hero).z, 5) << "the coin does not block";
    EXPECT_EQ(RecorderOf(*hero).HitsOn("coin"), 0);
    EXPECT_EQ(RecorderOf(*hero).HitsOn("backpack"), 0);
}

TEST_F(MoverTest, DoesNothingWhileItTakesNoPart) {
    CapsuleMover* hero = nullptr;
    Build([&] {
        Floor();
        hero = &Hero({0, 1, 0}, {}, false);
    });
    hero->SetEnabled(false);
    EXPECT_FALSE(hero->TakesPart());
    EXPECT_TRUE(hero->Move({0, 0, 5}) == Vec3::Zero());
    EXPECT_NEAR(Feet(*hero).z, 0, 1e-6f);
    hero->SetEnabled(true);
    hero->Move({0, 0, 5});
    EXPECT_NEAR(Feet(*hero).z, 5, 1e-5f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(MoverTest, JumpsOffTheGroundItRestsOn) {
    // A long floor whose centre is far away, and the hero's own sizes among others.
    for (const float skin : {0.02f, 0.08f}) {
        for (const float radius : {0.5f, 0.4f}) {
            SCOPED_TRACE(testing::Message() << "skin " << skin << ", radius " << radius);
            Fresh();
            CapsuleMover* hero = nullptr;
            Build([&] {
                Box("floor", {0, -0.5f, 500}, {12, 1, 1200});
                hero = &Hero({0, 0.1f, 0}, {0, 0, 7});
                hero->skinWidth = skin;
                hero->radius = radius;
            });
            Steps(20);  // landed and running
            for (int i = 0; i < 30; ++i) {
                Steps(1);
                ASSERT_TRUE(hero->isGrounded());
                EXPECT_GE(Feet(*hero).y, skin - 2e-3f) << "resting on the skin, not sinking";
                const float y = Feet(*hero).y;
                // The first step of a jump, from every spot of the run: up and forward.
                const Vec3 feet = Feet(*hero);
                hero->Move({0, 0.1f, 0.14f});
                EXPECT_NEAR(Feet(*hero).y, y + 0.1f, 1e-4f) << "at z " << feet.z;
                hero->transform().localPosition = feet;  // back down, run on
                hero->Move({0, -0.01f, 0});
            }
        }
    }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A hazard that moves into the capsule between two moves (0.4 units deep or more in one step) is
// a hit on the next move, however the capsule moves then; the floor it rests on is not.
class MoverOverlap : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(MoverOverlap, AColliderAlreadyInsideTheCapsuleWhenAMoveBeginsIsAHit) {
    const float depth = GetParam();
    CapsuleMover* hero = nullptr;
    engine::SceneObject* hazard = nullptr;
    Build([&] {
        Floor();
        hero = &Hero({0, 0.02f, 0});
        hazard = &Box("charger", {0, 1, 3}, {1, 2, 1}, "Obstacle").owner();
    });
    hero->Move({0, -0.1f, 0});  // settle on the floor
    Recorder& rec = RecorderOf(*hero);
    rec.hits.clear();
    // The hazard's back face comes `depth` into the capsule's front (capsule z + 0.5).
    hazard->transform.localPosition.z = 1.0f - depth;
    physics().Sync();  // moved by code: the world sees it at the next step's sync, or now
    hero->Move({0, -0.01f, 0.14f});
    EXPECT_EQ(rec.HitsOn("charger"), 1);
    rec.hits.clear();
    hero->Move({0, -0.01f, -0.14f});  // backing out still starts inside
    EXPECT_EQ(rec.HitsOn("charger"), 1);
    rec.hits.clear();
    hazard->transform.localPosition.z = 5.0f;  // gone: the floor alone is never a hit from inside
    physics().Sync();
    hero->Move({0, -0.01f, 0.14f});
    EXPECT_EQ(rec.HitsOn("charger"), 0);
    EXPECT_LE(rec.HitsOn("floor"), 1);
}

INSTANTIATE_TEST_SUITE_P(Depths, MoverOverlap, ::testing::Values(0.05f, 0.4f, 0.6f, 0.9f));

}  // namespace
}  // namespace physics_test
