/*
 * Builds the hero as a small tree of named parts and animates it by computing joint angles from
 * time, with no stored animation clips. BuildBody creates the parts, and SetPose finds them again
 * by the same names, so renaming a part in one place stops it moving. PoseDefinition describes the
 * states and the transitions between them; each state's onFrame turns its elapsed time into one
 * SetPose call. The poses keep no data between frames.
 */
#include "run/hero_model.h"

#include <cmath>

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace game::hero {

using engine::Color;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
namespace shapes = engine::shapes;

namespace {

const Color kSkin = Color::Hex(0xf2c29b);
const Color kShirt = Color::Hex(0x2f9e5b);  // a green team shirt
const Color kShorts = Color::Hex(0x2d4f8f);
const Color kCap = Color::Hex(0xf2a93b);
const Color kShoe = Color::Hex(0xf4f4f4);
const Color kSole = Color::Hex(0xd8453b);
const Color kPack = Color::Hex(0xe3643b);
const Color kHair = Color::Hex(0x5a3a22);

// Rest height of the "Body" node above the hero's origin. The poses give their hip height as an
// offset from it, so changing it moves them all together.
constexpr float kHipHeight = 0.95f;

// Without a mesh the part is a bare pivot, as "Body" is; with one it also gets a MeshRenderer.
SceneObject& Part(SceneObject& parent, const char* name, Vec3 position,
                  engine::SharedMesh mesh = {}) {
    SceneObject& o = parent.world().Create(name, &parent);
    o.transform.localPosition = position;
    if (mesh) o.Add<MeshRenderer>(std::move(mesh));
    return o;
}

// The pivot is the top end, so turning the part swings it from the shoulder or hip. `end` colours
// the hand; with `shoe` set it is not used, and the foot takes the shoe and sole colours. A leg
// pivots at 0.95 - 0.05 = 0.90, and with length 0.78 its sole is centred about 0.08 above the
// hero's origin.
engine::SharedMesh Limb(float radius, float length, Color color, Color end, bool shoe) {
    engine::MeshBuilder b;
    // Hangs down from its pivot.
    b.Add(shapes::Capsule(radius, length, 8, 2, {color, engine::Shading::kSmooth}),
          {.position = {0, -length * 0.5f, 0}});
    if (shoe) {
        b.Add(shapes::Box({radius * 2.3f, radius * 1.3f, radius * 3.4f}, {kShoe}),
              {.position = {0, -length + radius * 0.2f, radius * 0.8f}});
        b.Add(shapes::Box({radius * 2.4f, radius * 0.45f, radius * 3.6f}, {kSole}),
              {.position = {0, -length - radius * 0.35f, radius * 0.8f}});
    } else {
        b.Add(shapes::Sphere(radius * 1.15f, 4, 8, {end, engine::Shading::kSmooth}),
              {.position = {0, -length + radius * 0.3f, 0}});
    }
    return b.Share();
}

// Sets the whole pose outright, in degrees, so nothing from the previous state lingers. Positive
// pitch leans the body forward but swings a hanging limb back; negative pitch swings it forward.
// Limb angles are relative to their parent, so they add to the body's own tilt. Parts that are not
// found are skipped.
void SetPose(SceneObject& hero, float bodyPitch, float bodyRoll, float hipY, float armL, float armR,
             float armSideL, float armSideR, float legL, float legR) {
    SceneObject* body = hero.FindChild("Body");
    if (!body) return;
    body->transform.localPosition = {0, hipY, 0};
    body->transform.localRotation = Quat::Euler({bodyPitch, 0, bodyRoll});
    auto limb = [&](const char* path, float pitch, float roll) {
        if (SceneObject* o = body->FindChild(path))
            o->transform.localRotation = Quat::Euler({pitch, 0, roll});
    };
    limb("Torso/ArmL", armL, armSideL);
    limb("Torso/ArmR", armR, armSideR);
    limb("LegL", legL, 0);
    limb("LegR", legR, 0);
}

// Blends from the pose held when a state begins into the state's own pose over `blend` seconds.
float Ease(float t, float blend) {
    return engine::Clamp01(t / blend);
}

}  // namespace

void BuildBody(SceneObject& hero) {
    // The torso and legs hang from this node, so moving or tilting it carries the whole figure,
    // while the hero's own transform stays free for movement.
    SceneObject& body = Part(hero, "Body", {0, kHipHeight, 0});
    // Torso and head turn together above the hips.
    engine::MeshBuilder torsoMesh;
    torsoMesh.Add(shapes::Capsule(0.27f, 0.78f, 10, 2, {kShirt, engine::Shading::kSmooth}),
                  {.position = {0, 0.36f, 0}, .scale = {1.0f, 1.0f, 0.78f}});
    torsoMesh.Add(shapes::Box({0.5f, 0.2f, 0.34f}, {kShorts}), {.position = {0, 0.02f, 0}});
    torsoMesh.Add(shapes::Box({0.38f, 0.42f, 0.18f}, {kPack}), {.position = {0, 0.42f, -0.27f}});
    torsoMesh.Add(shapes::Box({0.3f, 0.1f, 0.04f}, {Color::Hex(0xffd166)}),
                  {.position = {0, 0.5f, -0.37f}});
    SceneObject& torso = Part(body, "Torso", {0, 0, 0}, torsoMesh.Share());

    // The radii step outward, 0.25 for skin, 0.255 for hair and 0.262 for the cap, so each layer
    // covers the one below. The hair sits slightly up and back, which leaves the face bare.
    engine::MeshBuilder headMesh;
    headMesh.Add(shapes::Sphere(0.25f, 6, 12, {kSkin, engine::Shading::kSmooth}),
                 {.position = {0, 0, 0}});
    headMesh.Add(shapes::Sphere(0.255f, 4, 12, {kHair, engine::Shading::kSmooth}),
                 {.position = {0, 0.05f, -0.04f}, .scale = {1.0f, 0.85f, 1.0f}});
    // Cap with a peak facing forward.
    headMesh.Add(shapes::Cylinder(0.262f, 0.12f, 12, {kCap}), {.position = {0, 0.14f, 0}});
    headMesh.Add(shapes::Box({0.36f, 0.04f, 0.2f}, {kCap}), {.position = {0, 0.1f, 0.27f}});
    // Eyes and a smile so the hero reads as a face from behind-and-above too.
    headMesh.Add(shapes::Sphere(0.035f, 3, 6, {Color::Hex(0x222222)}),
                 {.position = {-0.09f, 0.02f, 0.23f}});
    headMesh.Add(shapes::Sphere(0.035f, 3, 6, {Color::Hex(0x222222)}),
                 {.position = {0.09f, 0.02f, 0.23f}});
    headMesh.Add(shapes::Box({0.12f, 0.025f, 0.02f}, {Color::Hex(0xb5523b)}),
                 {.position = {0, -0.09f, 0.24f}});
    Part(torso, "Head", {0, 0.98f, 0.02f}, headMesh.Share());

    // Left and right limbs share one mesh; only their pivots differ. Arms belong to the torso and
    // legs to the body, which is why SetPose looks for "Torso/ArmL" but plain "LegL".
    const auto arm = Limb(0.085f, 0.56f, kShirt, kSkin, false);
    Part(torso, "ArmL", {-0.34f, 0.66f, 0}, arm);
    Part(torso, "ArmR", {0.34f, 0.66f, 0}, arm);
    const auto leg = Limb(0.11f, 0.78f, kSkin, kShoe, true);
    Part(body, "LegL", {-0.14f, -0.05f, 0}, leg);
    Part(body, "LegR", {0.14f, -0.05f, 0}, leg);
    // A soft shadow disc under the runner.
    auto& shadow = Part(hero, "Shadow", {0, 0.02f, 0},
                        engine::Share(shapes::Cylinder(0.45f, 0.02f, 16, {Color::Hex(0x000000)})));
    // The disc hangs from the hero rather than from "Body", so it stays put while the hips bob or
    // drop. Its renderer exists because Part was given a mesh.
    shadow.Get<MeshRenderer>()->tint = Color{0.2f, 0.2f, 0.25f, 0.35f};
    shadow.Get<MeshRenderer>()->castsShade = false;
}

std::shared_ptr<const engine::AnimatorDefinition> PoseDefinition() {
    // Built once, on the first call, and then shared. That works for several heroes because the
    // pose functions take the object and time from the frame they are given.
    static const std::shared_ptr<const engine::AnimatorDefinition> definition = [] {
        auto d = std::make_shared<engine::AnimatorDefinition>();
        d->name = "hero";
        // These two are conditions tested by When below, not triggers that start a transition.
        d->extraParameters = {"Grounded", "Sliding"};

        auto& idle = d->AddState("idle");
        idle.loop = true;
        idle.onFrame = [](const engine::AnimatorFrame& f) {
            const float breathe = std::sin(f.time * 2.2f);
            SetPose(f.object, 2.0f * breathe, 0, kHipHeight + 0.01f * breathe, -4, -4, -8, 8, 0, 0);
        };

        auto& dance = d->AddState("dance");
        dance.length = 3.2f;
        dance.onFrame = [](const engine::AnimatorFrame& f) {
            const float beat = f.time * engine::kPi * 4.0f;  // two beats a second
            const float wave = std::sin(beat);
            // The hips dip to 0.89 and return to 0.95 as the sway goes out and back. The max terms
            // bend one leg at a time: the left while wave is positive, the right while it is
            // negative.
            SetPose(f.object, 0, 10.0f * wave, kHipHeight - 0.06f + 0.06f * std::fabs(wave),
                    -170.0f + 20 * wave, -170.0f - 20 * wave, -25.0f * wave, -25.0f * wave,
                    15.0f * std::max(0.0f, wave), 15.0f * std::max(0.0f, -wave));
        };

        auto& run = d->AddState("run");
        run.loop = true;
        run.onFrame = [](const engine::AnimatorFrame& f) {
            const float phase = f.time * engine::kPi * 2.0f * 2.4f;  // 2.4 strides a second
            const float s = std::sin(phase);
            const float in = Ease(f.time, 0.15f);
            // Each arm swings against the leg on its own side. The hips are highest when s is 0
            // and the legs pass each other, so they bob twice per stride. `in` grows over 0.15
            // seconds: at 0.075 the swing has half its size.
            SetPose(f.object, 10.0f * in, 0, kHipHeight + 0.06f * std::fabs(std::cos(phase)) * in,
                    -50.0f * s * in - 10, 50.0f * s * in - 10, -6, 6, 45.0f * s * in,
                    -45.0f * s * in);
        };

        auto& jump = d->AddState("jump");
        // The pose is complete after 0.12 seconds, but the state's length also sets the earliest
        // moment the landing transition can return to the run.
        jump.length = 0.2f;
        jump.onFrame = [](const engine::AnimatorFrame& f) {
            const float in = Ease(f.time, 0.12f);
            SetPose(f.object, 5.0f, 0, kHipHeight + 0.05f * in, -150.0f * in, -150.0f * in,
                    -20.0f * in, 20.0f * in, -70.0f * in, -10.0f * in);
        };

        auto& slide = d->AddState("slide");
        slide.loop = true;
        slide.onFrame = [](const engine::AnimatorFrame& f) {
            const float in = Ease(f.time, 0.12f);
            SetPose(f.object, -70.0f * in, 0, kHipHeight - 0.62f * in, -40.0f * in, -40.0f * in,
                    -30 * in, 30 * in, -80.0f * in, -65.0f * in);
        };

        auto& death = d->AddState("death");
        death.onFrame = [](const engine::AnimatorFrame& f) {
            const float in = engine::Clamp01(f.time / 0.45f);
            // Squaring makes the fall start slowly and speed up: halfway through the 0.45 seconds
            // the body has tipped only 22 of its 88 degrees. After that time the value stays at 1,
            // so the hero remains lying down.
            const float fall = in * in;
            SetPose(f.object, -88.0f * fall, 8.0f * fall, kHipHeight - 0.7f * fall, -160.0f * fall,
                    -120.0f * fall, -40.0f * fall, 50.0f * fall, -30.0f * fall, -10.0f * fall);
        };

        // A start is accepted from idle and dance alike, so a player need not wait for the dance
        // to finish.
        d->AddTransition("dance", "Dancing", {"idle"});
        d->AddTransition("idle", "", {"dance"}).atStateEnd = true;
        d->AddTransition("run", "StartRunning", {"idle", "dance"});
        d->AddTransition("jump", "Jump", {"run", "slide", "jump"});
        // Needs both the ground and the end of the jump state, so a ground reading right after
        // take-off cannot cut the jump short. A further "Jump" is accepted during a jump as well.
        d->AddTransition("run", "", {"jump"}).When("Grounded", true).atStateEnd = true;
        d->AddTransition("slide", "", {"run", "jump"}).When("Sliding", true);
        d->AddTransition("run", "", {"slide"}).When("Sliding", false);
        d->AddTransition("death", "Death");
        return d;
    }();
    return definition;
}

}  // namespace game::hero
