// Building a level's world from its data: lighting, the track generator with every template,
// the scenery strip and the start apron.
//
// Every template is a scene object switched off under the inactive root "Templates", at the
// world origin, so that a copy placed under a placeholder keeps the offsets designed relative to
// it. A template's look-only parts (and its props without movers) are merged into one shared
// mesh; every part with a collider role gets an object of its own with the collider alone. The
// copies the generator makes share those meshes.
#include "world/level/level_builder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "shared/access.h"
#include "shared/hero_figures.h"
#include "world/coins.h"
#include "world/level/level_check.h"
#include "world/level/level_library.h"
#include "world/level/level_reader.h"
#include "world/level/level_verdicts.h"
#include "world/level_generator.h"
#include "world/scenery.h"

namespace game {

using engine::Color;
using engine::Mesh;
using engine::MeshBuilder;
using engine::Quat;
using engine::SceneObject;
using engine::SharedMesh;
using engine::Vec3;
namespace shapes = engine::shapes;

namespace level {

Mesh PartMesh(const Part& part) {
    const engine::ShapeStyle style{part.color,
                                   part.smooth ? engine::Shading::kSmooth : engine::Shading::kFlat};
    const Vec3 s = part.size;
    const float r = s.x * 0.5f;
    Mesh base;
    Vec3 stretch = Vec3::One();
    switch (part.shape) {
        case Shape::kBox:
            base = shapes::Box(s, style);
            break;
        case Shape::kWedge:
            base = shapes::Wedge(s, style);
            break;
        case Shape::kCylinder:
            base = shapes::Cylinder(r, s.y, part.segments, style);
            stretch = {1.0f, 1.0f, s.z / s.x};
            break;
        case Shape::kCone:
            base = shapes::Cone(r, s.y, part.segments, style);
            stretch = {1.0f, 1.0f, s.z / s.x};
            break;
        case Shape::kCapsule:
            // A capsule cannot be lower than its diameter, so a flatter one is built at that
            // height and squashed: x 1 and y 0.5 give a capsule 1 high with a y stretch of 0.5.
            // When y is at least x the height is already right and y stays unstretched.
            base = shapes::Capsule(r, std::max(s.y, s.x), part.segments, 2, style);
            stretch = {1.0f, s.y < s.x ? s.y / s.x : 1.0f, s.z / s.x};
            break;
        case Shape::kSphere:
            // Half as many rings as segments, but at least 3, so that a small segment count still
            // gives a closed body.
            base = shapes::Sphere(r, std::max(3, part.segments / 2), part.segments, style);
            stretch = {1.0f, s.y / s.x, s.z / s.x};
            break;
    }
    // The top colour is chosen in the part's own frame, before AddPart turns the part, so a tilted
    // part keeps the colour on the face that was up when it was unturned.
    if (part.top) engine::PaintFacing(base, Vec3::Up(), *part.top);
    // Exact comparison is enough here: boxes and wedges leave the stretch untouched, and equal
    // sizes divide to exactly 1.
    if (stretch == Vec3::One()) return base;
    MeshBuilder b;
    b.Add(base, {.scale = stretch});
    return b.Build();
}

// The spinning disc of every coin: gold rim, lighter faces, facing along z.
Mesh CoinDisc() {
    MeshBuilder b;
    // The quarter turn about x lays the cylinder's axis along z, which makes a disc 0.72 across
    // and 0.1 thick.
    b.Add(shapes::Cylinder(0.36f, 0.1f, 10, {Color::Hex(0xe8a900)}),
          {.rotation = Quat::Euler({90.0f, 0.0f, 0.0f})});
    Mesh disc = b.Build();
    // Painting picks faces by direction, so it has to follow the Build above that bakes in the
    // turn; before it, the flat faces would still point up and down.
    engine::PaintFacing(disc, Vec3::Forward(), Color::Hex(0xffd84a));
    engine::PaintFacing(disc, -Vec3::Forward(), Color::Hex(0xffd84a));
    return disc;
}

namespace {

int PartTriangles(const Part& p) {
    // Boxes and wedges have fixed counts; round shapes are built once to count them.
    switch (p.shape) {
        case Shape::kBox:
            return 12;
        case Shape::kWedge:
            // Two triangular ends and three rectangles: 2 + 3 * 2 = 8.
            return 8;
        default:
            return PartMesh(p).TriangleCount();
    }
}

// Counts a prop again for each use, since sharing a mesh saves memory but not drawing. An unknown
// prop name adds nothing, in step with PropMesh, which gives such a name an empty mesh.
int PropTriangles(const LevelData& d, const std::vector<PropUse>& uses) {
    int n = 0;
    for (const PropUse& u : uses) {
        const auto found = d.props.find(u.prop);
        if (found == d.props.end()) continue;
        for (const Part& p : found->second.parts) n += PartTriangles(p);
    }
    return n;
}

}  // namespace

std::int64_t SegmentTriangleBudget(const LevelData& d, const SegmentTemplate& s) {
    // A wide count: a file being edited may give a ground of any length, and its count must
    // come out true (and over the budget), not wrapped round.
    constexpr double kMostPieces = 1e12;
    std::int64_t n = 0;
    for (const auto& spans : s.lanes)
        for (const GroundSpan& g : spans) {
            const double len = static_cast<double>(g.to) - static_cast<double>(g.from);
            const double joints = d.ground.joint > 0.0f ? len / d.ground.joint : 1.0;
            const std::int64_t pieces =
                joints >= 1.0 ? std::llround(std::min(joints, kMostPieces)) : 1;
            n += 12 * (pieces + 1);  // slabs and the crash face
        }
    for (const Part& p : s.parts) n += PartTriangles(p);
    n += PropTriangles(d, s.props);
    for (const Placeholder& ph : s.placeholders) {
        if (ph.type < 0 || ph.type >= kPieceKinds) continue;
        int most = 0;
        for (const PieceTemplate& piece : d.pieces[static_cast<size_t>(ph.type)]) {
            int t = PropTriangles(d, piece.props);
            for (const Part& p : piece.parts) t += PartTriangles(p);
            for (const Part& p : piece.charger.body) t += PartTriangles(p);
            static const int kCoinTriangles = CoinDisc().TriangleCount();
            t += static_cast<int>(piece.coins.coins.size()) * kCoinTriangles;
            most = std::max(most, t);
        }
        n += most;
    }
    return n;
}

// Relies on spans sorted by z: the last one that begins at or before z wins. With height 0 from 0
// to 10 and height 1 from 10 to 20, z 10 gives one height unit here and 0 in GroundBefore. Outside
// the spans the nearest end's height holds, and a lane without spans is at 0. The lane must be 0
// to 2.
float GroundAt(const SegmentTemplate& s, int lane, float z) {
    const auto& spans = s.lanes[static_cast<size_t>(lane)];
    float h = spans.empty() ? 0.0f : spans.front().height;
    for (const GroundSpan& g : spans)
        if (z >= g.from - 1e-3f) h = g.height;
    return h * kHeightUnit;
}

float GroundBefore(const SegmentTemplate& s, int lane, float z) {
    const auto& spans = s.lanes[static_cast<size_t>(lane)];
    float h = spans.empty() ? 0.0f : spans.front().height;
    // The tolerance is on the other side than in GroundAt: a span counts only once z is clearly
    // past its start, so a z at the border, even slightly off by rounding, still gets the span
    // that ends there.
    for (const GroundSpan& g : spans)
        if (z > g.from + 1e-3f) h = g.height;
    return h * kHeightUnit;
}

Vec3 PlaceholderPosition(const SegmentTemplate& s, const Placeholder& p) {
    // A wide block stands between two lanes, so its ground height is read from the left one: lane
    // 0.5 gives lane 0 and 1.5 gives lane 1. The x position keeps the fraction. The small addition
    // guards against a lane number a hair below a whole one.
    const int lane = std::clamp(static_cast<int>(std::floor(p.lane + 1e-3f)), 0, 2);
    const bool ramp = p.type == static_cast<int>(PieceType::ramp);
    return {LaneX(p.lane), ramp ? GroundBefore(s, lane, p.z) : GroundAt(s, lane, p.z), p.z};
}

track_rules::LaneHeights LaneHeightsOf(const std::array<float, kLaneCount>& heights) {
    // The casts cut off any fraction. The check accepts only whole heights, so nothing is lost for
    // data that passed it.
    return {static_cast<int>(heights[0]), static_cast<int>(heights[1]),
            static_cast<int>(heights[2])};
}

// Gives each span one solid box, plus an obstacle face where the ground steps up without a ramp.
// The level check proves playability on this same list, so a change here alters both the built
// track and the verdict on it.
std::vector<Part> GroundColliders(const SegmentTemplate& s, const GroundStyle& style) {
    std::vector<Part> out;
    for (int l = 0; l < kLaneCount; ++l) {
        const auto& spans = s.lanes[static_cast<size_t>(l)];
        const float x = LaneX(static_cast<float>(l));
        for (size_t i = 0; i < spans.size(); ++i) {
            const GroundSpan& g = spans[i];
            const float top = g.height * kHeightUnit;
            Part solid;
            solid.role = Role::kSolid;
            // The box reaches from style.depth below zero up to the top of the span. For top 1 and
            // depth 0.5 it is 1.5 high with its centre at 0.25, that is from -0.5 to 1.
            solid.position = {x, (top - style.depth) * 0.5f, (g.from + g.to) * 0.5f};
            solid.size = {kLaneDistance, top + style.depth, g.to - g.from};
            out.push_back(solid);
            // The front of raised ground crashes the hero, unless a ramp leads up onto it. At the
            // start of a segment the lane before may be as high: the face then hides inside it.
            const float below = i == 0 ? 0.0f : spans[i - 1].height * kHeightUnit;
            if (top > below + 1e-3f && !g.ramp) {
                Part face;
                face.role = Role::kObstacle;
                // The face starts slightly under the lower ground and stops 0.15 short of the top,
                // so a hero already running on top does not touch it. For a step from 0 to 1 it
                // covers -0.05 to 0.85.
                const float bottom = below - 0.05f, faceTop = top - 0.15f;
                // With a depth of 0.16 around this centre the face sticks out 0.11 in front of the
                // solid span, so a hero running into the step meets the obstacle before the solid
                // box.
                face.position = {x, (bottom + faceTop) * 0.5f, g.from - 0.03f};
                face.size = {kLaneDistance - 0.1f, faceTop - bottom, 0.16f};
                out.push_back(face);
            }
        }
    }
    return out;
}

}  // namespace level

namespace {

using level::Part;
using level::Role;

// Builds the objects of one level, sharing meshes between equal parts and uses of a prop.
class Builder {
public:
    // `memo` holds the meshes of an earlier build of the same data, or records this one's.
    Builder(engine::Engine& engine, const level::LevelData& d, level::MeshMemo& memo)
        : world_(engine.world()),
          d_(d),
          memo_(memo),
          markObstacles_(AccessSettings::Load(engine.prefs()).obstacleMarks) {}

