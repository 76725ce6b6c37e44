// The level data check: what the track generator relies on, and that the track can be run.
//
// Playability is proved on the colliders the builder makes (GroundColliders and the parts of
// every piece variant), lane by lane:
//   1. Each piece variant obeys the rules of its kind (a jump-over obstacle is at most 0.7 high
//      and 1.5 deep, a slide-under obstacle leaves 1.1 free and is at most 3 deep, a ramp climbs
//      one height unit at no more than 30 degrees, ...).
//   2. In a segment every placeholder is taken at its worst: the union of its variants' obstacle
//      boxes, classed per lane against the lane's ground as jump, slide or hard (a charging
//      hazard is hard along its whole charge). Consecutive obstacles in one lane must leave the
//      room the hero needs at every speed: two jumps (one jump over both, or land with a fast
//      fall and jump again), a jump and a slide, a landing after a drop, and 12 units wherever a
//      hard obstacle is involved, so that a lane change fits at high speed.
//   3. At every z one lane is open, and a search through the segment finds a way from the lanes
//      the hero can enter to the end: running on in a lane through anything but hard cells,
//      changing lanes only over clear cells and never up onto higher ground, with the lane
//      change as long as the hero's height makes it.
//   4. A search over every sequence the generator can lay, by the generator's own track rules
//      (track_rules in level_generator.h: transitions first, then each regular segment that
//      continues the track, transitions in between on levels 1 to 3) carries the set of lanes the
//      hero can be in from segment to segment; it fails where that set empties.
// The hero's figures are the game's own (shared/hero_figures.h), and placeholders stand where the
// builder puts them (PlaceholderPosition).
//
// Where things are in this file:
//   the hero's motion (Kinematics)            jump heights, air time, fast fall, lane changes
//   lane events (Event, Band)                 what a lane holds along a segment
//   Checker                                   the check itself, in the order it runs:
//     1. the template lists                   CheckPieceLists, CheckSegmentLists
//        piece shapes, per kind               ShapeOf, CheckPiece, CheckRamp, CheckCharger, ...
//     2. one segment                          CheckProfile, CheckPlaceholders, Model
//     3. the lanes of a segment               PairPasses, CheckLaneRules, CheckOpenLane,
//                                             LaneChanges (the search through the segment)
//        coins, props, scenery                CheckCoins, CheckProps, CheckScenery
//     4. every sequence the generator lays    Join, CheckSequences
//   CheckLevelData, CheckLevelFile            the entry points
// The verdicts kept between launches are in level_verdicts.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>

#include "world/level/level_check.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "world/level/level_builder.h"
#include "world/level/level_reader.h"
#include "world/level_generator.h"

