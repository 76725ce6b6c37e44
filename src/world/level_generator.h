// The endless track: LevelManager lays pre-built segments end to end along z, keeps the track at
// least DISTANCE_BEFORE_SPAWN ahead of the camera, picks each next segment so that at least one
// lane continues at the same height, mixes in transitions, and recycles segments and their pieces
// through pools of inactive objects. Each segment's placeholders (PieceSpawner) receive a piece of
// their kind, drawn among the designed variants, every time the segment is placed.
#pragma once

#include <array>
#include <vector>

#include "platform/core.h"

namespace game {

enum class PieceType : int {
    none = -1,
    ramp = 0,
    longblock = 1,
    jump = 2,
    slide = 3,
    shortblock = 4,
    tallblock = 5,
    wideblock = 6,
    charger = 7,
    coin = 8,
};

// What may follow what on the track. The generator lays segments by these rules and the level
// check walks every sequence they allow, so that the check proves the tracks the game lays.
namespace track_rules {

// Lane heights in height units, lanes 1 to 3.
using LaneHeights = std::array<int, 3>;

// A scene visit opens with this many transitions, all of the same template.
inline constexpr int kInitialTransitions = 2;
// The regular segment laid when none continues the track.
inline constexpr int kFallbackSegment = 0;

// A regular segment may follow where at least one lane goes on at the height the track ends with.
constexpr bool Continues(const LaneHeights& trackEnd, const LaneHeights& begin) {
    return begin[0] == trackEnd[0] || begin[1] == trackEnd[1] || begin[2] == trackEnd[2];
}
// The transition template laid: 1 on the home level when the run is a revival, else 0.
constexpr int TransitionTemplate(bool homeLevel, bool revival) {
    return homeLevel && revival ? 1 : 0;
}
// Transitions are mixed in between regular segments on every level but the home level.
constexpr bool TransitionsBetweenSegments(bool homeLevel) {
    return !homeLevel;
}

}  // namespace track_rules

class Piece final : public engine::BehaviourOf<Piece> {
public:
    PieceType type = PieceType::none;
    int visualIndex = 0;  // position of its template in the list of its kind
};

class PieceSpawner final : public engine::BehaviourOf<PieceSpawner> {
public:
    PieceType type = PieceType::none;
    engine::Ref<Piece> currentPiece;

    void Spawn();
    // The piece goes back to the level's pool of waiting copies.
    void DeSpawn();
    void VisitRefs(engine::RefVisitor& visit) override { visit(currentPiece); }
};

class Segment final : public engine::BehaviourOf<Segment> {
public:
    int SegId = 0;
    bool transition = false;
    int length = 0;
    int beginY1 = 0, beginY2 = 0, beginY3 = 0;
    int endY1 = 0, endY2 = 0, endY3 = 0;
    std::vector<engine::Ref<PieceSpawner>> pieces;

    track_rules::LaneHeights Begin() const { return {beginY1, beginY2, beginY3}; }
    track_rules::LaneHeights End() const { return {endY1, endY2, endY3}; }

    void Spawn();
    void DeSpawn();

    // The first activation of a copy collects its placeholders.
    void OnCreate() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(pieces); }
};

class LevelManager final : public engine::BehaviourOf<LevelManager> {
public:
    // The one of the engine (Engine::instance); null when there is none.
    static LevelManager* Instance(engine::Engine& engine);
    static constexpr float DISTANCE_BEFORE_SPAWN = 100.0f;
    static constexpr int INITIAL_SEGMENTS = 10;
    static constexpr int MAX_SEGMENTS_ON_SCREEN = 15;
    const int INITIAL_TRANITION_SEGMENTS = track_rules::kInitialTransitions;
    bool SHOW_COLLIDER = true;

    engine::Ref<engine::SceneObject> cameraContainer;
    int amountOfActiveSegments = 0;
    int continuousSegments = 0;
    int currentSpawnZ = 0;
    int y1 = 0, y2 = 0, y3 = 0;

    std::vector<engine::Ref<Piece>> ramps, longblocks, jumps, slides, shortblocks, tallblocks,
        wideblocks, chargers, coins;
    std::vector<engine::Ref<Segment>> availableSegments;
    std::vector<engine::Ref<Segment>> availableTransitions;
    std::vector<engine::Ref<Segment>> segments;  // every copy, placed ones first (newest first)
    std::vector<engine::Ref<Piece>> pieces;      // every piece copy
    // Where copies wait while they are not on the track (an inactive child of the manager).
    engine::Ref<engine::SceneObject> pool;

    Piece* GetPiece(PieceType pt, int visualIndex);
    Segment* GetSegment(int id, bool transition);
    void SpawnSegment();
    void SpawnTransition();
    void GenerateSegment();

    // The template list of a kind (empty for `none`).
    std::vector<engine::Ref<Piece>>& TemplatesOf(PieceType pt);
    // Copies the pools hold of each template once the level is loaded. The track holds at most
    // MAX_SEGMENTS_ON_SCREEN segments at once (one is laid a frame, and the oldest goes in the
    // same frame once there are that many); the pools count one more. `meanUses` is how many of
    // them use one template (or variant) on average. A pool of mean + 4 standard deviations + 2
    // (the uses being near Poisson) is seldom short: long demo runs on every level never needed
    // more than two thirds of it.
    static int PoolCopies(double meanUses);
    // Makes those copies and creates their behaviours (each is switched on once and off again,
    // without using up the game's random numbers), so that laying the track during play neither
    // copies a template nor sets up a first-time copy.
    void FillPools();
    // Segments placed so far in this scene visit (for the run report).
    int SegmentsPlaced() const { return segmentsPlaced_; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void VisitRefs(engine::RefVisitor& visit) override;

private:
    void Place(Segment& s);
    engine::SceneObject& MakeCopy(const engine::SceneObject& original);
    Segment* CopySegment(int id, bool transition);
    Piece* CopyPiece(PieceType pt, int visualIndex);
    int LevelId() const;
    bool OnHomeLevel() const;
    std::vector<engine::Ref<Piece>> none_;
    std::vector<int> spawnCandidates_;  // scratch of SpawnSegment, kept to spare an allocation
    int segmentsPlaced_ = 0;
    bool transitionDue_ = false;  // laid by the next frame (see OnFrame)
};

}  // namespace game