    LevelWorld Build(engine::Ref<ForwardRunner> motor) {
        LevelWorld out;
        BuildLighting();

        SceneObject& managerObject = world_.Create("LevelManager");
        LevelManager& manager = managerObject.Add<LevelManager>();
        manager.SHOW_COLLIDER = false;  // placeholders show nothing at run time

        SceneObject& templates = world_.Create("Templates");
        templates.SetActive(false);
        out.templates = &templates;

        for (int k = 0; k < level::kPieceKinds; ++k) {
            auto& list = manager.TemplatesOf(static_cast<PieceType>(k));
            const auto& pieces = d_.pieces[static_cast<size_t>(k)];
            for (size_t i = 0; i < pieces.size(); ++i)
                list.emplace_back(&BuildPiece(templates, k, static_cast<int>(i), pieces[i]));
        }
        for (const auto& s : d_.segments)
            manager.availableSegments.emplace_back(&BuildSegment(templates, s, false));
        for (const auto& s : d_.transitions)
            manager.availableTransitions.emplace_back(&BuildSegment(templates, s, true));

        BuildApron();
        out.scenery = &BuildScenery(std::move(motor));
        out.levelManager = &manager;
        return out;
    }

private:
    // ---- meshes ----
    SharedMesh PropMesh(const std::string& name) {
        return memo_.Named("prop " + name, [&] {
            MeshBuilder b;
            const auto found = d_.props.find(name);
            if (found != d_.props.end())
                for (const Part& p : found->second.parts) AddPart(b, p);
            return b.Share();
        });
    }

