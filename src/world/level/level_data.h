// The data of a level (content/levels/<scene>.json, described in content/levels/FORMAT.md): the
// model the reader fills, the check proves and the builder turns into scene objects.
//
//   level_reader.h   ParseLevelData reads a level file into LevelData, reporting what cannot be
//   read level_check.h    CheckLevelData: what the track generator relies on, and that every track
//   can
//                    be run
//   level_builder.h  BuildLevelWorld: lighting, the LevelManager with every template (inactive),
//   the
//                    scenery strip and the start apron; the level scene adds the hero, camera,
//                    panels
//
// World axes: x right, y up, z forward along the track. Lanes 0, 1, 2 sit at x = -2.5, 0, +2.5;
// one lane height unit is 1.5 world units.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_types.h"
#include "platform/math.h"
#include "shared/hero_figures.h"

namespace game::level {

inline constexpr float kLaneDistance = HeroFigures::LANE_DISTANCE;
inline constexpr float kHeightUnit = 1.5f;
inline constexpr int kLaneCount = 3;
inline constexpr int kPieceKinds = 9;  // ramp ... coin, the PieceType values 0 to 8
// The charge of a charging hazard covers (almost) this far toward the hero.
inline constexpr float kChargeTravel = 10.0f;

constexpr float LaneX(float lane) {
    return (lane - 1.0f) * kLaneDistance;
}

enum class Shape { kBox, kWedge, kCylinder, kCone, kCapsule, kSphere };
enum class Role { kNone, kSolid, kObstacle, kTrigger };

// A primitive inscribed in a box of `size` centred on `position`, turned by `rotation` (Euler
// degrees). Round shapes take their radius from size.x (and stretch to size.z).
struct Part {
    Shape shape = Shape::kBox;
    engine::Vec3 position;
    engine::Vec3 rotation;
    engine::Vec3 size = engine::Vec3::One();
    engine::Color color;
    std::optional<engine::Color> top;  // colour of the faces turned up (snow, grass, paint)
    Role role = Role::kNone;
    int segments = 8;  // round shapes: sides around
    bool smooth = false;
    bool castsShade = true;
};

// A decorative mover on a prop.
struct Mover {
    enum class Kind { kNone, kRotate, kSpinY, kWave } kind = Kind::kNone;
    int degreepersec = 0;
    bool scale = false;
    float scaleSize = 0.0f;
    float speed = 1.0f;
    float timeOffset = 0.0f;
};

// A named group of look-only parts, used in segments, pieces and scenery tiles.
struct Prop {
    std::string name;
    std::vector<Part> parts;
};

struct PropUse {
    std::string prop;
    engine::Vec3 position;
    engine::Vec3 rotation;
    float scale = 1.0f;
    Mover mover;
};

// A coin group: its CoinSpawner fields and the coins' positions, relative to the piece.
struct CoinGroup {
    bool present = false;
    engine::Vec3 position;
    int maxCoin = 5;
    float chanceToSpawn = 0.75f;
    bool forceSpawnAll = false;
    std::vector<engine::Vec3> coins;
};

// An axis-aligned volume relative to its owner.
struct Volume {
    engine::Vec3 centre;
    engine::Vec3 size;
};

// A charging hazard: the charging object (look, solid obstacle, its own trigger volume), the
// volume that sets it off (ahead, toward -z) and the volume that resets it (behind, toward +z).
struct Charger {
    bool present = false;
    std::string runningAnimation = "Charge";
    engine::Vec3 position;  // the charging object's place in the piece
    std::vector<Part> body;
    Volume collider;  // solid, tagged Obstacle, relative to the charging object
    Volume trigger;   // relative to the piece
    Volume reset;     // relative to the piece
};

struct PieceTemplate {
    std::string name;
    std::string declaredType;  // "type" as written in the file
    int declaredVisualIndex = -1;
    std::vector<Part> parts;
    std::vector<PropUse> props;
    CoinGroup coins;
    Charger charger;
};

// A stretch of one lane's ground at one height. `ramp`: a ramp leads up onto its front.
struct GroundSpan {
    float from = 0.0f;
    float to = 0.0f;
    float height = 0.0f;  // lane height units (whole numbers)
    bool ramp = false;
};

struct Placeholder {
    std::string typeName;
    int type = -1;      // PieceType value; -1 none or unknown
    float lane = 1.0f;  // 0, 1, 2; a wide block stands between two lanes (0.5 or 1.5)
    float z = 0.0f;
};

struct SegmentTemplate {
    std::string name;
    float length = 0.0f;  // whole units
    std::array<float, kLaneCount> begin{};
    std::array<float, kLaneCount> end{};
    std::array<std::vector<GroundSpan>, kLaneCount> lanes;
    std::vector<Placeholder> placeholders;
    std::vector<Part> parts;
    std::vector<PropUse> props;
};

struct SceneryTile {
    std::string name;
    float length = 0.0f;
    std::vector<Part> parts;
    std::vector<PropUse> props;
};

// How the lane ground looks (its colliders follow the lane heights).
struct GroundStyle {
    std::array<engine::Color, kLaneCount> lane{
        engine::Color::Hex(0xcccccc), engine::Color::Hex(0xdddddd), engine::Color::Hex(0xcccccc)};
    engine::Color side = engine::Color::Hex(0x999999);
    engine::Color raisedTop = engine::Color::Hex(0xeeeeee);
    engine::Color raisedSide = engine::Color::Hex(0xaaaaaa);
    engine::Color wall = engine::Color::Hex(0xe04040);  // the crash face of raised ground
    float depth = 1.0f;  // how far the lane ground reaches below height 0
    float inset = 0.0f;  // the visible slab is this much narrower on each side than its lane
    // The visible slab is cut into pieces this long (ice floes, boards), `gap` apart; 0: whole.
    float joint = 0.0f;
    float gap = 0.0f;
};

struct Lighting {
    engine::Vec3 sunDirection{0.45f, -0.8f, 0.4f};
    engine::Color sunColor = engine::Color::Hex(0xfff1d6);
    float sunIntensity = 0.85f;
    engine::Color ambientSky = engine::Color::Hex(0x9fb4d6);
    engine::Color ambientGround = engine::Color::Hex(0x8a7f74);
    float ambientIntensity = 0.62f;
    float shadeStrength = 0.55f;
    engine::Color fogColor = engine::Color::Hex(0xd9ecf7);
    float fogStart = 25.0f;
    float fogEnd = 110.0f;
    engine::Color skyTop = engine::Color::Hex(0x4f9be8);
    engine::Color skyHorizon = engine::Color::Hex(0xd9ecf7);
    engine::Color skyBottom = engine::Color::Hex(0xb9c9d6);
    float sunGlow = 0.35f;
};

struct LevelData {
    std::string file;   // as messages name it, e.g. "content/levels/beach-level.json"
    std::string scene;  // "arctic-level" ...
    std::map<std::string, engine::Color> palette;
    Lighting lighting;
    GroundStyle ground;
    std::map<std::string, Prop> props;
    std::array<std::vector<PieceTemplate>, kPieceKinds> pieces;  // by PieceType value
    std::vector<SegmentTemplate> segments;
    std::vector<SegmentTemplate> transitions;
    std::vector<SceneryTile> tiles;
    float apronLength = 30.0f;  // plain ground behind the start of the track

    bool IsHomeLevel() const { return scene == "home-level"; }
};

// Piece kind names as the files write them ("ramp" ... "coin"); index = PieceType value.
const std::array<const char*, kPieceKinds>& KindNames();
// -1 for "none" and for names that are no kind.
int KindFromName(std::string_view name);

}  // namespace game::level
