/*
 * Builds the testbed world in one pass: light, camera, floor, turntable with five primitives,
 * random-looking scenery and finally the widget panel. Meshes are built once and shared among the
 * objects that repeat them, with tint and transform set per object. Whatever is parented to the
 * turntable turns with it, because only the table itself carries the rotating behaviour. The
 * scenery comes from a fixed-seed generator, so its layout depends on the exact order of the
 * draws.
 */
#include "scenes/testbed.h"

#include <cstdint>

#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/render.h"

namespace game {

using engine::Color;
using engine::MeshBuilder;
using engine::MeshRenderer;
using engine::Quat;
using engine::SceneObject;
using engine::Shading;
using engine::SharedMesh;
using engine::Vec3;
namespace shapes = engine::shapes;

// Scaling by the frame time keeps the speed independent of the frame rate: at 18 degrees per
// second a full turn takes 20 seconds.
void Turntable::OnFrame() {
    transform().Rotate(Vec3::Up(), degreesPerSecond * engine().time().FrameTime());
}

namespace {

// The scene's own little generator, so the scenery is the same on every run whatever the
// game's shared generator is seeded with.
class Scatter {
public:
    // A linear congruential step that wraps modulo 2^64. The top 24 bits are kept because the low
    // bits of such a generator repeat quickly, and 24 bits fit a float exactly, so the result is
    // at least 0 and stays below 1.
    float Next01() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    }
    // Uses up one draw per call, so adding or removing a call shifts every value drawn after it.
    float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }

private:
    std::uint64_t state_ = 0x5eed;
};

// The position is relative to the parent if one is given. Passing the same mesh again shares it
// rather than building a new one.
SceneObject& Place(engine::World& world, const char* name, SharedMesh mesh, Vec3 position,
                   SceneObject* parent = nullptr, Color tint = {}) {
    SceneObject& o = world.Create(name, parent);
    o.transform.localPosition = position;
    o.Add<MeshRenderer>(std::move(mesh), tint);
    return o;
}

SharedMesh PineTree() {
    MeshBuilder tree;
    // The cylinder is centred on its own origin, so lifting it by half its height puts the foot of
    // the trunk at y = 0.
    tree.Add(shapes::Cylinder(0.18f, 1.0f, 6, {Color::Hex(0x8a5a3c)}), {.position = {0, 0.5f, 0}});
    const Color green = Color::Hex(0x3f9b5a);
    tree.Add(shapes::Cone(1.1f, 1.6f, 7, {green}), {.position = {0, 1.6f, 0}});
    tree.Add(shapes::Cone(0.85f, 1.3f, 7, {Color::Hex(0x4fb069)}), {.position = {0, 2.35f, 0}});
    tree.Add(shapes::Cone(0.55f, 1.0f, 7, {Color::Hex(0x63c47a)}), {.position = {0, 3.0f, 0}});
    return tree.Share();
}

SharedMesh RoundTree() {
    MeshBuilder tree;
    tree.Add(shapes::Cylinder(0.16f, 1.2f, 6, {Color::Hex(0x7a4e34)}), {.position = {0, 0.6f, 0}});
    // Squashed to 0.9 of its height, the crown reaches 0.81 either side of y = 1.7, so its bottom
    // at 0.89 swallows the top of the 1.2 trunk.
    tree.Add(shapes::Sphere(0.9f, 4, 7, {Color::Hex(0x8cc63f)}),
             {.position = {0, 1.7f, 0}, .scale = {1.0f, 0.9f, 1.0f}});
    tree.Add(shapes::Sphere(0.55f, 4, 6, {Color::Hex(0xa4d65e)}),
             {.position = {0.45f, 2.25f, 0.1f}});
    return tree.Share();
}

// Centred on the origin, so a rock placed at y = 0 is half sunk in the ground.
SharedMesh Rock() {
    return engine::Share(shapes::Sphere(0.7f, 3, 6, {Color::Hex(0xa7a29a)}));
}

}  // namespace