    // A builder's mesh to share, or none when it holds nothing.
    static SharedMesh SharedOrNone(const MeshBuilder& b) {
        return b.mesh().Empty() ? nullptr : b.Share();
    }

    // Bakes the part's placement into the vertices, so the merged mesh needs no object per part.
    static void AddPart(MeshBuilder& b, const Part& p) {
        b.Add(level::PartMesh(p), {.position = p.position, .rotation = Quat::Euler(p.rotation)});
    }

    // High-contrast marks on an obstacle (the access settings), so no obstacle is told from another
    // by its colour alone: a near-black outline along its edges and, on the face the hero runs at,
    // a white symbol on a dark plate: "^" over what is jumped, "v" under what is slid below,
    // "X" on what must be gone round.
    static void AddMarks(MeshBuilder& b, const Part& p) {
        static constexpr engine::Color kDark = engine::Color::Hex(0x111418);
        static constexpr engine::Color kLight = engine::Color::Hex(0xffffff);
        const Quat turn = Quat::Euler(p.rotation);
        auto box = [&](Vec3 centre, Vec3 size, float degrees, engine::Color colour) {
            Part mark;
            mark.shape = level::Shape::kBox;
            mark.size = size;
            mark.color = colour;
            const Quat local = Quat::Euler(Vec3{0.0f, 0.0f, degrees});
            b.Add(level::PartMesh(mark),
                  {.position = p.position + turn.Rotate(centre), .rotation = turn * local});
        };
        const Vec3 h = p.size * 0.5f;
        const float t = std::clamp(std::min({p.size.x, p.size.y, p.size.z}) * 0.08f, 0.03f, 0.08f);
        // The twelve edges.
        for (float a : {-1.0f, 1.0f})
            for (float c : {-1.0f, 1.0f}) {
                box({0.0f, a * h.y, c * h.z}, {p.size.x + t, t, t}, 0.0f, kDark);
                box({a * h.x, 0.0f, c * h.z}, {t, p.size.y + t, t}, 0.0f, kDark);
                box({a * h.x, c * h.y, 0.0f}, {t, t, p.size.z + t}, 0.0f, kDark);
            }
        // The symbol, just in front of the face the hero meets (it runs towards +z).
        const float bottom = p.position.y - h.y;
        const float top = p.position.y + h.y;
        const float slideClear = kHero.height / kHero.slideDivisor + 0.05f;
        const float jumpClear = kHero.jumpForce * kHero.jumpForce / (2.0f * kHero.gravity);
        // A low obstacle's sign stands up from its foot, taller than the obstacle itself.
        const float side = std::max(std::min(p.size.x, p.size.y) * 0.7f, 0.35f);
        const float up = std::max(0.0f, side * 0.5f - h.y);
        const float front = -h.z - 0.02f;
        box({0.0f, up, front}, {side, side, 0.01f}, 0.0f, kDark);
        const float bar = side * 0.5f, thick = side * 0.14f, z = front - 0.01f;
        const float dx = bar * 0.32f, dy = bar * 0.18f;
        if (bottom >= slideClear) {  // slide under: "v"
            box({-dx, up + dy, z}, {bar, thick, 0.01f}, -40.0f, kLight);
            box({dx, up + dy, z}, {bar, thick, 0.01f}, 40.0f, kLight);
        } else if (top <= jumpClear + 0.05f) {  // jump over: "^"
            box({-dx, up - dy, z}, {bar, thick, 0.01f}, 40.0f, kLight);
            box({dx, up - dy, z}, {bar, thick, 0.01f}, -40.0f, kLight);
        } else {  // go round: "X"
            box({0.0f, up, z}, {bar * 1.3f, thick, 0.01f}, 45.0f, kLight);
            box({0.0f, up, z}, {bar * 1.3f, thick, 0.01f}, -45.0f, kLight);
        }
    }