namespace game::level {

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kEps = 1e-3f;
constexpr float kLaneChangeRoom = 12.0f;  // between obstacles in a lane when one is hard
constexpr float kJumpMaxHeight = 0.7f;
constexpr float kJumpMaxDepth = 1.5f;
constexpr float kSlideMinClearance = 1.1f;
constexpr float kSlideMaxDepth = 3.0f;
constexpr float kJumpMinHeight = 0.4f;      // lower ones hardly read as obstacles
constexpr float kSlideMaxClearance = 1.6f;  // higher bars would hardly need a slide
constexpr float kSlideMinTop = 1.9f;        // and it reaches up to where a standing hero's head is
// Between one swipe and the next a pupil needs about this long; at top speed it costs distance.
constexpr float kReactionSeconds = 0.25f;
constexpr float kClearMargin = 0.05f;  // the hero's bottom keeps this far above what it jumps over
constexpr float kMaxRampDegrees = 30.0f;
constexpr float kSegmentMinLength = 20.0f;
constexpr float kSegmentMaxLength = 60.0f;
constexpr float kEndMargin = 7.0f;  // obstacles keep this far from both ends of a segment
constexpr float kCell = 0.1f;       // resolution of the lane search
constexpr float kBandHalf = 0.5f;   // the hero's capsule with a little room, about a lane centre
constexpr float kTriangleBudget = 5000.0f;
constexpr float kCoinRadius = 0.4f;

std::string Fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

bool Whole(float v) {
    return std::floor(v) == v;
}

struct Box {
    Vec3 min;
    Vec3 max;
    float Depth() const { return max.z - min.z; }
};

Box Translate(Box b, Vec3 d) {
    return {b.min + d, b.max + d};
}

// The world-aligned box around a part placed in its parent's frame.
Box PartBox(const Part& p) {
    const Quat q = Quat::Euler(p.rotation);
    const Vec3 h = p.size * 0.5f;
    Box b{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (int i = 0; i < 8; ++i) {
        const Vec3 c{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        const Vec3 w = q.Rotate(c) + p.position;
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
    return b;
}

Box VolumeBox(const Volume& v, Vec3 offset) {
    return {v.centre - v.size * 0.5f + offset, v.centre + v.size * 0.5f + offset};
}

bool Is(const Placeholder& p, PieceType type) {
    return p.type == static_cast<int>(type);
}

bool IsZero(Vec3 v) {
    return std::fabs(v.x) < kEps && std::fabs(v.y) < kEps && std::fabs(v.z) < kEps;
}

// ---- the hero's motion ------------------------------------------------------------------------

struct Kinematics {
    HeroFigures hero = kHero;

    float JumpHeightAt(float t) const { return hero.jumpForce * t - 0.5f * hero.gravity * t * t; }
    float Airtime() const { return 2.0f * hero.jumpForce / hero.gravity; }
    float Apex() const { return hero.jumpForce * hero.jumpForce / (2.0f * hero.gravity); }
    // Times after take-off between which the hero's bottom is at least `h` above the ground.
    bool AboveWindow(float h, float& t1, float& t2) const {
        const float j = hero.jumpForce, g = hero.gravity;
        const float disc = j * j - 2.0f * g * h;
        if (disc <= 0.0f) return false;
        t1 = (j - std::sqrt(disc)) / g;
        t2 = (j + std::sqrt(disc)) / g;
        return true;
    }
    // Seconds a fast fall (downward speed jumpForce, then gravity) takes from height `y`.
    float FastFall(float y) const {
        if (y <= 0.0f) return 0.0f;
        const float j = hero.jumpForce, g = hero.gravity;
        return (-j + std::sqrt(j * j + 2.0f * g * y)) / g;
    }
    // Forward distance a lane change takes at height `y`: the sideways speed is
    // speed * dx / sqrt(dx^2 + y^2), so the hero covers dz = sqrt(dx^2 + y^2) / dx per unit dx.
    // Counted until the hero is within 0.1 of the new lane's centre.
    float LaneChange(float y) const {
        if (y <= 0.0f) return kLaneDistance;
        float z = 0.0f;
        constexpr int kSteps = 400;
        const float a = 0.1f, b = kLaneDistance;
        const float dx = (b - a) / kSteps;
        for (int i = 0; i < kSteps; ++i) {
            const float x = a + (static_cast<float>(i) + 0.5f) * dx;
            z += std::sqrt(x * x + y * y) / x * dx;
        }
        return std::max(z, kLaneDistance);
    }
};

// ---- lane events -------------------------------------------------------------------------------

enum class Kind { kJump, kSlide, kHard, kDrop };

// What a cell of the lane search holds, per band (a lane or the gap between two).
enum class Cell : std::uint8_t {
    kClear,
    kJump,   // a jump-over obstacle
    kSlide,  // a slide-under obstacle
    kHard,   // closed: only a lane change passes it
    kBusy,   // the run-up to a jump: a lane change may not end there
};

const char* KindWord(Kind k) {
    switch (k) {
        case Kind::kJump:
            return "jump";
        case Kind::kSlide:
            return "slide";
        case Kind::kHard:
            return "block";
        case Kind::kDrop:
            return "drop";
    }
    return "?";
}

struct Event {
    Kind kind = Kind::kHard;
    float z0 = 0.0f, z1 = 0.0f;
    float top = 0.0f;     // above the lane's ground (jump)
    float bottom = 0.0f;  // above the lane's ground (slide)
    float drop = 0.0f;    // world units fallen (drop)
    std::string what;     // for messages
};

std::string Where(const Event& e) {
    if (e.kind == Kind::kDrop) return "the drop at z " + Fmt(e.z0);
    return "the " + std::string(KindWord(e.kind)) + " " + e.what + " at z " + Fmt(e.z0) + "-" +
           Fmt(e.z1);
}

// Classes an obstacle box against a lane's ground at world height `ground`; nothing when the
// hero passes under it standing.
std::optional<Kind> ClassOf(const Box& b, float ground, const HeroFigures& hero) {
    const float bottom = b.min.y - ground, top = b.max.y - ground;
    if (bottom >= hero.height + kClearMargin) return std::nullopt;
    if (top <= kEps) return std::nullopt;  // buried in the ground
    if (top <= kJumpMaxHeight + kEps) return Kind::kJump;
    if (bottom >= kSlideMinClearance - kEps) return Kind::kSlide;
    return Kind::kHard;
}

struct Band {
    float x0, x1;
};

Band LaneBand(int lane) {
    const float c = LaneX(static_cast<float>(lane));
    return {c - kBandHalf, c + kBandHalf};
}
Band GapBand(int left) {
    const float c = LaneX(static_cast<float>(left));
    return {c + kBandHalf, c + kLaneDistance - kBandHalf};
}
bool Overlaps(const Box& b, Band band) {
    return b.max.x > band.x0 + kEps && b.min.x < band.x1 - kEps;
}

// ---- the check --------------------------------------------------------------------------------

class Checker {
public:
    explicit Checker(const LevelData& d) : d_(d) {}

    std::vector<std::string> Run() {
        CheckPieceLists();
        CheckPieceShapes();
        CheckSegmentLists();
        for (const SegmentTemplate& s : d_.segments) CheckSegment(s, false);
        for (const SegmentTemplate& s : d_.transitions) CheckSegment(s, true);
        CheckScenery();
        if (!structuralErrors_) CheckSequences();
        return std::move(out_);
    }

private:
    // ---- messages ----
    void Error(const std::string& where, const std::string& what) {
        out_.push_back(d_.file + ": " + where + what);
    }
    static std::string PieceName(int kind, const PieceTemplate& p) {
        return std::string(KindNames()[static_cast<size_t>(kind)]) + " '" + p.name + "': ";
    }
    static std::string SegmentName(const SegmentTemplate& s, bool transition) {
        return std::string(transition ? "transition '" : "segment '") + s.name + "': ";
    }
    const std::vector<PieceTemplate>& List(int kind) const {
        return d_.pieces[static_cast<size_t>(kind)];
    }

    // ---- 1. the template lists ----
    void CheckPieceLists() {
        for (int k = 0; k < kPieceKinds; ++k) {
            const auto& list = List(k);
            const std::string kind = KindNames()[static_cast<size_t>(k)];
            if (list.size() < 2)
                Error("pieces: ", "'" + kind + "' needs at least two variants (it has " +
                                      std::to_string(list.size()) + ")");
            std::set<std::string> names;
            for (size_t i = 0; i < list.size(); ++i) {
                const PieceTemplate& p = list[i];
                const std::string w = PieceName(k, p);
                if (!names.insert(p.name).second) Error(w, "the name is used twice in its list");
                if (p.declaredType != kind) {
                    Error(w,
                          "type '" + p.declaredType + "' does not match its list '" + kind + "'");
                    structuralErrors_ = true;
                }
                if (p.declaredVisualIndex != static_cast<int>(i)) {
                    Error(w, "visualIndex " + std::to_string(p.declaredVisualIndex) + " must be " +
                                 std::to_string(i) + ", its position in the list");
                    structuralErrors_ = true;
                }
            }
        }
    }

    void CheckSegmentLists() {
        if (d_.segments.empty()) {
            Error("", "there is no regular segment ('segments' is empty)");
            structuralErrors_ = true;
        }
        if (d_.transitions.empty()) {
            Error("", "transition template 0 is missing ('transitions' is empty)");
            structuralErrors_ = true;
        }
        if (d_.IsHomeLevel() && d_.transitions.size() < 2) {
            Error("", "transition template 1 is missing (the home level continues a run with it)");
            structuralErrors_ = true;
        }
        std::set<std::string> names;
        for (const auto* list : {&d_.segments, &d_.transitions})
            for (const SegmentTemplate& s : *list)
                if (!names.insert(s.name).second)
                    Error(SegmentName(s, list == &d_.transitions), "the name is used twice");
    }

    // ---- piece shapes, per kind ----
    struct PieceShape {
        std::vector<Box> obstacles;  // piece frame
        std::vector<Box> solids;
        float rampLength = 0.0f;  // ramps: how far back from the placeholder the ramp reaches
    };

    PieceShape ShapeOf(const PieceTemplate& p) const {
        PieceShape s;
        for (const Part& part : p.parts) {
            if (part.role == Role::kObstacle) s.obstacles.push_back(PartBox(part));
            if (part.role == Role::kSolid) s.solids.push_back(PartBox(part));
        }
        if (p.charger.present) {
            // Hard along the whole charge toward the hero.
            Box b = VolumeBox(p.charger.collider, p.charger.position);
            b.min.z -= kChargeTravel;
            s.obstacles.push_back(b);
        }
        for (const Part& part : p.parts)
            if (part.role == Role::kSolid && part.shape == Shape::kWedge)
                s.rampLength = std::max(s.rampLength, part.size.z);
        return s;
    }

    void CheckPieceShapes() {
        shapes_.resize(kPieceKinds);
        for (int k = 0; k < kPieceKinds; ++k) {
            for (const PieceTemplate& p : List(k)) {
                shapes_[static_cast<size_t>(k)].push_back(ShapeOf(p));
                CheckPiece(k, p, shapes_[static_cast<size_t>(k)].back());
            }
        }
    }

    static Box Union(const std::vector<Box>& boxes) {
        Box u{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        for (const Box& b : boxes) {
            u.min = {std::min(u.min.x, b.min.x), std::min(u.min.y, b.min.y),
                     std::min(u.min.z, b.min.z)};
            u.max = {std::max(u.max.x, b.max.x), std::max(u.max.y, b.max.y),
                     std::max(u.max.z, b.max.z)};
        }
        return u;
    }

    void CheckPiece(int k, const PieceTemplate& p, const PieceShape& s) {
        const std::string w = PieceName(k, p);
        const std::string kindName = KindNames()[static_cast<size_t>(k)];
        const PieceType type = static_cast<PieceType>(k);
        const bool isCoin = type == PieceType::coin, isRamp = type == PieceType::ramp,
                   isCharger = type == PieceType::charger, wide = type == PieceType::wideblock;
        if (isCoin) {
            if (!p.coins.present) Error(w, "a coin template needs 'coins'");
            if (!s.obstacles.empty() || !s.solids.empty())
                Error(w, "a coin group has no colliders but its coins'");
        } else if (isRamp) {
            CheckRamp(w, p);
        } else {
            if (s.obstacles.empty()) Error(w, "has no obstacle part; nothing would stop the hero");
            CheckTops(w, p, s);
            const Box u = Union(s.obstacles);
            const float halfWidth = wide ? kLaneDistance : kLaneDistance * 0.5f;
            if (!s.obstacles.empty() && (u.min.x < -halfWidth - kEps || u.max.x > halfWidth + kEps))
                Error(w, "its obstacles reach x " + Fmt(u.min.x) + " to " + Fmt(u.max.x) + "; a " +
                             kindName + " stays within x -" + Fmt(halfWidth) + " to " +
                             Fmt(halfWidth));
            if (!s.obstacles.empty() && u.min.y < -kEps && !isCharger)
                Error(w, "its obstacles reach below the ground (y " + Fmt(u.min.y) + ")");
            // The hero runs along the lane's centre line: what blocks the lane crosses it, with
            // no gap there that the eye (or a look-ahead) could take for a way through.
            for (const float cx :
                 wide ? std::vector<float>{-kLaneDistance * 0.5f, kLaneDistance * 0.5f}
                      : std::vector<float>{0.0f}) {
                bool crosses = s.obstacles.empty();
                for (const Box& b : s.obstacles)
                    crosses = crosses || (b.min.x <= cx - 0.1f && b.max.x >= cx + 0.1f);
                if (!crosses)
                    Error(w, "no obstacle part crosses the centre line of the lane (x " + Fmt(cx) +
                                 "); a gap there looks like a way through");
            }
            if (type == PieceType::jump) {
                if (u.max.y < kJumpMinHeight - kEps)
                    Error(w, "a jump-over obstacle stands at least " + Fmt(kJumpMinHeight) +
                                 " high, so that it reads as one (it is " + Fmt(u.max.y) + ")");
                if (u.max.y > kJumpMaxHeight + kEps)
                    Error(w, "a jump-over obstacle may be at most " + Fmt(kJumpMaxHeight) +
                                 " high (it is " + Fmt(u.max.y) + ")");
                if (u.Depth() > kJumpMaxDepth + kEps)
                    Error(w, "a jump-over obstacle may be at most " + Fmt(kJumpMaxDepth) +
                                 " deep (it is " + Fmt(u.Depth()) + ")");
            }
            if (type == PieceType::slide) {
                float lowest = 1e9f;
                Box inLane{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
                for (const Box& b : s.obstacles)
                    if (Overlaps(b, {-kBandHalf, kBandHalf})) {
                        lowest = std::min(lowest, b.min.y);
                        inLane = Union({inLane, b});
                    }
                float highest = -1e9f;
                for (const Box& b : s.obstacles)
                    if (Overlaps(b, {-kBandHalf, kBandHalf})) highest = std::max(highest, b.max.y);
                if (lowest == 1e9f)
                    Error(w, "nothing of it crosses the lane; it needs a bar to slide under");
                else if (highest < kSlideMinTop - kEps)
                    Error(w, "a slide-under obstacle reaches up to " + Fmt(kSlideMinTop) +
                                 " at least, where a standing hero's head is (it reaches " +
                                 Fmt(highest) + ")");
                else if (lowest > kSlideMaxClearance + kEps)
                    Error(w, "a slide-under obstacle comes down to " + Fmt(kSlideMaxClearance) +
                                 " above the ground or lower, so that it must be slid under (it "
                                 "leaves " +
                                 Fmt(lowest) + ")");
                else if (lowest < kSlideMinClearance - kEps)
                    Error(w, "a slide-under obstacle must leave " + Fmt(kSlideMinClearance) +
                                 " free above the ground in the lane (it leaves " + Fmt(lowest) +
                                 ")");
                else if (inLane.Depth() > kSlideMaxDepth + kEps)
                    Error(w, "a slide-under obstacle may be at most " + Fmt(kSlideMaxDepth) +
                                 " deep (it is " + Fmt(inLane.Depth()) + ")");
            }
            if (isCharger) CheckCharger(w, p);
            if (!isCharger && p.charger.present)
                Error(w, "only charger templates have a 'charger'");
        }
        if (p.coins.present) CheckCoinGroup(w + "coins: ", p.coins);
    }

    // Solid parts of an obstacle piece are walkable tops: thin slabs resting on an obstacle part,
    // so that running into the piece always meets the obstacle first.
    void CheckTops(const std::string& w, const PieceTemplate& p, const PieceShape& s) {
        for (size_t i = 0; i < p.parts.size(); ++i) {
            if (p.parts[i].role != Role::kSolid) continue;
            const Box t = PartBox(p.parts[i]);
            bool rests = false;
            for (const Box& o : s.obstacles)
                rests =
                    rests || (std::fabs(t.min.y - o.max.y) < 0.05f && t.min.x >= o.min.x - 0.05f &&
                              t.max.x <= o.max.x + 0.05f && t.min.z >= o.min.z - 0.05f &&
                              t.max.z <= o.max.z + 0.05f && t.max.y - t.min.y <= 0.3f);
            if (!rests)
                Error(
                    w + "parts " + std::to_string(i) + ": ",
                    "a solid part of an obstacle piece must be a top at most 0.3 thick resting on "
                    "one "
                    "of its obstacle parts (otherwise the hero would be stopped without a crash)");
        }
    }

    void CheckRamp(const std::string& w, const PieceTemplate& p) {
        int wedges = 0;
        for (size_t i = 0; i < p.parts.size(); ++i) {
            const Part& part = p.parts[i];
            const std::string pw = w + "parts " + std::to_string(i) + ": ";
            if (part.role == Role::kObstacle) Error(pw, "a ramp has no obstacle parts");
            if (part.role != Role::kSolid) continue;
            if (part.shape != Shape::kWedge) {
                Error(pw, "the solid parts of a ramp are wedges");
                continue;
            }
            ++wedges;
            if (!IsZero(part.rotation))
                Error(pw, "a ramp's wedge is not turned (it rises toward +z)");
            if (std::fabs(part.size.y - kHeightUnit) > kEps)
                Error(pw, "a ramp climbs one height unit (" + Fmt(kHeightUnit) + "), this one " +
                              Fmt(part.size.y));
            const float bottom = part.position.y - part.size.y * 0.5f;
            const float front = part.position.z + part.size.z * 0.5f;
            if (std::fabs(bottom) > kEps)
                Error(pw, "a ramp's wedge stands on the ground (its bottom at y 0)");
            if (std::fabs(front) > kEps)
                Error(pw, "a ramp's high end lies at the placeholder (z 0), this one at z " +
                              Fmt(front));
            if (std::fabs(part.position.x) > kEps || part.size.x < 2.0f * (hero_.radius + 0.3f))
                Error(pw, "a ramp is centred on its lane and at least " +
                              Fmt(2.0f * (hero_.radius + 0.3f)) + " wide");
            const float degrees = std::atan2(part.size.y, part.size.z) * engine::kRadToDeg;
            if (degrees > kMaxRampDegrees + 0.01f)
                Error(pw, "the slope is " + Fmt(degrees) + " degrees; a ramp may be at most " +
                              Fmt(kMaxRampDegrees));
        }
        if (wedges != 1)
            Error(w, "a ramp has exactly one solid wedge (it has " + std::to_string(wedges) + ")");
    }

    void CheckCharger(const std::string& w, const PieceTemplate& p) {
        const Charger& c = p.charger;
        if (!c.present) {
            Error(w, "a charger template needs 'charger'");
            return;
        }
        if (c.runningAnimation.empty()) Error(w + "charger: ", "field 'runningAnimation' is empty");
        if (c.body.empty()) Error(w + "charger: ", "the charging object has no look ('body')");
        const Box body = VolumeBox(c.collider, c.position);
        const Box trig = VolumeBox(c.trigger, {});
        const Box reset = VolumeBox(c.reset, {});
        if (body.min.x < -kLaneDistance * 0.5f || body.max.x > kLaneDistance * 0.5f)
            Error(w + "charger: ", "the charging object stays within its lane (x -1.25 to 1.25)");
        // The hero comes from -z: the trigger lies ahead of the object, clear of its whole charge.
        if (trig.max.z > body.min.z - kChargeTravel - 1.0f)
            Error(w + "charger: trigger: ", "must lie ahead of the charge (toward -z, beyond z " +
                                                Fmt(body.min.z - kChargeTravel - 1.0f) + ")");
        // The reset puts the object 10 forward of where its charge stopped: far enough behind the
        // hero then that it lands out of the camera's sight (10 behind the hero).
        const float resetFrom = body.max.z + kChargeTravel + 8.0f;
        if (reset.min.z < resetFrom - kEps)
            Error(w + "charger: reset: ", "must lie behind the charging object, beyond z " +
                                              Fmt(resetFrom) +
                                              ", so that the reset's jump lands out of sight");
        // Wherever the piece stands, the volumes cover all three lanes and every lane height.
        for (const auto& [name, b] :
             {std::pair<const char*, Box>{"trigger", trig}, {"reset", reset}}) {
            if (b.min.x > -2.0f * kLaneDistance - 0.5f || b.max.x < 2.0f * kLaneDistance + 0.5f)
                Error(w + "charger: " + name + ": ",
                      "must span x -5.5 to 5.5, to cover every lane from any lane");
            if (b.min.y > 0.0f || b.max.y < 2.0f * kHeightUnit + hero_.height)
                Error(w + "charger: " + name + ": ",
                      "must reach from the ground to " + Fmt(2.0f * kHeightUnit + hero_.height));
        }
    }

    void CheckCoinGroup(const std::string& w, const CoinGroup& g) {
        const int n = static_cast<int>(g.coins.size());
        if (n == 0) Error(w, "a coin group needs at least one coin");
        if (g.maxCoin < 1) Error(w, "field 'maxCoin' must be at least 1");
        if (g.forceSpawnAll && g.maxCoin > n)
            Error(w, "field 'maxCoin' " + std::to_string(g.maxCoin) + " exceeds its " +
                         std::to_string(n) + " coins");
        if (!g.forceSpawnAll && g.maxCoin > n + 1)
            Error(w, "field 'maxCoin' " + std::to_string(g.maxCoin) + " exceeds its " +
                         std::to_string(n) + " coins by more than one");
        if (g.chanceToSpawn < 0.0f || g.chanceToSpawn > 1.0f)
            Error(w, "field 'chanceToSpawn' must be 0 to 1");
    }

    // ---- 2. one segment ----
    struct LaneModel {
        std::vector<Event> events;
        std::vector<std::pair<float, float>> ramps;  // z ranges
    };
    struct SegmentModel {
        const SegmentTemplate* seg = nullptr;
        bool transition = false;
        bool ok = false;
        int cells = 0;
        // Per band (lanes 0,1,2 then gaps 01, 12) and cell; ramps marked separately.
        std::array<std::vector<Cell>, 5> cls;
        std::array<std::vector<std::uint8_t>, 3> ramp;  // 1 where a ramp lies
        std::array<std::vector<float>, 3> ground;       // world height per lane and cell
        std::array<LaneModel, 3> lanes;
        // Where a lane change may begin: [from lane][0 left, 1 right][cell] -> cells it takes
        // (0: not possible there).
        std::array<std::array<std::vector<int>, 2>, 3> change;
    };

    bool CheckProfile(const SegmentTemplate& s, const std::string& w, bool transition) {
        bool ok = true;
        // Nothing is measured along a segment whose length is out of range: a length of
        // billions would size the lane model and the ground's triangle count by it.
        if (!std::isfinite(s.length)) {
            Error(w, "field 'length' must be a finite number");
            return false;
        }
        if (s.length <= 0.0f) {
            Error(w, "field 'length' must be positive (it is " + Fmt(s.length) + ")");
            return false;
        }
        if (s.length < kSegmentMinLength || s.length > kSegmentMaxLength) {
            Error(w, "field 'length' " + Fmt(s.length) + " lies outside 20 to 60");
            return false;
        }
        if (!Whole(s.length)) {
            Error(w, "field 'length' must be a whole number");
            ok = false;
        }
        for (int l = 0; l < kLaneCount; ++l) {
            const size_t li = static_cast<size_t>(l);
            const std::string lw = w + "lane " + std::to_string(l + 1) + ": ";
            for (const char* key : {"begin", "end"}) {
                const float h = (std::string_view(key) == "begin" ? s.begin : s.end)[li];
                if (!Whole(h)) {
                    Error(w, std::string("field '") + key +
                                 "': lane heights must be whole numbers (lane " +
                                 std::to_string(l + 1) + " is " + Fmt(h) + ")");
                    ok = false;
                } else if (h < 0.0f || h > 2.0f) {
                    Error(w, std::string("field '") + key + "': lane heights are 0 to 2 (lane " +
                                 std::to_string(l + 1) + " is " + Fmt(h) + ")");
                    ok = false;
                }
            }
            if (transition && s.begin[li] != 0.0f) {
                Error(w, "field 'begin': a transition begins with every lane at height 0");
                ok = false;
            }
            const auto& spans = s.lanes[li];
            if (spans.empty()) {
                ok = false;
                continue;
            }
            float at = 0.0f;
            for (size_t i = 0; i < spans.size(); ++i) {
                const GroundSpan& g = spans[i];
                const std::string sw = lw + "span " + std::to_string(i) + ": ";
                if (std::fabs(g.from - at) > kEps) {
                    Error(sw, "begins at z " + Fmt(g.from) +
                                  " but the lane's ground so far ends at z " + Fmt(at));
                    ok = false;
                }
                if (g.to <= g.from) {
                    Error(sw, "ends before it begins");
                    ok = false;
                }
                if (!Whole(g.height) || g.height < 0.0f || g.height > 2.0f) {
                    Error(sw, "field 'height': lane heights are whole numbers from 0 to 2");
                    ok = false;
                }
                if (g.ramp && (i == 0 || g.height != spans[i - 1].height + 1.0f)) {
                    Error(sw, "a ramp leads one height unit up from the span before it");
                    ok = false;
                }
                at = g.to;
            }
            if (std::fabs(at - s.length) > kEps) {
                Error(lw, "the ground ends at z " + Fmt(at) + ", not at the segment's length " +
                              Fmt(s.length));
                ok = false;
            }
            if (spans.front().height != s.begin[li]) {
                Error(w, "field 'begin': lane " + std::to_string(l + 1) + " is given height " +
                             Fmt(s.begin[li]) + " but its ground begins at height " +
                             Fmt(spans.front().height));
                ok = false;
            }
            if (spans.back().height != s.end[li]) {
                Error(w, "field 'end': lane " + std::to_string(l + 1) + " is given height " +
                             Fmt(s.end[li]) + " but its ground ends at height " +
                             Fmt(spans.back().height));
                ok = false;
            }
        }
        return ok;
    }

    bool CheckPlaceholders(const SegmentTemplate& s, const std::string& w) {
        bool ok = true;
        for (size_t i = 0; i < s.placeholders.size(); ++i) {
            const Placeholder& p = s.placeholders[i];
            const std::string pw = w + "placeholder " + std::to_string(i) + ": ";
            if (p.typeName == "none") {
                Error(pw, "type 'none' is not allowed");
                ok = false;
                continue;
            }
            if (p.type < 0) {
                Error(pw, "type '" + p.typeName + "' is no piece kind");
                ok = false;
                continue;
            }
            if (List(p.type).empty()) {
                Error(pw, "type '" + p.typeName + "' has no templates in 'pieces'");
                ok = false;
                continue;
            }
            const bool wide = Is(p, PieceType::wideblock);
            const bool laneOk = wide ? (p.lane == 0.5f || p.lane == 1.5f)
                                     : (p.lane == 0.0f || p.lane == 1.0f || p.lane == 2.0f);
            if (!laneOk) {
                Error(pw, wide ? "a wide block stands between two lanes (lane 0.5 or 1.5)"
                               : "field 'lane' must be 0, 1 or 2");
                ok = false;
            }
            if (p.z < 0.0f || p.z > s.length) {
                Error(pw, "field 'z' " + Fmt(p.z) + " lies outside the segment (0 to " +
                              Fmt(s.length) + ")");
                ok = false;
            }
        }
        // Ramps and raised ground that a ramp leads onto come in pairs.
        for (int l = 0; l < kLaneCount && ok; ++l)
            for (const GroundSpan& g : s.lanes[static_cast<size_t>(l)]) {
                if (!g.ramp) continue;
                int found = 0;
                for (const Placeholder& p : s.placeholders)
                    found += Is(p, PieceType::ramp) && p.lane == static_cast<float>(l) &&
                             std::fabs(p.z - g.from) < kEps;
                if (found != 1)
                    Error(w + "lane " + std::to_string(l + 1) + ": ",
                          "the raised ground at z " + Fmt(g.from) +
                              " needs one ramp placeholder at its front (it has " +
                              std::to_string(found) + ")");
            }
        for (size_t i = 0; i < s.placeholders.size() && ok; ++i) {
            const Placeholder& p = s.placeholders[i];
            if (!Is(p, PieceType::ramp)) continue;
            bool leads = false;
            for (const GroundSpan& g : s.lanes[static_cast<size_t>(p.lane)])
                leads = leads || (g.ramp && std::fabs(p.z - g.from) < kEps);
            if (!leads)
                Error(w + "placeholder " + std::to_string(i) + ": ",
                      "a ramp must lead onto raised ground marked \"ramp\": true at z " + Fmt(p.z));
            // The longest ramp variant fits on the ground before it.
            float longest = 0.0f;
            for (const PieceShape& shape : shapes_[static_cast<size_t>(p.type)])
                longest = std::max(longest, shape.rampLength);
            const float lower = GroundBefore(s, static_cast<int>(p.lane), p.z);
            for (float z = p.z - longest; z < p.z - kEps; z += kCell)
                if (std::fabs(GroundAt(s, static_cast<int>(p.lane), std::max(z, 0.0f)) - lower) >
                        kEps ||
                    z < -kEps) {
                    Error(w + "placeholder " + std::to_string(i) + ": ",
                          "the longest ramp (" + Fmt(longest) +
                              ") does not fit on the level ground before z " + Fmt(p.z));
                    break;
                }
        }
        return ok;
    }

    // The obstacle boxes of every variant of a placeholder, in segment coordinates.
    std::vector<std::vector<Box>> VariantBoxes(const SegmentTemplate& s,
                                               const Placeholder& p) const {
        std::vector<std::vector<Box>> out;
        const Vec3 at = PlaceholderPosition(s, p);
        for (const PieceShape& shape : shapes_[static_cast<size_t>(p.type)]) {
            std::vector<Box> boxes;
            for (const Box& b : shape.obstacles) boxes.push_back(Translate(b, at));
            out.push_back(boxes);
        }
        return out;
    }

    void AddEvent(LaneModel& lane, Event e) { lane.events.push_back(std::move(e)); }

    // Builds the worst-case lane model of a segment; reports what breaks the rules of one lane.
    SegmentModel Model(const SegmentTemplate& s, bool transition, const std::string& w) {
        SegmentModel m;
        m.seg = &s;
        m.transition = transition;
        m.cells = static_cast<int>(std::lround(s.length / kCell));
        for (auto& c : m.cls) c.assign(static_cast<size_t>(m.cells) + 1, Cell::kClear);
        for (auto& r : m.ramp) r.assign(static_cast<size_t>(m.cells) + 1, 0);
        for (int l = 0; l < 3; ++l) {
            auto& g = m.ground[static_cast<size_t>(l)];
            g.resize(static_cast<size_t>(m.cells) + 1);
            for (int c = 0; c <= m.cells; ++c)
                g[static_cast<size_t>(c)] = GroundAt(s, l, static_cast<float>(c) * kCell);
        }

        auto mark = [&](int band, float z0, float z1, Cell value) {
            const int c0 = std::max(0, static_cast<int>(std::floor((z0 - hero_.radius) / kCell)));
            const int c1 =
                std::min(m.cells, static_cast<int>(std::ceil((z1 + hero_.radius) / kCell)));
            auto& cls = m.cls[static_cast<size_t>(band)];
            for (int c = c0; c <= c1; ++c) {
                Cell& v = cls[static_cast<size_t>(c)];
                v = (v == Cell::kClear || v == value) ? value : Cell::kHard;
            }
        };
        // Which bands a box touches and how it counts there.
        auto classify = [&](const Box& b, int band) -> std::optional<Kind> {
            if (band < 3) return ClassOf(b, GroundAt(s, band, b.min.z), hero_);
            const int left = band - 3;
            const float g = std::min(GroundAt(s, left, b.min.z), GroundAt(s, left + 1, b.min.z));
            return ClassOf(b, g, hero_);
        };
        auto bandOf = [](int band) { return band < 3 ? LaneBand(band) : GapBand(band - 3); };

        struct Obstacle {
            std::vector<std::vector<Box>> variants;
            std::string what;
        };
        std::vector<Obstacle> obstacles;
        for (size_t i = 0; i < s.placeholders.size(); ++i) {
            const Placeholder& p = s.placeholders[i];
            if (Is(p, PieceType::ramp)) {
                const int lane = static_cast<int>(p.lane);
                float longest = 0.0f;
                for (const PieceShape& shape : shapes_[static_cast<size_t>(p.type)])
                    longest = std::max(longest, shape.rampLength);
                m.lanes[static_cast<size_t>(lane)].ramps.push_back({p.z - longest, p.z});
                const int c0 = std::max(0, static_cast<int>(std::floor((p.z - longest) / kCell)));
                const int c1 = std::min(m.cells, static_cast<int>(std::ceil(p.z / kCell)));
                for (int c = c0; c <= c1; ++c)
                    m.ramp[static_cast<size_t>(lane)][static_cast<size_t>(c)] = 1;
                continue;
            }
            if (Is(p, PieceType::coin)) continue;
            obstacles.push_back({VariantBoxes(s, p),
                                 "(placeholder " + std::to_string(i) + ", " + p.typeName + ")"});
        }
        for (size_t i = 0; i < s.parts.size(); ++i)
            if (s.parts[i].role == Role::kObstacle)
                obstacles.push_back({{{PartBox(s.parts[i])}}, "(parts " + std::to_string(i) + ")"});
        for (const Part& g : GroundColliders(s, d_.ground))
            if (g.role == Role::kObstacle) {
                Box b = PartBox(g);
                obstacles.push_back({{{b}}, "(front of raised ground)"});
            }

        for (const Obstacle& o : obstacles) {
            for (int band = 0; band < 5; ++band) {
                // The worst of the variants: one class if they all agree, else hard.
                std::optional<Kind> kind;
                bool any = false, mixed = false;
                Box u{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
                float top = 0.0f, bottom = 1e9f;
                for (const auto& boxes : o.variants)
                    for (const Box& b : boxes) {
                        if (!Overlaps(b, bandOf(band))) continue;
                        const std::optional<Kind> k = classify(b, band);
                        if (!k) continue;
                        if (any && *k != *kind) mixed = true;
                        kind = k;
                        any = true;
                        u = Union({u, b});
                        const float g = band < 3 ? GroundAt(s, band, b.min.z) : 0.0f;
                        top = std::max(top, b.max.y - g);
                        bottom = std::min(bottom, b.min.y - g);
                    }
                if (!any) continue;
                const Kind k = mixed ? Kind::kHard : *kind;
                mark(band, u.min.z, u.max.z,
                     k == Kind::kJump    ? Cell::kJump
                     : k == Kind::kSlide ? Cell::kSlide
                                         : Cell::kHard);
                if (band < 3) {
                    // The lane's ground must be level under an obstacle.
                    const float g0 = GroundAt(s, band, u.min.z),
                                g1 = GroundBefore(s, band, u.max.z);
                    if (std::fabs(g0 - g1) > kEps && o.what != "(front of raised ground)")
                        Error(w + "lane " + std::to_string(band + 1) + ": ",
                              "the ground changes height under the obstacle " + o.what);
                    AddEvent(m.lanes[static_cast<size_t>(band)],
                             {k, u.min.z, u.max.z, top, bottom, 0.0f, o.what});
                }
            }
        }
        // Drops within a lane.
        for (int l = 0; l < kLaneCount; ++l) {
            const auto& spans = s.lanes[static_cast<size_t>(l)];
            for (size_t i = 1; i < spans.size(); ++i)
                if (spans[i].height < spans[i - 1].height)
                    AddEvent(m.lanes[static_cast<size_t>(l)],
                             {Kind::kDrop, spans[i].from, spans[i].from, 0, 0,
                              (spans[i - 1].height - spans[i].height) * kHeightUnit, ""});
        }
        for (int l = 0; l < kLaneCount; ++l) {
            auto& ev = m.lanes[static_cast<size_t>(l)].events;
            std::sort(ev.begin(), ev.end(),
                      [](const Event& a, const Event& b) { return a.z0 < b.z0; });
            // At top speed a jump takes off well before its obstacle: a lane change cannot end in
            // that run-up. (Changing lanes in the air is allowed: the motor steers while airborne,
            // and the change still needs clear cells in both lanes.)
            for (const Event& e : ev) {
                if (e.kind != Kind::kJump) continue;
                float t1 = 0, t2 = 0;
                if (!kin_.AboveWindow(e.top + kClearMargin, t1, t2)) continue;
                const float v = hero_.topSpeed;
                const float runUp = v * t1 + hero_.radius;
                auto& cls = m.cls[static_cast<size_t>(l)];
                const int c0 = std::max(0, static_cast<int>(std::floor((e.z0 - runUp) / kCell)));
                const int c1 =
                    std::min(m.cells, static_cast<int>(std::floor((e.z0 - hero_.radius) / kCell)));
                for (int c = c0; c <= c1; ++c)
                    if (cls[static_cast<size_t>(c)] == Cell::kClear)
                        cls[static_cast<size_t>(c)] = Cell::kBusy;
            }
        }
        return m;
    }

    // Whether the hero can get past e1 and then e2 in one lane at `speed`.
    bool PairPasses(const Event& a, const Event& b, float v) const {
        const float r = hero_.radius;
        float t1a = 0, t2a = 0, t1b = 0, t2b = 0;
        const Kinematics& k = kin_;
        auto landing = [&](const Event& e, float ta1, float ta2) {
            // Earliest landing after clearing `e`, over the take-offs that clear it, with a fast
            // fall as soon as the hero is past.
            const float lo = e.z1 + r - v * ta2, hi = e.z0 - r - v * ta1;
            if (hi < lo) return 1e9f;
            float best = 1e9f;
            for (int i = 0; i <= 20; ++i) {
                const float z0 = lo + (hi - lo) * static_cast<float>(i) / 20.0f;
                const float tc = (e.z1 + r - z0) / v;
                const float y = k.JumpHeightAt(tc);
                best = std::min(best, e.z1 + r + v * k.FastFall(y));
            }
            return best;
        };
        if (a.kind == Kind::kJump && b.kind == Kind::kJump) {
            if (!k.AboveWindow(std::max(a.top, b.top) + kClearMargin, t1a, t2a)) return false;
            if (v * (t2a - t1a) >= (b.z1 - a.z0) + 2.0f * r) return true;  // one jump over both
            k.AboveWindow(a.top + kClearMargin, t1a, t2a);
            k.AboveWindow(b.top + kClearMargin, t1b, t2b);
            const float land = landing(a, t1a, t2a);
            const float takeoff = std::max(land, b.z1 + r - v * t2b);
            return takeoff <= b.z0 - r - v * t1b;
        }
        if (a.kind == Kind::kJump && b.kind == Kind::kSlide) {
            k.AboveWindow(a.top + kClearMargin, t1a, t2a);
            return landing(a, t1a, t2a) <= b.z0 - r;
        }
        if (a.kind == Kind::kSlide && b.kind == Kind::kJump) {
            k.AboveWindow(b.top + kClearMargin, t1b, t2b);
            return a.z1 + r <= b.z0 - r - v * t1b;
        }
        if (a.kind == Kind::kSlide && b.kind == Kind::kSlide) return true;  // slides can be chained
        if (a.kind == Kind::kDrop) {
            const float land = a.z0 + r + v * k.FastFall(a.drop);
            if (b.kind == Kind::kJump) {
                k.AboveWindow(b.top + kClearMargin, t1b, t2b);
                return land <= b.z0 - r - v * t1b;
            }
            if (b.kind == Kind::kSlide) return land <= b.z0 - r;
            return b.z0 - a.z0 >= kLaneChangeRoom - kEps;  // a block: room to change lanes
        }
        return true;
    }

    void CheckLaneRules(const SegmentModel& m, const std::string& w) {
        const SegmentTemplate& s = *m.seg;
        for (int l = 0; l < kLaneCount; ++l) {
            const std::string lw = w + "lane " + std::to_string(l + 1) + ": ";
            std::vector<Event> ev = m.lanes[static_cast<size_t>(l)].events;
            // Obstacles that overlap along z make one; different kinds together are hard.
            std::vector<Event> merged;
            for (const Event& e : ev) {
                if (!merged.empty() && e.kind != Kind::kDrop && merged.back().kind != Kind::kDrop &&
                    e.z0 < merged.back().z1 - kEps) {
                    Event& m0 = merged.back();
                    if (m0.kind != e.kind) m0.kind = Kind::kHard;
                    m0.z1 = std::max(m0.z1, e.z1);
                    m0.top = std::max(m0.top, e.top);
                    m0.bottom = std::min(m0.bottom, e.bottom);
                    m0.what += " with " + e.what;
                    continue;
                }
                merged.push_back(e);
            }
            for (const Event& e : merged) {
                if (e.kind == Kind::kJump && e.z1 - e.z0 > kJumpMaxDepth + kEps)
                    Error(lw, Where(e) + " is " + Fmt(e.z1 - e.z0) + " deep; nothing deeper than " +
                                  Fmt(kJumpMaxDepth) + " can be jumped over");
                if (e.kind == Kind::kSlide && e.z1 - e.z0 > kSlideMaxDepth + kEps)
                    Error(lw, Where(e) + " is " + Fmt(e.z1 - e.z0) +
                                  " deep; slide-under obstacles are at most " +
                                  Fmt(kSlideMaxDepth) + " deep");
                if (e.kind != Kind::kDrop &&
                    (e.z0 < kEndMargin - kEps || e.z1 > s.length - kEndMargin + kEps))
                    Error(lw,
                          Where(e) + " comes within " + Fmt(kEndMargin) + " of the segment's ends");
                for (const auto& [r0, r1] : m.lanes[static_cast<size_t>(l)].ramps)
                    if (e.kind != Kind::kDrop && e.z1 > r0 - hero_.radius &&
                        e.z0 < r1 + hero_.radius)
                        Error(lw, Where(e) + " stands on or against the ramp at z " + Fmt(r0) +
                                      "-" + Fmt(r1));
            }
            for (size_t i = 0; i + 1 < merged.size(); ++i) {
                const Event& a = merged[i];
                const Event& b = merged[i + 1];
                if (b.kind == Kind::kDrop) continue;
                const float gap = b.z0 - a.z1;
                if ((a.kind == Kind::kHard || b.kind == Kind::kHard) && a.kind != Kind::kDrop) {
                    if (gap < kLaneChangeRoom - kEps)
                        Error(lw, Where(a) + " and " + Where(b) + " leave " + Fmt(gap) +
                                      " units between them; " + Fmt(kLaneChangeRoom) +
                                      " are needed to change lanes at speed");
                    continue;
                }
                // Speeds at which the pair cannot be passed: from the start speed up, until one
                // jump clears both (then it always does) or the top speed for the rest.
                const bool jumpPair = a.kind == Kind::kJump && b.kind == Kind::kJump;
                const float vMax = jumpPair ? 200.0f : hero_.topSpeed;
                for (float v = hero_.startSpeed; v <= vMax + kEps; v += 0.25f) {
                    if (!PairPasses(a, b, v)) {
                        Error(lw, "after " + Where(a) + ", " + Where(b) +
                                      " cannot be passed at speed " + Fmt(v) + " (" + Fmt(gap) +
                                      " units between them)");
                        break;
                    }
                    if (jumpPair) {
                        float t1 = 0, t2 = 0;
                        kin_.AboveWindow(std::max(a.top, b.top) + kClearMargin, t1, t2);
                        if (v * (t2 - t1) >= (b.z1 - a.z0) + 2.0f * hero_.radius) break;
                    }
                }
            }
        }
    }

    void CheckOpenLane(const SegmentModel& m, const std::string& w) {
        int start = -1;
        for (int c = 0; c <= m.cells + 1; ++c) {
            bool closed = c <= m.cells;
            for (int l = 0; l < kLaneCount && closed; ++l)
                closed = m.cls[static_cast<size_t>(l)][static_cast<size_t>(c)] == Cell::kHard;
            if (closed && start < 0) start = c;
            if (!closed && start >= 0) {
                Error(w, "at z " + Fmt(static_cast<float>(start) * kCell) + "-" +
                             Fmt(static_cast<float>(c - 1) * kCell) +
                             " all three lanes are closed");
                start = -1;
            }
        }
    }

    // Where lane changes can begin, and how many cells they take: over clear cells of both lanes
    // and the gap between them, never onto higher ground, with room to land on lower ground.
    void LaneChanges(SegmentModel& m) const {
        const int n = m.cells;
        auto cls = [&](int band, int c) {
            return m.cls[static_cast<size_t>(band)][static_cast<size_t>(c)];
        };
        auto ground = [&](int lane, int c) {
            return m.ground[static_cast<size_t>(lane)][static_cast<size_t>(c)];
        };
        for (int l = 0; l < 3; ++l)
            for (int dir = 0; dir < 2; ++dir) {
                auto& out = m.change[static_cast<size_t>(l)][static_cast<size_t>(dir)];
                out.assign(static_cast<size_t>(n) + 1, 0);
                const int to = dir == 0 ? l - 1 : l + 1;
                if (to < 0 || to > 2) continue;
                const int gap = 3 + std::min(l, to);
                for (int c = 0; c < n; ++c) {
                    const float y = ground(l, c), yTo = ground(to, c);
                    if (yTo > y + kEps) continue;  // no climbing sideways
                    // The swipe, then the sideways run: both cost distance at top speed.
                    const int span = static_cast<int>(std::ceil(
                        (kin_.LaneChange(y) + hero_.topSpeed * kReactionSeconds) / kCell));
                    const int land =
                        yTo < y - kEps
                            ? static_cast<int>(std::ceil(
                                  (hero_.topSpeed * kin_.FastFall(y - yTo) + hero_.radius) / kCell))
                            : 0;
                    const int endC = c + span;
                    if (endC > n) continue;
                    bool clear = true;
                    // Leaving a lane through the run-up to its jump is fine; arriving in one is
                    // not.
                    for (int k = c; k <= endC && clear; ++k)
                        clear = (cls(l, k) == Cell::kClear || cls(l, k) == Cell::kBusy) &&
                                cls(gap, k) == Cell::kClear &&
                                m.ramp[static_cast<size_t>(l)][static_cast<size_t>(k)] == 0 &&
                                m.ramp[static_cast<size_t>(to)][static_cast<size_t>(k)] == 0 &&
                                std::fabs(ground(l, k) - y) < kEps &&
                                std::fabs(ground(to, k) - yTo) < kEps;
                    for (int k = c; k <= std::min(n, endC + land) && clear; ++k)
                        clear = cls(to, k) == Cell::kClear;
                    if (clear) out[static_cast<size_t>(c)] = span;
                }
            }
    }

    // The search: lanes the hero can be in at cell `to`, starting in `entry` (a bit per lane) at
    // cell `from`. `lastReached` says how far the farthest way got.
    static std::uint8_t Through(const SegmentModel& m, std::uint8_t entry, int from, int to,
                                int* lastReached = nullptr) {
        const int n = m.cells;
        std::array<std::vector<std::uint8_t>, 3> reach;
        for (auto& r : reach) r.assign(static_cast<size_t>(n) + 1, 0);
        for (int l = 0; l < 3; ++l)
            if ((entry >> l) & 1)
                reach[static_cast<size_t>(l)][static_cast<size_t>(from)] =
                    m.cls[static_cast<size_t>(l)][static_cast<size_t>(from)] != Cell::kHard;
        int last = from;
        for (int c = from; c < to; ++c)
            for (int l = 0; l < 3; ++l) {
                if (!reach[static_cast<size_t>(l)][static_cast<size_t>(c)]) continue;
                last = c;
                if (m.cls[static_cast<size_t>(l)][static_cast<size_t>(c + 1)] != Cell::kHard)
                    reach[static_cast<size_t>(l)][static_cast<size_t>(c + 1)] = 1;
                for (int dir = 0; dir < 2; ++dir) {
                    const int span = m.change[static_cast<size_t>(l)][static_cast<size_t>(dir)]
                                             [static_cast<size_t>(c)];
                    const int target = dir == 0 ? l - 1 : l + 1;
                    if (span > 0 && c + span <= to && target >= 0 && target < 3)
                        reach[static_cast<size_t>(target)][static_cast<size_t>(c + span)] = 1;
                }
            }
        std::uint8_t out = 0;
        for (int l = 0; l < 3; ++l)
            if (reach[static_cast<size_t>(l)][static_cast<size_t>(to)])
                out |= static_cast<std::uint8_t>(1 << l);
        if (lastReached) *lastReached = out ? to : last;
        return out;
    }

    void CheckSegment(const SegmentTemplate& s, bool transition) {
        const std::string w = SegmentName(s, transition);
        const bool profileOk = CheckProfile(s, w, transition);
        const bool placeholdersOk = CheckPlaceholders(s, w);
        if (!profileOk || !placeholdersOk) {
            structuralErrors_ = true;
            return;
        }
        for (size_t i = 0; i < s.parts.size(); ++i) {
            const Part& p = s.parts[i];
            if (p.role != Role::kSolid) continue;
            // Extra solid parts stay beside the lanes or inside the lane ground: anything solid
            // in the hero's way would stop it without a crash.
            const Box b = PartBox(p);
            bool inLane = false;
            for (int l = 0; l < kLaneCount; ++l)
                if (b.max.x > LaneX(static_cast<float>(l)) - kLaneDistance * 0.5f + kEps &&
                    b.min.x < LaneX(static_cast<float>(l)) + kLaneDistance * 0.5f - kEps &&
                    b.max.y > std::min(GroundAt(s, l, b.min.z), GroundBefore(s, l, b.max.z)) + kEps)
                    inLane = true;
            if (inLane)
                Error(w + "parts " + std::to_string(i) + ": ",
                      "a solid part in a lane would stop the hero without a crash; make it an "
                      "obstacle or "
                      "move it beside the track");
        }
        SegmentModel m = Model(s, transition, w);
        LaneChanges(m);
        CheckLaneRules(m, w);
        CheckOpenLane(m, w);
        CheckCoins(s, w);
        CheckProps(s.props, w);
        const std::int64_t triangles = SegmentTriangleBudget(d_, s);
        if (static_cast<float>(triangles) > kTriangleBudget)
            Error(w, "draws " + std::to_string(triangles) +
                         " triangles with its largest pieces; keep it under " +
                         std::to_string(static_cast<int>(kTriangleBudget)));
        m.ok = true;
        (transition ? transitionModels_ : segmentModels_).push_back(std::move(m));
    }

    // Every coin of every variant, wherever its placeholder stands: above the ground it is over,
    // within the hero's reach, and not inside any obstacle of the segment.
    void CheckCoins(const SegmentTemplate& s, const std::string& w) {
        std::vector<Box> obstacles;
        for (const Placeholder& p : s.placeholders)
            if (!Is(p, PieceType::coin) && !Is(p, PieceType::ramp))
                for (const auto& boxes : VariantBoxes(s, p))
                    for (Box b : boxes) {
                        obstacles.push_back(b);
                    }
        for (const Part& p : GroundColliders(s, d_.ground))
            if (p.role == Role::kObstacle) obstacles.push_back(PartBox(p));
        // Ramps under other placeholders' coins: any variant may stand there, so a coin clears the
        // highest surface (the longest ramp) and stays within reach of the lowest (the shortest).
        struct RampAt {
            float z, lower, shortest, longest;
        };
        std::vector<RampAt> ramps[3];
        for (const Placeholder& p : s.placeholders)
            if (Is(p, PieceType::ramp)) {
                float shortest = 1e9f, longest = 0.0f;
                for (const PieceShape& shape : shapes_[static_cast<size_t>(p.type)]) {
                    shortest = std::min(shortest, shape.rampLength);
                    longest = std::max(longest, shape.rampLength);
                }
                ramps[static_cast<int>(p.lane)].push_back(
                    {p.z, GroundBefore(s, static_cast<int>(p.lane), p.z), shortest, longest});
            }
        auto surface = [](float z, float top, float lower, float length) {
            if (length <= 0.0f || z <= top - length || z >= top) return -1e9f;
            return lower + kHeightUnit * (z - (top - length)) / length;
        };
        for (size_t i = 0; i < s.placeholders.size(); ++i) {
            const Placeholder& p = s.placeholders[i];
            const Vec3 at = PlaceholderPosition(s, p);
            const auto& list = List(p.type);
            for (size_t v = 0; v < list.size(); ++v) {
                const PieceTemplate& piece = list[v];
                if (!piece.coins.present) continue;
                for (size_t c = 0; c < piece.coins.coins.size(); ++c) {
                    const Vec3 pos = at + piece.coins.position + piece.coins.coins[c];
                    const std::string cw = w + "placeholder " + std::to_string(i) + " (" +
                                           p.typeName + " '" + piece.name + "'): coin " +
                                           std::to_string(c) + ": ";
                    int lane = static_cast<int>(std::lround(pos.x / kLaneDistance + 1.0f));
                    if (pos.x < -3.75f || pos.x > 3.75f || pos.z < 0.0f || pos.z > s.length) {
                        Error(cw, "lies outside the track");
                        continue;
                    }
                    lane = std::clamp(lane, 0, 2);
                    float high = std::max(GroundAt(s, lane, pos.z), GroundBefore(s, lane, pos.z));
                    float low = std::min(GroundAt(s, lane, pos.z), GroundBefore(s, lane, pos.z));
                    if (Is(p, PieceType::ramp) && lane == static_cast<int>(p.lane)) {
                        // A ramp's own coins follow its own slope.
                        const float own = surface(
                            pos.z, p.z, at.y, shapes_[static_cast<size_t>(p.type)][v].rampLength);
                        if (own > -1e8f) high = low = own;
                    } else {
                        for (const RampAt& r : ramps[lane]) {
                            high = std::max(high, surface(pos.z, r.z, r.lower, r.longest));
                            const float least = surface(pos.z, r.z, r.lower, r.shortest);
                            if (pos.z > r.z - r.longest && pos.z < r.z)
                                low = std::max(low, least > -1e8f ? least : r.lower);
                        }
                    }
                    const float reach = hero_.height + kin_.Apex() + 0.2f;
                    if (pos.y - high < 0.3f || pos.y - low > reach)
                        Error(cw, "floats " + Fmt(pos.y - high) +
                                      " above the ground; coins sit 0.3 to " + Fmt(reach) +
                                      " above it");
                    for (const Box& b : obstacles)
                        if (pos.x > b.min.x - kCoinRadius && pos.x < b.max.x + kCoinRadius &&
                            pos.y > b.min.y - kCoinRadius && pos.y < b.max.y + kCoinRadius &&
                            pos.z > b.min.z - kCoinRadius && pos.z < b.max.z + kCoinRadius) {
                            Error(cw, "lies inside an obstacle (x " + Fmt(b.min.x) + " to " +
                                          Fmt(b.max.x) + ", z " + Fmt(b.min.z) + " to " +
                                          Fmt(b.max.z) + ")");
                            break;
                        }
                }
            }
        }
    }

    void CheckProps(const std::vector<PropUse>& props, const std::string& w) {
        for (size_t i = 0; i < props.size(); ++i) {
            const PropUse& u = props[i];
            const std::string pw = w + "prop " + std::to_string(i) + " ('" + u.prop + "'): ";
            if (u.mover.kind == Mover::Kind::kWave &&
                (u.position.x < 13.0f - kEps || u.position.x > 14.5f + kEps))
                Error(pw,
                      "a WaveMovement swings between x 13 and 14.5; place it there (it is at x " +
                          Fmt(u.position.x) + ")");
            if (u.mover.kind == Mover::Kind::kRotate && !IsZero(u.rotation))
                Error(pw, "a RotateScript sets the whole rotation itself; leave 'rot' at zero");
        }
    }

    void CheckScenery() {
        if (d_.tiles.empty()) {
            Error("scenery: ", "there are no tiles");
            return;
        }
        float total = 0.0f;
        for (const SceneryTile& t : d_.tiles) {
            total += t.length;
            CheckProps(t.props, "scenery tile '" + t.name + "': ");
        }
        const float needed = d_.lighting.fogEnd + 40.0f;
        if (total < needed)
            Error("scenery: ", "the tiles are " + Fmt(total) +
                                   " long together; they must cover the view (" + Fmt(needed) +
                                   ": the fog's end and the stretch behind the hero)");
    }

    // ---- 4. every sequence the generator can lay ----
    std::string Lanes(std::uint8_t mask) const {
        std::string s;
        for (int l = 0; l < 3; ++l)
            if ((mask >> l) & 1) s += (s.empty() ? "" : ", ") + std::to_string(l + 1);
        return s.empty() ? "none" : s;
    }

    // The join of two segments as one stretch: the last kEndMargin of `a` (where no obstacle
    // stands, so a lane change may run across the join) and the whole of `b`. At the join a lane
    // that climbs is a wall, and a lane that drops is passable only with room to land before
    // `b`'s first obstacle in it.
    SegmentModel Join(const SegmentModel& a, const SegmentModel& b) const {
        SegmentModel j;
        j.seg = b.seg;
        const int tail = static_cast<int>(std::lround(kEndMargin / kCell));
        const int offset = a.cells - tail;
        j.cells = tail + b.cells;
        for (int band = 0; band < 5; ++band) {
            auto& out = j.cls[static_cast<size_t>(band)];
            out.assign(a.cls[static_cast<size_t>(band)].begin() + offset,
                       a.cls[static_cast<size_t>(band)].end() - 1);
            out.insert(out.end(), b.cls[static_cast<size_t>(band)].begin(),
                       b.cls[static_cast<size_t>(band)].end());
        }
        for (int l = 0; l < 3; ++l) {
            for (auto [dst, sa, sb] :
                 {std::tuple{&j.ramp[static_cast<size_t>(l)], &a.ramp[static_cast<size_t>(l)],
                             &b.ramp[static_cast<size_t>(l)]}}) {
                dst->assign(sa->begin() + offset, sa->end() - 1);
                dst->insert(dst->end(), sb->begin(), sb->end());
            }
            auto& g = j.ground[static_cast<size_t>(l)];
            g.assign(a.ground[static_cast<size_t>(l)].begin() + offset,
                     a.ground[static_cast<size_t>(l)].end() - 1);
            g.insert(g.end(), b.ground[static_cast<size_t>(l)].begin(),
                     b.ground[static_cast<size_t>(l)].end());
            const float ha = a.seg->end[static_cast<size_t>(l)] * kHeightUnit;
            const float hb = b.seg->begin[static_cast<size_t>(l)] * kHeightUnit;
            bool closed = ha < hb - kEps;
            if (ha > hb + kEps) {
                const Event drop{Kind::kDrop, 0.0f, 0.0f, 0, 0, ha - hb, ""};
                for (const Event& ev : b.lanes[static_cast<size_t>(l)].events) {
                    if (ev.kind == Kind::kDrop) continue;
                    for (float v = hero_.startSpeed; v <= hero_.topSpeed && !closed; v += 0.5f)
                        closed = !PairPasses(drop, ev, v);
                    break;  // the first obstacle decides
                }
            }
            if (closed)
                for (int c = std::max(0, tail - 1); c <= tail + 1; ++c)
                    j.cls[static_cast<size_t>(l)][static_cast<size_t>(c)] = Cell::kHard;
        }
        LaneChanges(j);
        return j;
    }

    void CheckSequences() {
        // A state: the template last laid and the lanes the hero can be in where its end margin
        // begins (kEndMargin before its end).
        struct Node {
            bool transition;
            int index;
            std::uint8_t lanes;
            bool operator<(const Node& o) const {
                return std::tie(transition, index, lanes) <
                       std::tie(o.transition, o.index, o.lanes);
            }
        };
        const int tail = static_cast<int>(std::lround(kEndMargin / kCell));
        std::set<Node> seen;
        std::vector<Node> todo;
        std::set<std::string> reported;
        std::map<std::tuple<bool, int, bool, int>, SegmentModel> joins;
        auto report = [&](const std::string& msg) {
            if (reported.insert(msg).second) Error("", msg);
        };
        auto model = [&](bool transition, int i) -> const SegmentModel& {
            return (transition ? transitionModels_ : segmentModels_)[static_cast<size_t>(i)];
        };
        auto name = [](bool transition, const SegmentTemplate& s) {
            return std::string(transition ? "transition '" : "segment '") + s.name + "'";
        };
        auto enter = [&](const Node& from, bool transition, int index) {
            const SegmentModel& prev = model(from.transition, from.index);
            const SegmentModel& next = model(transition, index);
            const auto key = std::make_tuple(from.transition, from.index, transition, index);
            auto found = joins.find(key);
            if (found == joins.end()) found = joins.emplace(key, Join(prev, next)).first;
            const SegmentModel& j = found->second;
            int last = 0;
            const std::uint8_t exits = Through(j, from.lanes, 0, j.cells - tail, &last);
            if (!exits) {
                const float z = static_cast<float>(last - tail) * kCell;
                report(name(transition, *next.seg) + " after " + name(from.transition, *prev.seg) +
                       ": no way through the second from lanes " + Lanes(from.lanes) +
                       " (the farthest way ends " +
                       (z < 0.0f ? "before it, at the join" : "at its z " + Fmt(z)) + ")");
                return;
            }
            const Node n{transition, index, exits};
            if (seen.insert(n).second) todo.push_back(n);
        };
        // The transition templates the level lays (on the home level a revival lays another one);
        // the run opens with one of them.
        const bool home = d_.IsHomeLevel();
        const std::set<int> laid = {track_rules::TransitionTemplate(home, false),
                                    track_rules::TransitionTemplate(home, true)};
        for (const int t : laid) {
            const SegmentModel& m = model(true, t);
            int last = 0;
            const std::uint8_t exits = Through(m, 0b010, 0, m.cells - tail, &last);
            if (!exits) {
                report(name(true, *m.seg) +
                       ": no way through from the middle lane, where the run starts (the way ends "
                       "at z " +
                       Fmt(static_cast<float>(last) * kCell) + ")");
                continue;
            }
            const Node n{true, t, exits};
            if (seen.insert(n).second) todo.push_back(n);
        }
        while (!todo.empty()) {
            const Node node = todo.back();
            todo.pop_back();
            const SegmentTemplate& s = *model(node.transition, node.index).seg;
            // The next regular segment: one that continues the track, else the fallback.
            std::vector<int> candidates;
            for (size_t i = 0; i < d_.segments.size(); ++i)
                if (track_rules::Continues(LaneHeightsOf(s.end),
                                           LaneHeightsOf(d_.segments[i].begin)))
                    candidates.push_back(static_cast<int>(i));
            if (candidates.empty()) {
                report(name(node.transition, s) +
                       ": no regular segment begins with a lane at the height it ends with (" +
                       Fmt(s.end[0]) + ", " + Fmt(s.end[1]) + ", " + Fmt(s.end[2]) +
                       "); the generator would fall back to segment " +
                       std::to_string(track_rules::kFallbackSegment));
                candidates.push_back(track_rules::kFallbackSegment);
            }
            for (int c : candidates) enter(node, false, c);
            // The opening transitions follow one another.
            if (node.transition && track_rules::kInitialTransitions > 1 && laid.count(node.index))
                enter(node, true, node.index);
            // Transitions mixed in between regular segments.
            if (!node.transition && track_rules::TransitionsBetweenSegments(home))
                for (const int t : laid) enter(node, true, t);
        }
    }

    const LevelData& d_;
    const HeroFigures hero_ = kHero;
    Kinematics kin_{};
    std::vector<std::string> out_;
    bool structuralErrors_ = false;
    std::vector<std::vector<PieceShape>> shapes_;
    std::vector<SegmentModel> segmentModels_;
    std::vector<SegmentModel> transitionModels_;
};

}  // namespace

std::vector<std::string> CheckLevelData(const LevelData& data) {
    return Checker(data).Run();
}

std::vector<std::string> CheckLevelFile(const std::filesystem::path& file,
                                        const std::string& displayName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {displayName + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    ParsedLevel parsed = ParseLevelData(text.str(), displayName);
    if (!parsed.errors.empty()) return parsed.errors;
    return CheckLevelData(parsed.data);
}

}  // namespace game::level
