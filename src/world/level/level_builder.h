// Building a level's world from its data: lighting, the LevelManager with every template
// (inactive), the scenery strip and the start apron; the level scene adds the hero, camera and
// panels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "world/level/level_data.h"
#include "world/level_generator.h"
#include "world/scenery.h"

namespace engine {
class Engine;
class Mesh;
}  // namespace engine

namespace game {

class LevelManager;
class GlacierSpawner;

namespace level {

// Ground height of a lane at z, in world units: the span that covers z; at a span border the span
// that begins there.
float GroundAt(const SegmentTemplate& segment, int lane, float z);
// The same just before z: at a span border the span that ends there.
float GroundBefore(const SegmentTemplate& segment, int lane, float z);
// Where the builder puts a placeholder, in segment coordinates: on the ground where it stands; a
// ramp stands on the ground before the rise it leads onto.
engine::Vec3 PlaceholderPosition(const SegmentTemplate& segment, const Placeholder& placeholder);
// A segment's lane heights (begin or end) as the generator compares them.
track_rules::LaneHeights LaneHeightsOf(const std::array<float, kLaneCount>& heights);

// The colliders the builder makes for a segment's lane ground: solid spans and the obstacle
// faces at the front of raised ground that no ramp leads onto. Shared by builder and check.
std::vector<Part> GroundColliders(const SegmentTemplate& segment, const GroundStyle& style);

// The mesh of one part, in the part's own frame (centred, unturned).
engine::Mesh PartMesh(const Part& part);
// The disc every coin shows.
engine::Mesh CoinDisc();
// Triangles a segment draws with the largest variant of each of its pieces.
std::int64_t SegmentTriangleBudget(const LevelData& data, const SegmentTemplate& segment);

}  // namespace level

// What BuildLevelWorld made. On failure `error` says why and nothing was built.
struct LevelWorld {
    LevelManager* levelManager = nullptr;
    GlacierSpawner* scenery = nullptr;
    engine::SceneObject* templates = nullptr;  // the inactive root of every template
    std::string error;

    bool ok() const { return levelManager != nullptr; }
};

// Reads content/levels/<sceneName>.json and builds the level's world (see the top of this file).
// The LevelManager finds the camera tagged "MainCamera" when it is created; the scenery strip
// follows `motor` (the hero's).
LevelWorld BuildLevelWorld(engine::Engine& engine, const std::string& sceneName,
                           engine::Ref<ForwardRunner> motor);
// The same from level data already read (tests, previews).
LevelWorld BuildLevelWorld(engine::Engine& engine, const level::LevelData& data,
                           engine::Ref<ForwardRunner> motor);

}  // namespace game