    void AddProp(MeshBuilder& b, const level::PropUse& u) {
        const SharedMesh mesh = PropMesh(u.prop);
        // The second of two placements: the parts already sit in the prop's frame, and this one
        // puts the whole prop into the template's frame with one scale for all axes.
        b.Add(*mesh, {.position = u.position,
                      .rotation = Quat::Euler(u.rotation),
                      .scale = Vec3::One() * u.scale});
    }

    static SceneObject& Child(engine::World& world, const std::string& name, SceneObject& parent,
                              Vec3 position = {}, Quat rotation = {}) {
        SceneObject& o = world.Create(name, &parent);
        o.transform.localPosition = position;
        o.transform.localRotation = rotation;
        return o;
    }

    static void AddLook(engine::World& world, SceneObject& parent, const char* name,
                        SharedMesh mesh, bool shade) {
        if (!mesh) return;
        SceneObject& o = Child(world, name, parent);
        engine::MeshRenderer& r = o.Add<engine::MeshRenderer>(std::move(mesh));
        r.castsShade = shade;
    }

    // A part with a collider: an object of its own at the part's placement.
    void AddCollider(SceneObject& parent, const Part& p, const std::string& name) {
        // The placement goes on the object, so the collider's size and points stay in the part's
        // own unturned frame, the one PartMesh works in.
        SceneObject& o = Child(world_, name, parent, p.position, Quat::Euler(p.rotation));
        if (p.role == Role::kObstacle) o.tag = "Obstacle";
        engine::Collider* c = nullptr;
        if (p.shape == level::Shape::kBox) {
            engine::BoxCollider& box = o.Add<engine::BoxCollider>();
            box.size = p.size;
            c = &box;
        } else {
            engine::ConvexCollider& hull = o.Add<engine::ConvexCollider>();
            // A flat-shaded mesh repeats each corner once per face: the hull needs each once.
            for (const Vec3& v : level::PartMesh(p).positions) {
                bool seen = false;
                // Points closer than 0.0001 (squared, 1e-8) count as the same corner. Each vertex
                // is compared with every point kept so far, which is cheap only while parts have
                // few corners.
                for (const Vec3& q : hull.points) seen = seen || (q - v).SquaredLength() < 1e-8f;
                if (!seen) hull.points.push_back(v);
            }
            c = &hull;
        }
        c->isTrigger = p.role == Role::kTrigger;
    }

    // Looks, colliders and movers of a template's parts and props; `ground`, a segment whose
    // lane ground joins the flat look.
    void AddParts(SceneObject& root, const std::vector<Part>& parts,
                  const std::vector<level::PropUse>& props,
                  const level::SegmentTemplate* ground = nullptr) {
        // The still looks: one mesh that casts shade and one that does not.
        SharedMesh look = memo_.Next([&] {
            MeshBuilder b;
            for (const Part& p : parts)
                if (p.role != Role::kTrigger && p.castsShade) AddPart(b, p);
            // A round or pointed obstacle is marked around the box it stands in.
            if (markObstacles_)
                for (const Part& p : parts)
                    if (p.role == Role::kObstacle) AddMarks(b, p);
            for (const level::PropUse& u : props)
                if (u.mover.kind == level::Mover::Kind::kNone) AddProp(b, u);
            return SharedOrNone(b);
        });
        SharedMesh flat = memo_.Next([&] {
            MeshBuilder b = ground ? GroundLook(*ground) : MeshBuilder();
            // The front of raised ground is an obstacle as well: marked like the others.
            if (markObstacles_ && ground)
                for (const Part& g : level::GroundColliders(*ground, d_.ground))
                    if (g.role == Role::kObstacle) AddMarks(b, g);
            for (const Part& p : parts)
                if (p.role != Role::kTrigger && !p.castsShade) AddPart(b, p);
            return SharedOrNone(b);
        });
        for (size_t i = 0; i < parts.size(); ++i) {
            const Part& p = parts[i];
            if (p.role != Role::kNone) AddCollider(root, p, "collider " + std::to_string(i));
        }
        for (const level::PropUse& u : props) {
            if (u.mover.kind == level::Mover::Kind::kNone) continue;
            SceneObject& o = Child(world_, u.prop, root, u.position, Quat::Euler(u.rotation));
            o.transform.localScale = Vec3::One() * u.scale;
            o.Add<engine::MeshRenderer>(PropMesh(u.prop));
            switch (u.mover.kind) {
                case level::Mover::Kind::kRotate: {
                    RotateScript& m = o.Add<RotateScript>();
                    m.degreepersec = u.mover.degreepersec;
                    m.scale = u.mover.scale;
                    m.scaleSize = u.mover.scaleSize;
                    m.speed = u.mover.speed;
                    break;
                }
                case level::Mover::Kind::kSpinY:
                    o.Add<SpinY>();
                    break;
                case level::Mover::Kind::kWave:
                    o.Add<WaveMovement>().timeOffset = u.mover.timeOffset;
                    break;
                case level::Mover::Kind::kNone:
                    break;
            }
        }
        AddLook(world_, root, "look", std::move(look), true);
        AddLook(world_, root, "ground look", std::move(flat), false);
    }