void BuildTestbed(engine::Engine& engine) {
    engine::World& world = engine.world();

    SceneObject& lightObject = world.Create("Lighting");
    lightObject.Add<engine::SceneLighting>();

    // The camera looks a little down on the turntable, which sits in the left part of the view.
    SceneObject& cameraObject = world.Create("Camera");
    cameraObject.transform.localPosition = {0.0f, 5.4f, -7.6f};
    cameraObject.transform.localRotation = Quat::Euler({26.0f, 0.0f, 0.0f});
    engine::Camera& camera = cameraObject.Add<engine::Camera>();
    camera.fieldOfView = 55.0f;
    camera.main = true;

    // Floor: one tile mesh drawn many times with two tints (one instanced draw).
    SceneObject& floor = world.Create("Floor");
    const SharedMesh tile = engine::Share(shapes::Box({2.0f, 0.2f, 2.0f}, {Color::Hex(0xffffff)}));
    const Color tileA = Color::Hex(0xe9dcc6), tileB = Color::Hex(0xdccdb3);
    constexpr int kTiles = 16;
    // Tiles are 2 units wide: x covers -32 to 32 and z covers -16 to 64, which makes 32 by 40
    // tiles. Their centres lie at y = -0.1, so the walking surface is exactly y = 0.
    for (int x = -kTiles; x < kTiles; ++x)
        for (int z = -kTiles / 2; z < kTiles * 2; ++z) {
            SceneObject& t = Place(world, "Tile", tile, {x * 2.0f + 1.0f, -0.1f, z * 2.0f + 1.0f},
                                   &floor, ((x + z) & 1) ? tileA : tileB);
            t.Get<MeshRenderer>()->castsShade = false;
        }
    // Beyond the tiles a wide ground reaches into the fog.
    SceneObject& ground = Place(
        world, "Ground", engine::Share(shapes::Box({400.0f, 0.2f, 400.0f}, {Color::Hex(0xcfe0b8)})),
        {0.0f, -0.12f, 60.0f});
    ground.Get<MeshRenderer>()->castsShade = false;

    // The turntable and its five primitives.
    SceneObject& table = world.Create("Turntable");
    table.transform.localPosition = {-3.3f, 0.0f, 2.6f};
    table.Add<Turntable>();
    // The plinth spans y = 0 to 0.36, and that top height is the 0.36 added to each primitive's
    // lift below. The rim is wider but half as high, so it shows as a step around it.
    Place(world, "Plinth", engine::Share(shapes::Cylinder(3.3f, 0.36f, 28, {Color::Hex(0xd8dde6)})),
          {0.0f, 0.18f, 0.0f}, &table);
    Place(world, "Rim", engine::Share(shapes::Cylinder(3.45f, 0.18f, 28, {Color::Hex(0x5e6b7d)})),
          {0.0f, 0.09f, 0.0f}, &table);

    engine::Mesh box = shapes::Box({1.2f, 1.2f, 1.2f}, {Color::Hex(0xb07a4f)});
    // Must come before the mesh is moved into the shared "Box" entry below.
    engine::PaintFacing(box, Vec3::Up(), Color::Hex(0x7cc35a));  // a grass block
    struct Primitive {
        const char* name;
        SharedMesh mesh;
        float lift;  // half its height, so it stands on the plinth
    };
    const Primitive primitives[] = {
        {"Box", engine::Share(std::move(box)), 0.6f},
        {"Wedge", engine::Share(shapes::Wedge({1.3f, 1.1f, 1.8f}, {Color::Hex(0xffc93c)})), 0.55f},
        {"Cylinder", engine::Share(shapes::Cylinder(0.6f, 1.4f, 14, {Color::Hex(0x2ec4b6)})), 0.7f},
        {"Capsule",
         engine::Share(
             shapes::Capsule(0.5f, 1.9f, 14, 4, {Color::Hex(0x9b5de5), Shading::kSmooth})),
         0.95f},
        {"Sphere",
         engine::Share(shapes::Sphere(0.75f, 10, 16, {Color::Hex(0xff6b6b), Shading::kSmooth})),
         0.75f},
    };
    constexpr float kRing = 2.1f;
    // Five objects at 72 degree steps fill the circle. The box, for example, gets y = 0.36 + 0.6 =
    // 0.96, so its underside rests on the plinth; turning about the vertical axis leaves that
    // height unchanged.
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 72.0f;
        const Quat turn = Quat::AngleAxis(a, Vec3::Up());
        SceneObject& o = Place(world, primitives[i].name, primitives[i].mesh,
                               turn.Rotate({0.0f, 0.36f + primitives[i].lift, kRing}), &table);
        // Each faces out of the ring (the wedge's slope then climbs toward the rim).
        o.transform.localRotation = turn;
    }

    // Scenery that fades into the fog.
    const SharedMesh pine = PineTree(), round = RoundTree(), rock = Rock();
    Scatter scatter;
    for (int i = 0; i < 70; ++i) {
        const float x = scatter.Range(-45.0f, 45.0f);
        const float z = scatter.Range(10.0f, 110.0f);
        // A skipped spot is not drawn again, so fewer than 70 objects may appear. It has used two
        // draws only, which also affects the values the later ones get.
        if (x > -13.0f && x < 9.0f && z < 22.0f) continue;  // keep the middle open
        const float pick = scatter.Next01();
        // About half are pines, 35 percent round trees and the remaining 15 percent rocks.
        const SharedMesh& mesh = pick < 0.5f ? pine : (pick < 0.85f ? round : rock);
        SceneObject& o = Place(world, "Scenery", mesh, {x, 0.0f, z});
        const float s = scatter.Range(0.8f, 1.5f);
        // Width and depth share one factor so the footprint stays round, while the height varies a
        // little more: s = 1.5 with a factor of 1.2 gives 1.8.
        o.transform.localScale = {s, s * scatter.Range(0.9f, 1.2f), s};
        o.transform.localRotation = Quat::AngleAxis(scatter.Range(0.0f, 360.0f), Vec3::Up());
    }
    BuildTestbedPanel(engine);
}

}  // namespace game