    // ---- pieces ----
    Piece& BuildPiece(SceneObject& templates, int kind, int index, const level::PieceTemplate& t) {
        SceneObject& root =
            Child(world_, std::string(level::KindNames()[static_cast<size_t>(kind)]) + " " + t.name,
                  templates);
        root.SetActive(false);
        Piece& piece = root.Add<Piece>();
        piece.type = static_cast<PieceType>(kind);
        piece.visualIndex = index;
        // The common parts come first, then the optional coins and charger; a piece may have
        // either, both or neither. All of them hang under the piece's root, so they move with it.
        AddParts(root, t.parts, t.props);
        if (t.coins.present) BuildCoins(root, t.coins);
        if (t.charger.present) BuildCharger(root, t.charger);
        return piece;
    }

    std::shared_ptr<const engine::AnimatorDefinition> CoinDefinition() {
        // Nothing in the definition depends on a single coin, so it is built on first use and
        // shared by every coin of the level.
        if (coinDefinition_) return coinDefinition_;
        auto def = std::make_shared<engine::AnimatorDefinition>();
        def->name = "Coin";
        engine::AnimatorState& spawn = def->AddState("Spawn");
        spawn.SetActive(true);
        spawn.Add(engine::Tween::LocalScale(Vec3::One(), 0.3f, engine::Ease::kOutBack)
                      .From(Vec3{0.1f, 0.1f, 0.1f})
                      .On("disc"));
        // Puts the disc back at the coin's centre, since Collected leaves it 1.1 higher; without
        // this a coin shown again would float above its trigger.
        spawn.Add(engine::Tween::LocalPosition({}, 0.01f).On("disc"));
        engine::AnimatorState& collected = def->AddState("Collected");
        collected.Add(
            engine::Tween::LocalPosition({0.0f, 1.1f, 0.0f}, 0.28f, engine::Ease::kOutCubic)
                .On("disc"));
        collected.Add(engine::Tween::LocalScale({1.6f, 1.6f, 1.6f}, 0.12f, engine::Ease::kOutQuad)
                          .On("disc"));
        // Waits for the swelling to end, then shrinks: 0.12 + 0.16 = 0.28 seconds, the moment the
        // rise ends as well. Changing one of these times means changing the others.
        collected.Add(engine::Tween::LocalScale({0.05f, 0.05f, 0.05f}, 0.16f, engine::Ease::kInQuad)
                          .Delay(0.12f)
                          .On("disc"));
        collected.SetActive(false, true);  // popped: the coin hides until its group shows it again
        def->AddTransition("Spawn", "Spawn").canReenter = true;
        // Spawn is the only source listed, so a coin that is already popping does not start over;
        // Spawn itself may be entered again, which lets a group show its coins anew.
        def->AddTransition("Collected", "Collected", {"Spawn"});
        def->initialState = "Spawn";
        coinDefinition_ = def;
        return def;
    }

    SharedMesh CoinMesh() {
        return memo_.Named("coin", [] { return engine::Share(level::CoinDisc()); });
    }

    // Coin positions are relative to the group, and the group's to the piece. The spawner gets its
    // limits from the data, but every coin is created here, whether or not it will be shown later.
    void BuildCoins(SceneObject& piece, const level::CoinGroup& g) {
        SceneObject& group = Child(world_, "coins", piece, g.position);
        CoinSpawner& spawner = group.Add<CoinSpawner>();
        spawner.maxCoin = g.maxCoin;
        spawner.chanceToSpawn = g.chanceToSpawn;
        spawner.forceSpawnAll = g.forceSpawnAll;
        for (size_t i = 0; i < g.coins.size(); ++i) {
            // The coin's own object carries its trigger and controller; its disc spins and pops.
            SceneObject& coin = Child(world_, "coin " + std::to_string(i), group, g.coins[i]);
            coin.Add<engine::Animator>(CoinDefinition());
            coin.Add<Coin>();
            engine::BoxCollider& trigger = coin.Add<engine::BoxCollider>();
            // The trigger is a cube of 0.9 around a disc 0.72 wide and 0.1 thick. It sits on the
            // coin's own object, so the disc's tweens do not move or scale it.
            trigger.size = {0.9f, 0.9f, 0.9f};
            trigger.isTrigger = true;
            SceneObject& disc = Child(world_, "disc", coin);
            engine::MeshRenderer& r = disc.Add<engine::MeshRenderer>(CoinMesh());
            r.castsShade = false;
            disc.Add<CoinAnimation>();
        }
    }

    // The charging object's controller: "Idle" and "Run". Entering "Run" (by the hazard's
    // running trigger) raises "isRunning"; the hazard lowers it when it stops, and "Idle" then
    // takes the object back to where it stands in the piece, out of sight behind the hero, so a
    // piece used again from the pool starts its charge from the same place.
    std::shared_ptr<const engine::AnimatorDefinition> ChargerDefinition(const level::Charger& c) {
        // Unlike the coin's, this definition is made for each charger, since it contains that
        // charger's resting position and the name that starts its run.
        auto def = std::make_shared<engine::AnimatorDefinition>();
        def->name = "Charger";
        engine::AnimatorState& idle = def->AddState("Idle");
        idle.Add(
            engine::Tween::LocalPosition(c.position, 0.05f, engine::Ease::kLinear).Delay(2.0f));
        // Undoes the squash that Run may have left on the model when it was interrupted.
        idle.Add(engine::Tween::LocalScale(Vec3::One(), 0.2f).On("model"));
        engine::AnimatorState& run = def->AddState("Run");
        run.loop = true;
        // Equal to the length of the tween below, so each loop plays the squash once from normal
        // size; change the two together.
        run.length = 0.32f;
        run.Add(engine::Tween::LocalScale({1.08f, 0.9f, 1.1f}, 0.32f, engine::Ease::kSine)
                    .From(Vec3::One())
                    .On("model"));
        // Run is left as soon as "isRunning" is false, so the flag has to go up on entry;
        // otherwise the transition back to Idle would be open at once.
        run.onEnter = [](engine::Animator& a) { a.SetBool("isRunning", true); };
        def->AddTransition("Run", c.runningAnimation, {"Idle"});
        def->AddTransition("Idle", "", {"Run"}).When("isRunning", false);
        def->initialState = "Idle";
        return def;
    }

    void BuildCharger(SceneObject& piece, const level::Charger& c) {
        SceneObject& body = Child(world_, "charging object", piece, c.position);
        body.tag = "Obstacle";
        body.Add<engine::Animator>(ChargerDefinition(c));
        SceneObject& model = Child(world_, "model", body);
        model.Add<engine::MeshRenderer>(memo_.Next([&] {
            MeshBuilder look;
            for (const Part& p : c.body) AddPart(look, p);
            if (markObstacles_) {
                // Marked around the box that stops the hero.
                Part solid;
                solid.position = c.collider.centre;
                solid.size = c.collider.size;
                AddMarks(look, solid);
            }
            return look.Share();
        }));
        engine::BoxCollider& solid = body.Add<engine::BoxCollider>();
        solid.centre = c.collider.centre;
        solid.size = c.collider.size;
        solid.isMoving = true;
        // Its own trigger volume, a little larger, tells the hazard it has reached the hero.
        engine::BoxCollider& touch = body.Add<engine::BoxCollider>();
        touch.centre = c.collider.centre;
        touch.size = c.collider.size + Vec3{0.2f, 0.2f, 0.2f};
        touch.isTrigger = true;
        touch.isMoving = true;
        ChargerCollider& collider = body.Add<ChargerCollider>();

        SceneObject& triggerObject = Child(world_, "charge trigger", piece, c.trigger.centre);
        engine::BoxCollider& trigger = triggerObject.Add<engine::BoxCollider>();
        trigger.size = c.trigger.size;
        trigger.isTrigger = true;
        ChargerTrigger& charge = triggerObject.Add<ChargerTrigger>();
        charge.chargingObject = &body;
        charge.runningAnimation = c.runningAnimation;
        collider.triggerScript = &charge;

        SceneObject& resetObject = Child(world_, "charge reset", piece, c.reset.centre);
        engine::BoxCollider& resetVolume = resetObject.Add<engine::BoxCollider>();
        resetVolume.size = c.reset.size;
        resetVolume.isTrigger = true;
        ChargerReset& reset = resetObject.Add<ChargerReset>();
        reset.triggerScript = &charge;
        reset.chargingObject = &body;
    }

    // ---- segments ----
    MeshBuilder GroundLook(const level::SegmentTemplate& s) const {
        MeshBuilder b;
        const level::GroundStyle& g = d_.ground;
        for (int l = 0; l < level::kLaneCount; ++l) {
            const auto& spans = s.lanes[static_cast<size_t>(l)];
            const float x = level::LaneX(static_cast<float>(l));
            for (size_t i = 0; i < spans.size(); ++i) {
                const level::GroundSpan& span = spans[i];
                const float top = span.height * level::kHeightUnit;
                const bool raised = span.height > 0.0f;
                // The slab is narrowed by the inset on both sides, while its height and vertical
                // centre match the box from GroundColliders, so the visible top lies where the
                // hero stands.
                const Vec3 size{level::kLaneDistance - 2.0f * g.inset, top + g.depth,
                                span.to - span.from};
                // Cut into floes or boards when the style asks; the collider stays whole.
                const int pieces =
                    g.joint > 0.0f ? std::max(1, static_cast<int>(std::lround(size.z / g.joint)))
                                   : 1;
                // The joint length is only a target; the span is divided evenly so that no short
                // piece is left at the end.
                const float each = size.z / static_cast<float>(pieces);
                for (int k = 0; k < pieces; ++k) {
                    // Half a gap is cut at inner edges only, so the ends stay flush with the
                    // neighbouring ground. A span from 0 to 10 in 2 pieces with a gap of 0.2 gives
                    // slabs from 0 to 4.9 and from 5.1 to 10.
                    const float z0 =
                        span.from + each * static_cast<float>(k) + (k > 0 ? g.gap * 0.5f : 0.0f);
                    const float z1 = span.from + each * static_cast<float>(k + 1) -
                                     (k + 1 < pieces ? g.gap * 0.5f : 0.0f);
                    Mesh slab =
                        shapes::Box({size.x, size.y, z1 - z0}, {raised ? g.raisedSide : g.side});
                    engine::PaintFacing(slab, Vec3::Up(),
                                        raised ? g.raisedTop : g.lane[static_cast<size_t>(l)]);
                    b.Add(slab, {.position = {x, (top - g.depth) * 0.5f, (z0 + z1) * 0.5f}});
                }
                const float below = i == 0 ? 0.0f : spans[i - 1].height * level::kHeightUnit;
                // The same test as in GroundColliders, so a warning wall is drawn exactly where an
                // obstacle face stands.
                if (top > below + 1e-3f && !span.ramp) {
                    // The crash face, in a colour that warns.
                    const float h = top - below;
                    b.Add(shapes::Box({size.x + 0.02f, h, 0.06f}, {g.wall}),
                          {.position = {x, below + h * 0.5f, span.from - 0.03f}});
                }
            }
        }
        return b;
    }

    SharedMesh MarkerMesh(int kind) {
        return memo_.Named("marker " + std::to_string(kind), [kind] {
            static const std::uint32_t colours[] = {0x40c040, 0xc04040, 0xe0c040,
                                                    0x4080e0, 0xc06040, 0x803030,
                                                    0xa04090, 0xff6000, 0xffd000};
            const std::uint32_t c =
                kind >= 0 && kind < level::kPieceKinds ? colours[kind] : 0xffffff;
            return engine::Share(shapes::Box({0.6f, 0.1f, 0.6f}, {Color::Hex(c, 0.6f)}));
        });
    }

    Segment& BuildSegment(SceneObject& templates, const level::SegmentTemplate& s,
                          bool transition) {
        SceneObject& root =
            Child(world_, std::string(transition ? "transition " : "segment ") + s.name, templates);
        root.SetActive(false);
        Segment& seg = root.Add<Segment>();
        seg.length = static_cast<int>(s.length);
        const track_rules::LaneHeights begin = level::LaneHeightsOf(s.begin);
        const track_rules::LaneHeights end = level::LaneHeightsOf(s.end);
        seg.beginY1 = begin[0];
        seg.beginY2 = begin[1];
        seg.beginY3 = begin[2];
        seg.endY1 = end[0];
        seg.endY2 = end[1];
        seg.endY3 = end[2];
        seg.transition = transition;

        const std::vector<Part> ground = level::GroundColliders(s, d_.ground);
        SceneObject& groundRoot = Child(world_, "ground", root);
        for (size_t i = 0; i < ground.size(); ++i)
            AddCollider(groundRoot, ground[i], "ground " + std::to_string(i));
        AddParts(root, s.parts, s.props, &s);

        for (size_t i = 0; i < s.placeholders.size(); ++i) {
            const level::Placeholder& p = s.placeholders[i];
            SceneObject& o = Child(world_, "placeholder " + std::to_string(i) + " " + p.typeName,
                                   root, level::PlaceholderPosition(s, p));
            o.Add<PieceSpawner>().type = static_cast<PieceType>(p.type);
            o.Add<engine::MeshRenderer>(MarkerMesh(p.type)).castsShade = false;
        }
        return seg;
    }

    // ---- the rest of the world ----
    void BuildLighting() {
        const level::Lighting& l = d_.lighting;
        engine::SceneLighting& light = world_.Create("Lighting").Add<engine::SceneLighting>();
        engine::LightingSettings& s = light.settings;
        s.lightDirection = l.sunDirection.Normalized();
        s.lightColor = l.sunColor;
        s.lightIntensity = l.sunIntensity;
        s.ambientSky = l.ambientSky;
        s.ambientGround = l.ambientGround;
        s.ambientIntensity = l.ambientIntensity;
        s.shadeStrength = l.shadeStrength;
        // Fog is on in every level, and its end also sets how long the scenery must be: the check
        // wants tiles for fogEnd plus 40 units in total.
        s.fog = true;
        s.fogColor = l.fogColor;
        s.fogStart = l.fogStart;
        s.fogEnd = l.fogEnd;
        s.skyTop = l.skyTop;
        s.skyHorizon = l.skyHorizon;
        s.skyBottom = l.skyBottom;
        s.sunGlow = l.sunGlow;
    }

    // Plain ground behind the start, so the camera never looks past the track's beginning.
    void BuildApron() {
        if (d_.apronLength <= 0.0f) return;
        level::SegmentTemplate apron;
        apron.length = d_.apronLength;
        for (auto& spans : apron.lanes) spans.push_back({0.0f, d_.apronLength, 0.0f, false});
        SceneObject& root = world_.Create("Start apron");
        root.transform.localPosition = {0.0f, 0.0f, -d_.apronLength};
        const std::vector<Part> ground = level::GroundColliders(apron, d_.ground);
        for (size_t i = 0; i < ground.size(); ++i)
            AddCollider(root, ground[i], "ground " + std::to_string(i));
        AddLook(world_, root, "ground look",
                memo_.Next([&] { return SharedOrNone(GroundLook(apron)); }), false);
    }

    GlacierSpawner& BuildScenery(engine::Ref<ForwardRunner> motor) {
        SceneObject& root = world_.Create("Scenery");
        GlacierSpawner& strip = root.Add<GlacierSpawner>();
        strip.playerMotor = std::move(motor);
        // Each tile's object stands at its far (+z) end, its contents behind it, so a tile jumps
        // to the front only once all of it lies behind the hero.
        float z = -kSceneryBehind;
        for (const level::SceneryTile& t : d_.tiles) {
            z += t.length;
            SceneObject& tile = Child(world_, "tile " + t.name, root, {0.0f, 0.0f, z});
            SceneObject& contents = Child(world_, "contents", tile, {0.0f, 0.0f, -t.length});
            AddParts(contents, t.parts, t.props);
            strip.totalLength += t.length;
        }
        return strip;
    }

    static constexpr float kSceneryBehind = 20.0f;  // the strip begins this far behind the start

    engine::World& world_;
    const level::LevelData& d_;
    level::MeshMemo& memo_;
    const bool markObstacles_;
    std::shared_ptr<const engine::AnimatorDefinition> coinDefinition_;
};

}  // namespace

LevelWorld BuildLevelWorld(engine::Engine& engine, const level::LevelData& data,
                           engine::Ref<ForwardRunner> motor) {
    level::MeshMemo memo;
    memo.BeginBuild();
    return Builder(engine, data, memo).Build(std::move(motor));
}

LevelWorld BuildLevelWorld(engine::Engine& engine, const std::string& sceneName,
                           engine::Ref<ForwardRunner> motor) {
    LevelWorld out;
    const std::string path = "levels/" + sceneName;
    const std::optional<std::string> text = engine.resources().LoadText(path);
    if (!text) {
        out.error = "content/" + path + ".json: not found";
        engine.log().Warning(out.error);
        return out;
    }
    const std::string file = "content/" + path + ".json";
    // The level built last, again (a revival): nothing to read, check or mesh.
    level::LevelLibrary* library = level::LevelLibrary::Of(engine);
    const bool marks = AccessSettings::Load(engine.prefs()).obstacleMarks;
    if (level::LevelLibrary::Entry* kept = library ? library->Find(file, *text) : nullptr) {
        // Meshes kept from a build with the obstacle marks set the other way are made anew.
        if (kept->obstacleMarks != marks) {
            kept->meshes = level::MeshMemo{};
            kept->obstacleMarks = marks;
        }
        kept->meshes.BeginBuild();
        LevelWorld out = Builder(engine, kept->data, kept->meshes).Build(std::move(motor));
        if (out.ok()) kept->meshes.EndBuild();
        return out;
    }
    level::ParsedLevel parsed = level::ParseLevelData(*text, file);
    if (!parsed.errors.empty()) {
        out.error = parsed.errors.front();
        for (const std::string& e : parsed.errors) engine.log().Warning(e);
        return out;
    }
    // Data that the check refuses would break the generator's assumptions: build nothing. The
    // engine keeps the verdict for the file's text, so reloading the level (a revival) does not
    // check again, and a pass is kept in the cache folder for the next launch.
    const std::vector<std::string>& problems =
        level::CheckedLevels::Of(engine).Verdict(*text, parsed.data);
    if (!problems.empty()) {
        out.error = problems.front();
        for (const std::string& e : problems) engine.log().Warning(e);
        return out;
    }
    if (!library) return BuildLevelWorld(engine, parsed.data, std::move(motor));
    level::LevelLibrary::Entry& entry = library->Keep(file, *text, std::move(parsed.data));
    entry.obstacleMarks = marks;
    entry.meshes.BeginBuild();
    LevelWorld built = Builder(engine, entry.data, entry.meshes).Build(std::move(motor));
    if (built.ok()) entry.meshes.EndBuild();
    return built;
}

}  // namespace game
