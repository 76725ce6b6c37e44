// The level files: every shipped level passes the check, broken ones are refused with the right
// message, and the world built from a level holds what the generator and the hero rely on.

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <unistd.h>

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "run/player_motor.h"
#include "support/test_engine.h"
#include "world/coins.h"
#include "world/level/level_builder.h"
#include "world/level/level_check.h"
#include "world/level/level_reader.h"
#include "world/level_generator.h"
#include "world/scenery.h"

namespace {

using engine::Vec3;
using game::LevelManager;
using game::Piece;
using game::PieceSpawner;
using game::PieceType;
using game::Segment;
namespace level = game::level;

// Each name serves as file stem, as scene name for Load and as the value the file's own scene
// field must equal, so renaming a level touches all three.
const char* const kLevels[] = {"arctic-level", "beach-level", "city-level", "home-level"};

// Opens in binary so the bytes reach the parser without newline translation. The stream isn't
// tested: a missing file gives an empty string, and the failure first shows in what the caller
// makes of that text.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path ContentLevel(const std::string& name) {
    return std::filesystem::path(GAME_SOURCE_CONTENT_DIR) / "levels" / (name + ".json");
}

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(TEST_FIXTURES_DIR) / "levels" / (name + ".json");
}

// Uses EXPECT, since gtest's ASSERT macros can only return from void functions. After a parse
// error the test is marked failed but the caller still goes on with whatever data came back.
level::LevelData Parse(const std::filesystem::path& file) {
    level::ParsedLevel parsed = level::ParseLevelData(ReadFile(file), file.filename().string());
    EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors.front());
    return parsed.data;
}

// Puts one problem on each line, so a failed expectation prints the whole list instead of a bare
// "false".
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// ---- the data ----------------------------------------------------------------------------------

TEST(LevelData, EveryShippedLevelPassesTheCheck) {
    for (const char* name : kLevels) {
        const std::string display = std::string("content/levels/") + name + ".json";
        // The checker gets the real path to open and a separate display name to print, so messages
        // don't depend on where the content directory lies.
        const std::vector<std::string> problems =
            level::CheckLevelFile(ContentLevel(name), display);
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    }
}

// The game teaches about real places: what stands beside the track must belong there. The arctic
// shows animals of the far north (penguins live only in the southern hemisphere), and no level
// borrows another's scenery.
TEST(LevelData, EveryLevelShowsOnlyWhatBelongsToItsPlace) {
    struct Place {
        const char* level;
        std::vector<std::string> belongs;    // at least one of these is shown
        std::vector<std::string> misplaced;  // none of these is defined or shown
    } places[] = {
        {"arctic-level",
         {"seal", "arctic_fox", "gull", "polar_bear"},
         {"penguin", "palm", "parasol_red", "cat"}},
        {"beach-level",
         {"palm", "parasol_red", "buoy"},
         {"penguin", "igloo", "polar_bear", "iceberg"}},
        {"city-level", {"streetlight", "bus_stop", "traffic_light"}, {"penguin", "igloo", "palm"}},
        {"home-level", {"sofa", "bookshelf", "lamp"}, {"penguin", "igloo", "palm", "streetlight"}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.level);
        const level::LevelData d = Parse(ContentLevel(place.level));
        // Gathers the props that are really placed, from scenery tiles and from segments alike. A
        // prop that is only defined appears in d.props but not here, which is why the two are
        // tested separately below.
        std::set<std::string> shown;
        for (const level::SceneryTile& t : d.tiles)
            for (const level::PropUse& u : t.props) shown.insert(u.prop);
        for (const level::SegmentTemplate& s : d.segments)
            for (const level::PropUse& u : s.props) shown.insert(u.prop);
        for (const std::string& name : place.misplaced) {
            // An unused definition already counts as misplaced: a penguin in the city's props
            // fails here even if no tile or segment places it.
            EXPECT_EQ(d.props.count(name), 0u) << name;
            EXPECT_EQ(shown.count(name), 0u) << name;
        }
        // One match is enough: an arctic level showing seals but no gulls still passes.
        EXPECT_TRUE(std::any_of(place.belongs.begin(), place.belongs.end(),
                                [&](const std::string& name) { return shown.count(name) > 0; }));
    }
}

TEST(LevelData, EveryShippedLevelHasWhatTheLevelNeeds) {
    for (const char* name : kLevels) {
        SCOPED_TRACE(name);
        const level::LevelData d = Parse(ContentLevel(name));
        EXPECT_EQ(d.scene, name);
        EXPECT_GE(d.segments.size(), 8u);
        // The home level needs templates 0 and 1, the others exactly one; an extra transition
        // fails just as a missing one does.
        EXPECT_EQ(d.transitions.size(), d.IsHomeLevel() ? 2u : 1u);
        for (int k = 0; k < level::kPieceKinds; ++k)
            EXPECT_GE(d.pieces[static_cast<size_t>(k)].size(), 2u)
                << level::KindNames()[static_cast<size_t>(k)];
        // Raised lanes, reached by ramps, in more than one segment.
        int raised = 0, ramps = 0;
        // Counts raised segments, not raised spans: "up" folds all lanes of a segment into one yes
        // or no, which adds 0 or 1. Ramps are counted per placeholder, so three ramps in a single
        // segment satisfy the ramp count but not the raised one.
        for (const level::SegmentTemplate& s : d.segments) {
            bool up = false;
            for (const auto& lane : s.lanes)
                for (const level::GroundSpan& g : lane) up = up || g.height > 0.0f;
            raised += up;
            for (const level::Placeholder& p : s.placeholders) ramps += p.typeName == "ramp";
        }
        EXPECT_GE(raised, 3);
        EXPECT_GE(ramps, 3);
        // A WaveMovement, a SpinY and a RotateScript somewhere beside the track.
        int movers[4] = {};
        for (const level::SceneryTile& t : d.tiles)
            for (const level::PropUse& u : t.props) ++movers[static_cast<int>(u.mover.kind)];
        EXPECT_GT(movers[static_cast<int>(level::Mover::Kind::kRotate)], 0);
        EXPECT_GT(movers[static_cast<int>(level::Mover::Kind::kSpinY)], 0);
        EXPECT_GT(movers[static_cast<int>(level::Mover::Kind::kWave)], 0);
    }
}

// The baseline for the broken fixtures, and the level the hero tests run on. If this fails, look
// here first, because a fault in the baseline can also upset the tests built on it.
TEST(LevelData, TheSmallValidFixturePasses) {
    const std::vector<std::string> problems =
        level::CheckLevelFile(Fixture("valid-level"), "valid-level.json");
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Each broken fixture differs from the valid one in one fault; the check names file, template and
// field.
TEST(LevelData, BrokenFixturesAreRefusedWithTheRightMessage) {
    // The fixture is the file stem, the message a fragment that must occur somewhere in one
    // reported problem.
    struct Case {
        const char* fixture;
        const char* message;
    };
    // In these messages placeholders, parts, props and coins count from 0 but lanes count from 1,
    // while the code's lane indices start at 0. Numbers follow from the fixture: blocks at
    // 11.0-13.0 and 18.0-20.0 leave 18.0 - 13.0 = 5.0, short of the 12.0 needed.
    const Case cases[] = {
        {"placeholder-none", "segment 'plain': placeholder 0: type 'none' is not allowed"},
        {"placeholder-unknown-kind",
         "segment 'plain': placeholder 0: type 'boulder' is no piece kind"},
        {"wrong-visual-index",
         "jump 'hurdle_b': visualIndex 0 must be 1, its position in the list"},
        {"wrong-type", "jump 'hurdle_b': type 'slide' does not match its list 'jump'"},
        {"no-segments", "there is no regular segment ('segments' is empty)"},
        {"no-transition", "transition template 0 is missing"},
        {"home-without-transition-1", "transition template 1 is missing"},
        {"empty-kind",
         "segment 'wide_and_charge': placeholder 2: type 'charger' has no templates in 'pieces'"},
        {"negative-length", "segment 'plain': field 'length' must be positive (it is -10.0)"},
        {"too-long", "segment 'plain': field 'length' 80.0 lies outside 20 to 60"},
        {"fractional-height",
         "segment 'plain': field 'begin': lane heights must be whole numbers (lane 2 is 0.5)"},
        {"begin-mismatch",
         "segment 'plain': field 'begin': lane 2 is given height 1.0 but its ground begins at "
         "height 0.0"},
        {"jump-too-high",
         "jump 'hurdle_a': a jump-over obstacle may be at most 0.7 high (it is 0.9)"},
        {"slide-too-low",
         "slide 'bar_b': a slide-under obstacle must leave 1.1 free above the ground in the lane"},
        {"steep-ramp",
         "ramp 'ramp_a': parts 0: the slope is 36.9 degrees; a ramp may be at most 30.0"},
        {"all-lanes-closed", "segment 'plain': at z 10.6-13.4 all three lanes are closed"},
        {"blocks-too-close",
         "segment 'plain': lane 1: the block (placeholder 0, shortblock) at z 11.0-13.0 and the "
         "block (placeholder 4, shortblock) at z 18.0-20.0 leave 5.0 units between them; 12.0 "
         "are needed to change lanes at speed"},
        {"jumps-too-close",
         "segment 'plain': lane 2: after the jump (placeholder 1, jump) at z 11.5-12.5, the jump "
         "(placeholder 4, jump) at z 15.0-16.0 cannot be passed at speed"},
        {"ramp-without-placeholder",
         "segment 'up_and_down': lane 2: the raised ground at z 20.0 needs one ramp "
         "placeholder at its front (it has 0)"},
        {"trapped",
         "segment 'trap' after transition 'start': no way through the second from lanes 1, 2, 3"},
        {"no-continuation",
         "segment 'all_up': no regular segment begins with a lane at the height it ends with"},
        {"unknown-field", "shortblock 'crate_a': parts 0: field 'colour' is unknown"},
        {"coin-in-obstacle",
         "segment 'plain': placeholder 4 (coin 'line_a'): coin 4: lies inside an obstacle"},
        {"wave-misplaced",
         "scenery tile 'side': prop 0 ('post'): a WaveMovement swings between x 13 and 14.5"},
        {"charger-trigger-behind",
         "charger 'runner_a': charger: trigger: must lie ahead of the charge"},
        {"solid-in-lane",
         "segment 'plain': parts 0: a solid part in a lane would stop the hero without a crash"},
        {"scenery-too-short",
         "scenery: the tiles are 50.0 long together; they must cover the view"},
        {"not-json", "not readable as JSON"},
        {"huge-visual-index", "jump 'hurdle_b': field 'visualIndex' is out of range"},
    };
    // One fault may set off several messages, so the case passes as soon as any of them fits; the
    // others are printed only on failure.
    for (const Case& c : cases) {
        const std::string display = std::string("tests/fixtures/levels/") + c.fixture + ".json";
        const std::vector<std::string> problems =
            level::CheckLevelFile(Fixture(c.fixture), display);
        // Calling rfind with position 0 can match only at the very start, so this is a "starts
        // with" test: the message must open with the display name and a colon, and hold the
        // expected fragment after it.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& m) {
            return m.rfind(display + ": ", 0) == 0 && m.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.fixture << " should say: " << c.message << "\nit says:\n"
                           << Joined(problems);
    }
}

// A segment length far out of range is refused on its own: nothing is measured along it (the lane
// model, the ground's triangle count), so no count wraps round and no other message follows.
TEST(LevelData, ASegmentLengthOutOfRangeIsRefusedBeforeAnythingIsMeasured) {
    std::string text = ReadFile(Fixture("valid-level"));
    // Ground in 2-unit slabs: a length of 2^31 makes 2^30 slabs per lane.
    const std::string ground = "\"ground\": {\"lane\": [\"sand\", \"sand\", \"sand\"]";
    ASSERT_NE(text.find(ground), std::string::npos);
    text.replace(text.find(ground), ground.size(), ground + ", \"joint\": 2");
    const std::string length = "\"length\": 40,";
    ASSERT_NE(text.find(length), std::string::npos);  // the first segment, 'plain'
    struct Case {
        const char* length;
        const char* message;
    };
    const Case cases[] = {
        {"2147483648", "segment 'plain': field 'length' 2147483648.0 lies outside 20 to 60"},
        {"2147483647.5", "segment 'plain': field 'length' 2147483648.0 lies outside 20 to 60"},
        {"1e30", "lies outside 20 to 60"},
        {"61", "segment 'plain': field 'length' 61.0 lies outside 20 to 60"},
        {"-2147483648", "segment 'plain': field 'length' must be positive"},
        {"-0.5", "segment 'plain': field 'length' must be positive"},
    };
    const testing_support::TempDir dir;
    for (const Case& c : cases) {
        std::string changed = text;
        changed.replace(changed.find(length), length.size(),
                        std::string("\"length\": ") + c.length + ",");
        const std::filesystem::path file = dir.path() / "level.json";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;
        const std::vector<std::string> problems = level::CheckLevelFile(file, "level.json");
        const bool refused = std::any_of(
            problems.begin(), problems.end(),
            [&](const std::string& m) { return m.find(c.message) != std::string::npos; });
        EXPECT_TRUE(refused) << c.length << ":\n" << Joined(problems);
        // Nothing measured along it: no lane model, no triangle count.
        for (const std::string& m : problems) {
            EXPECT_EQ(m.find("triangles"), std::string::npos) << c.length << ": " << m;
            EXPECT_EQ(m.find("lane"), std::string::npos) << c.length << ": " << m;
        }
    }

    // A length that is no number at all (it cannot come from JSON, but a level may be made in
    // code) is refused the same way.
    level::LevelData data = Parse(Fixture("valid-level"));
    ASSERT_FALSE(data.segments.empty());
    for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        level::LevelData broken = data;
        broken.segments[0].length = bad;
        for (auto& spans : broken.segments[0].lanes) spans = {{0.0f, bad, 0.0f, false}};
        const std::vector<std::string> problems = level::CheckLevelData(broken);
        const bool refused =
            std::any_of(problems.begin(), problems.end(), [](const std::string& m) {
                return m.find("segment 'plain': field 'length' must be a finite number") !=
                       std::string::npos;
            });
        EXPECT_TRUE(refused) << Joined(problems);
    }
}

// The triangle count of a segment is counted wide: a ground of 2^31 units in 2-unit slabs is
// 2^30 slabs per lane, beyond what an int holds once multiplied out.
TEST(LevelData, ATriangleCountOfAHugeGroundDoesNotWrap) {
    level::LevelData data;
    data.ground.joint = 2.0f;
    level::SegmentTemplate s;
    s.length = 2147483648.0f;
    for (auto& spans : s.lanes) spans = {{0.0f, s.length, 0.0f, false}};
    const std::int64_t slabs = std::int64_t{1} << 30;
    EXPECT_EQ(level::SegmentTriangleBudget(data, s), 3 * 12 * (slabs + 1));
    // An ordinary ground is counted as before: 40 units in 2-unit slabs and the crash face.
    s.length = 40.0f;
    for (auto& spans : s.lanes) spans = {{0.0f, 40.0f, 0.0f, false}};
    EXPECT_EQ(level::SegmentTriangleBudget(data, s), 3 * 12 * 21);
}

TEST(LevelData, GroundCollidersFollowTheLaneHeights) {
    // Lane 2 rises by a ramp, lane 3 by a wall; only the wall gets a crash face.
    level::SegmentTemplate s;
    // Each span gives its start, its end, its height in whole units and whether a ramp leads up to
    // it. Both outer lanes of the rise share the same numbers; only the flag differs.
    s.length = 40;
    s.lanes[0] = {{0, 40, 0, false}};
    s.lanes[1] = {{0, 20, 0, false}, {20, 40, 1, true}};
    s.lanes[2] = {{0, 20, 0, false}, {20, 40, 1, false}};
    const std::vector<level::Part> parts = level::GroundColliders(s, {});
    int solids = 0, faces = 0;
    for (const level::Part& p : parts) {
        if (p.role == level::Role::kSolid) {
            ++solids;
            // Parts are placed by their centre, so the top is the centre plus half the size.
            const float top = p.position.y + p.size.y * 0.5f;
            // Picks out the upper spans by position: x above -1 leaves out the first lane, and the
            // centre of a 20-40 span lies at z 30 while that of a 0-20 span lies at 10.
            const bool raised = p.position.x > -1.0f && p.position.z > 20.0f;
            EXPECT_FLOAT_EQ(top, raised ? level::kHeightUnit : 0.0f);
        }
        if (p.role == level::Role::kObstacle) {
            ++faces;
            // LaneX takes an index from 0, so 2 is the third lane, the one that rises without a
            // ramp.
            EXPECT_FLOAT_EQ(p.position.x, level::LaneX(2));
            EXPECT_NEAR(p.position.z, 20.0f, 0.1f);
            EXPECT_LT(p.position.y + p.size.y * 0.5f, level::kHeightUnit)
                << "the face stays under the top";
        }
    }
    // One solid per span: one in the first lane and two in each of the others make five. The
    // single face belongs to the third lane's rise at z 20.
    EXPECT_EQ(solids, 5);
    EXPECT_EQ(faces, 1);
}

// ---- the world built from a level ---------------------------------------------------------------

class LevelWorldTest : public ::testing::Test {
protected:
    // Builds the world inside the scene callback, with the tagged camera created first. Each call
    // overwrites world, so pointers taken from an earlier load must not be used afterwards.
    // Callers check world.ok() before touching the level manager.
    void Load(const std::string& scene) {
        t.LoadScene(scene, [&](engine::Engine& e) {
            engine::SceneObject& cam = e.world().Create("Camera");
            cam.tag = "MainCamera";
            cam.transform.localPosition = {0, 5, -10};
            world = game::BuildLevelWorld(e, scene, nullptr);
        });
    }
    // The same setup from data held in memory, which lets a test change a parsed level before it
    // is built.
    void LoadData(const level::LevelData& data) {
        t.LoadScene("data", [&](engine::Engine& e) {
            engine::SceneObject& cam = e.world().Create("Camera");
            cam.tag = "MainCamera";
            world = game::BuildLevelWorld(e, data, nullptr);
        });
    }
    // Looks up a template by its object name; segment templates carry the prefix "segment " before
    // the name used in the data. The callers test the result for null.
    engine::SceneObject* Template(const std::string& name) const {
        return world.templates->FindChild(name);
    }

    // Members are destroyed in reverse order, so declaring the engine first makes world go away
    // while the engine still exists.
    testing_support::TestEngine t;
    game::LevelWorld world;
};

TEST_F(LevelWorldTest, EveryTemplateIsInactiveAndListedByKindAndPosition) {
    for (const char* name : kLevels) {
        SCOPED_TRACE(name);
        Load(name);
        ASSERT_TRUE(world.ok()) << world.error;
        // Parses the same file a second time, on its own, so the built world is compared with the
        // data rather than with itself.
        const level::LevelData d = Parse(ContentLevel(name));
        LevelManager& m = *world.levelManager;
        EXPECT_EQ(LevelManager::Instance(t.engine()), &m);
        EXPECT_FALSE(m.SHOW_COLLIDER);
        EXPECT_EQ(m.transform().Position(), Vec3{});
        EXPECT_FALSE(world.templates->ActiveSelf());
        // The cast from k ties the order of PieceType to the order of the lists in d.pieces;
        // reordering one without the other breaks this loop.
        for (int k = 0; k < level::kPieceKinds; ++k) {
            auto& list = m.TemplatesOf(static_cast<PieceType>(k));
            ASSERT_EQ(list.size(), d.pieces[static_cast<size_t>(k)].size());
            for (size_t i = 0; i < list.size(); ++i) {
                EXPECT_EQ(list[i]->type, static_cast<PieceType>(k));
                // The index within the list and visualIndex must agree, because the mesh test
                // below finds a piece's template by using visualIndex as the list position.
                EXPECT_EQ(list[i]->visualIndex, static_cast<int>(i));
                // Asks for the object's own flag, so being hidden merely through the inactive
                // templates root would not pass.
                EXPECT_FALSE(list[i]->owner().ActiveSelf());
                EXPECT_EQ(list[i]->transform().Position(), Vec3{})
                    << "pieces are designed around their placeholder";
            }
        }
        ASSERT_EQ(m.availableSegments.size(), d.segments.size());
        ASSERT_EQ(m.availableTransitions.size(), d.transitions.size());
        for (size_t i = 0; i < d.segments.size(); ++i) {
            const Segment& s = *m.availableSegments[i];
            const level::SegmentTemplate& ds = d.segments[i];
            EXPECT_FALSE(s.owner().ActiveSelf());
            // Segment stores a whole number, and the cast drops any fraction: a length of 40.5 in
            // the data would be expected as 40.
            EXPECT_EQ(s.length, static_cast<int>(ds.length));
            // Casting the heights loses nothing, since the check refuses lane heights that aren't
            // whole numbers.
            EXPECT_EQ((std::array<int, 3>{s.beginY1, s.beginY2, s.beginY3}),
                      (std::array<int, 3>{int(ds.begin[0]), int(ds.begin[1]), int(ds.begin[2])}));
            EXPECT_EQ((std::array<int, 3>{s.endY1, s.endY2, s.endY3}),
                      (std::array<int, 3>{int(ds.end[0]), int(ds.end[1]), int(ds.end[2])}));
            // The placeholders: one PieceSpawner child per placeholder, at its lane and on its
            // ground.
            std::vector<PieceSpawner*> spawners = s.owner().GetAllInChildren<PieceSpawner>(true);
            ASSERT_EQ(spawners.size(), ds.placeholders.size());
            for (size_t k = 0; k < spawners.size(); ++k) {
                const level::Placeholder& p = ds.placeholders[k];
                EXPECT_EQ(static_cast<int>(spawners[k]->type), p.type);
                EXPECT_FLOAT_EQ(spawners[k]->transform().localPosition.x, level::LaneX(p.lane));
                EXPECT_FLOAT_EQ(spawners[k]->transform().localPosition.z, p.z);
                // A remainder of zero means the height is a whole number of height units, as at 0,
                // 1 or 2 times kHeightUnit, so the placeholder stands at a level ground can have.
                EXPECT_FLOAT_EQ(
                    std::fmod(spawners[k]->transform().localPosition.y, level::kHeightUnit), 0.0f);
            }
        }
        float total = 0.0f;
        for (const level::SceneryTile& tile : d.tiles) total += tile.length;
        // The scenery's total must be the plain sum of its tile lengths, with one child object per
        // tile.
        EXPECT_FLOAT_EQ(world.scenery->totalLength, total);
        EXPECT_EQ(world.scenery->owner().ChildCount(), static_cast<int>(d.tiles.size()));
        EXPECT_EQ(t.world().FindAllOfType<game::GlacierSpawner>(true).size(), 1u);
    }
}

TEST_F(LevelWorldTest, PlacedSegmentsStandOnTheGroundTheirHeightsSay) {
    for (const char* name : kLevels) {
        SCOPED_TRACE(name);
        Load(name);
        ASSERT_TRUE(world.ok()) << world.error;
        // The segments are looked at only after a few steps, once the generator has had time to
        // lay the track.
        t.Step(3);
        LevelManager& m = *world.levelManager;
        ASSERT_GE(m.amountOfActiveSegments, 10);
        engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(t.engine());
        // Only the first amountOfActiveSegments entries are examined; the count, not the size of
        // the list, bounds the loop.
        for (int i = 0; i < m.amountOfActiveSegments; ++i) {
            const Segment& s = *m.segments[static_cast<size_t>(i)];
            const float z0 = s.transform().Position().z;
            const int begin[3] = {s.beginY1, s.beginY2, s.beginY3};
            const int end[3] = {s.endY1, s.endY2, s.endY3};
            for (int lane = 0; lane < 3; ++lane) {
                // Probes half a unit inside each end, because a ray exactly on the joint could hit
                // the neighbour. A segment of length 40 starting at z 80 is probed at 80.5 against
                // its begin heights and at 119.5 against its end heights.
                for (const auto& [z, h] :
                     {std::pair<float, int>{z0 + 0.5f, begin[lane]},
                      std::pair<float, int>{z0 + static_cast<float>(s.length) - 0.5f, end[lane]}}) {
                    engine::RayHit hit;
                    // Starts at y 10 and reaches down to y -10, which covers ground well above and
                    // below zero. The assertion stops the test before an unfilled hit is read.
                    ASSERT_TRUE(physics.RayCast({level::LaneX(static_cast<float>(lane)), 10.0f, z},
                                                {0, -1, 0}, 20.0f, &hit));
                    EXPECT_NEAR(hit.point.y, static_cast<float>(h) * level::kHeightUnit, 0.01f)
                        << s.owner().name << " lane " << lane + 1 << " at z " << z;
                    // The first thing under the ray must be ground, so no obstacle may stand over
                    // the ends of a segment.
                    EXPECT_FALSE(hit.collider->owner().CompareTag("Obstacle"));
                }
            }
            // Every placeholder holds a piece of its kind.
            for (const auto& spawner : s.pieces) {
                ASSERT_TRUE(spawner && spawner->currentPiece) << s.owner().name;
                EXPECT_EQ(spawner->currentPiece->type, spawner->type);
                EXPECT_TRUE(spawner->currentPiece->owner().ActiveInHierarchy());
            }
        }
    }
}

TEST_F(LevelWorldTest, PlaceholderMarkersStayHiddenAndCopiesShareMeshes) {
    Load("city-level");
    ASSERT_TRUE(world.ok()) << world.error;
    t.Step(2);
    LevelManager& m = *world.levelManager;
    // The marker keeps its renderer and is only made invisible; the pointer is used unchecked, so
    // a placeholder without a renderer would crash the test.
    for (int i = 0; i < m.amountOfActiveSegments; ++i)
        for (const auto& spawner : m.segments[static_cast<size_t>(i)]->pieces)
            EXPECT_FALSE(spawner->owner().Get<engine::MeshRenderer>()->visible);
    // Two copies of one template draw the same mesh, never a copy of it.
    std::map<std::pair<int, int>, const engine::Mesh*> seen;
    int shared = 0;
    for (const auto& piece : m.pieces) {
        const engine::SceneObject* look = piece->owner().FindChild("look");
        // Pieces without a "look" child have no mesh to compare and are passed over.
        if (!look) continue;
        const engine::Mesh* mesh = look->Get<engine::MeshRenderer>()->mesh.get();
        const auto key = std::make_pair(static_cast<int>(piece->type), piece->visualIndex);
        if (seen.count(key)) {
            EXPECT_EQ(seen[key], mesh);
            ++shared;
        }
        seen[key] = mesh;
        // Compares with the template's mesh too, so a copy must share the template's own mesh and
        // not just one shared among copies.
        const engine::SceneObject* original =
            m.TemplatesOf(piece->type)[static_cast<size_t>(piece->visualIndex)]->owner().FindChild(
                "look");
        EXPECT_EQ(original->Get<engine::MeshRenderer>()->mesh.get(), mesh);
    }
    // Guards against an empty success: if no variant came up twice, the comparison above would
    // never have run.
    EXPECT_GT(shared, 0) << "ten segments use some variant twice";
}

TEST_F(LevelWorldTest, ChargersCoinsAndMoversAreWiredInsideTheirCopies) {
    Load("home-level");
    ASSERT_TRUE(world.ok()) << world.error;
    LevelManager& m = *world.levelManager;
    for (const auto& tmpl : m.chargers) {
        // Works on a fresh copy outside the track. The template is switched off, so the copy is
        // activated and given a step before its parts are examined.
        engine::SceneObject& copy = t.world().Instantiate(tmpl->owner());
        copy.SetActive(true);
        t.Step();
        game::ChargerTrigger* trigger = copy.GetInChildren<game::ChargerTrigger>();
        game::ChargerReset* reset = copy.GetInChildren<game::ChargerReset>();
        game::ChargerCollider* touch = copy.GetInChildren<game::ChargerCollider>();
        ASSERT_TRUE(trigger && reset && touch);
        ASSERT_TRUE(trigger->chargingObject);
        EXPECT_TRUE(trigger->chargingObject->IsDescendantOf(copy)) << "re-pointed into the copy";
        // Reset and collider must refer to the trigger of this same copy, and reset to the same
        // moving object; a reference left on the template would steer the wrong charger.
        EXPECT_EQ(reset->triggerScript.get(), trigger);
        EXPECT_EQ(touch->triggerScript.get(), trigger);
        EXPECT_EQ(reset->chargingObject.get(), trigger->chargingObject.get());
        EXPECT_TRUE(trigger->chargingObject->CompareTag("Obstacle"));
        // Other colliders on the object may be triggers, so it is enough that one is both solid
        // and marked as moving.
        bool solidMoving = false;
        for (engine::BoxCollider* c : trigger->chargingObject->GetAll<engine::BoxCollider>())
            solidMoving = solidMoving || (!c->isTrigger && c->isMoving);
        EXPECT_TRUE(solidMoving);
        ASSERT_TRUE(trigger->anim);
        // The animation name is data, so it is checked against the animator's definition before
        // the trigger is fired below.
        EXPECT_TRUE(trigger->anim->definition->HasParameter(trigger->runningAnimation));
        EXPECT_TRUE(trigger->anim->definition->HasParameter("isRunning"));
        // The trigger lies ahead (toward the coming hero), the reset behind.
        EXPECT_LT(trigger->transform().Position().z,
                  trigger->chargingObject->transform.Position().z);
        EXPECT_GT(reset->transform().Position().z, trigger->chargingObject->transform.Position().z);
        // A charge started and reset: the object is back where it stands in the piece soon after.
        const Vec3 home = trigger->chargingObject->transform.localPosition;
        // Sets by hand the state of a charge: animation, flag and a target 10 units nearer the
        // hero. The target is a world position, while the checks compare local ones; only the
        // difference along z matters here.
        trigger->anim->SetTrigger(trigger->runningAnimation);
        trigger->charging = true;
        trigger->newPosition = trigger->chargingObject->transform.Position() - Vec3{0, 0, 10};
        t.StepSeconds(1.0f);
        EXPECT_TRUE(trigger->anim->GetBool("isRunning"));
        // Track z grows in the running direction, so a charge towards the hero lowers it; after
        // one second it must have covered more than 3 units.
        EXPECT_LT(trigger->chargingObject->transform.localPosition.z, home.z - 3.0f);
        trigger->charging = false;
        trigger->anim->SetBool("isRunning", false);
        t.StepSeconds(2.5f);
        // Compared for equality rather than nearness, so the return must end on the starting place
        // itself and not merely close to it.
        EXPECT_EQ(trigger->chargingObject->transform.localPosition, home);
    }
    for (const auto& tmpl : m.coins) {
        engine::SceneObject& copy = t.world().Instantiate(tmpl->owner());
        copy.SetActive(true);
        t.Step();
        game::CoinSpawner* group = copy.GetInChildren<game::CoinSpawner>();
        ASSERT_TRUE(group);
        ASSERT_FALSE(group->coins.empty());
        for (const auto& coin : group->coins) {
            // Each coin must be a direct child of its group, not nested deeper.
            EXPECT_EQ(coin->Parent(), &group->owner());
            ASSERT_TRUE(coin->Get<game::Coin>());
            ASSERT_TRUE(coin->Get<engine::Animator>());
            EXPECT_TRUE(coin->Get<engine::BoxCollider>()->isTrigger);
            EXPECT_TRUE(coin->FindChild("disc")->Get<game::CoinAnimation>());
        }
        // A collected coin pops and hides.
        engine::SceneObject* first = group->coins[0].get();
        // Switches the coin on explicitly, so the check doesn't depend on whether the group has
        // chosen to show it.
        first->SetActive(true);
        t.Step();
        first->Get<engine::Animator>()->SetTrigger("Collected");
        t.StepSeconds(0.6f);
        // The collecting animation must finish and hide the coin within 0.6 seconds, with no other
        // code switching it off in this test.
        EXPECT_FALSE(first->ActiveSelf());
    }
    int waves = 0, spins = 0, turns = 0;
    // Counts in the built tiles what the data test counts in the file, so a mover that is parsed
    // but never attached is caught here.
    for (engine::SceneObject* tile : world.scenery->owner().Children()) {
        waves += static_cast<int>(tile->GetAllInChildren<game::WaveMovement>(true).size());
        spins += static_cast<int>(tile->GetAllInChildren<game::SpinY>(true).size());
        turns += static_cast<int>(tile->GetAllInChildren<game::RotateScript>(true).size());
    }
    EXPECT_GT(waves, 0);
    EXPECT_GT(spins, 0);
    EXPECT_GT(turns, 0);
}

// ---- the hero on the built ground
// -----------------------------------------------------------------

// Rides the hero's own motor along one lane at a steady speed: it swipes up or down once the
// hero passes a mark, and records how high the hero got. The motor steers to the world's lanes, so
// the segment under test stands on them and the generated track is never laid.
class Rider : public engine::BehaviourOf<Rider> {
public:
    float jumpAt = 1e9f, slideAt = 1e9f;
    float highest = -1e9f;
    engine::Ref<game::PlayerMotor> motor;

    bool crashed() const { return !motor->isRunning; }

    void OnPhysicsStep() override {
        const float z = transform().Position().z;
        if (z >= jumpAt) {
            motor->swipeUp = true;
            jumpAt = 1e9f;
        } else if (z >= slideAt) {
            motor->swipeDown = true;
            slideAt = 1e9f;
        }
        highest = std::max(highest, transform().Position().y);
    }
    void VisitRefs(engine::RefVisitor& v) override { v(motor); }
};

class HeroOnGroundTest : public LevelWorldTest {
protected:
    // Copies a segment template of the valid fixture onto the lanes at z = 0 (the start apron lies
    // behind it), fills its placeholders with variant 0 of each kind, and starts the hero's motor
    // at the start of `lane` at `speed`.
    Rider& Run(level::LevelData data, const std::string& segment, int lane, float speed) {
        for (auto& list : data.pieces) list.resize(1);
        LoadData(data);
        EXPECT_TRUE(world.ok());
        world.levelManager->SetEnabled(false);  // lays no track over the segment
        engine::SceneObject* tmpl = Template("segment " + segment);
        EXPECT_TRUE(tmpl);
        engine::SceneObject& copy = t.world().Instantiate(*tmpl);
        copy.transform.localPosition = {0.0f, 0.0f, 0.0f};
        copy.Get<Segment>()->Spawn();
        engine::SceneObject& hero = t.world().Create("hero");
        hero.tag = "Player";
        hero.transform.localPosition = {level::LaneX(static_cast<float>(lane)), 0.05f, 1.0f};
        engine::CapsuleMover& capsule = hero.Add<engine::CapsuleMover>();
        capsule.radius = game::kHero.radius;
        capsule.height = game::kHero.height;
        Rider& r = hero.Add<Rider>();  // first: its swipes are acted on in the same step
        game::PlayerMotor& motor = hero.Add<game::PlayerMotor>();
        motor.originalSpeed = speed;
        motor.speedIncreaseAmount = 0.0f;
        motor.desiredLane = lane;
        motor.StartRunning();
        r.motor = &motor;
        return r;
    }
};

TEST_F(HeroOnGroundTest, ARampCarriesTheHeroUpAndAWallCrashesIt) {
    const level::LevelData base = Parse(Fixture("valid-level"));
    {
        Rider& r = Run(base, "up_and_down", 1, 9.0f);
        t.StepSeconds(3.2f);
        EXPECT_FALSE(r.crashed());
        EXPECT_NEAR(r.highest, level::kHeightUnit, 0.1f) << "up the ramp onto the raised lane";
        EXPECT_GT(r.transform().Position().z, 28.0f);
    }
    {
        // The same rise without its ramp is a wall.
        level::LevelData walled = base;
        for (auto& s : walled.segments)
            if (s.name == "up_and_down") {
                s.lanes[1][1].ramp = false;
                s.placeholders.erase(s.placeholders.begin());
            }
        Rider& r = Run(walled, "up_and_down", 1, 9.0f);
        t.StepSeconds(3.0f);
        EXPECT_TRUE(r.crashed());
        EXPECT_NEAR(r.transform().Position().z, 19.5f, 0.6f);
    }
}

TEST_F(HeroOnGroundTest, JumpAndSlideObstaclesAreClearedOnlyByJumpingAndSliding) {
    const level::LevelData base = Parse(Fixture("valid-level"));
    // "plain": a hurdle in lane 2 at z 12, a bar in lane 3 at z 20.
    struct Case {
        int lane;
        float speed, jumpAt, slideAt;
        bool crash;
    };
    const Case cases[] = {
        {1, 7.0f, 1e9f, 1e9f, true}, {1, 7.0f, 9.0f, 1e9f, false},  {1, 20.0f, 5.0f, 1e9f, false},
        {2, 7.0f, 1e9f, 1e9f, true}, {2, 7.0f, 1e9f, 17.0f, false}, {2, 30.0f, 1e9f, 16.0f, false},
        {0, 7.0f, 1e9f, 1e9f, true},
    };
    for (const Case& c : cases) {
        Rider& r = Run(base, "plain", c.lane, c.speed);
        r.jumpAt = c.jumpAt;
        r.slideAt = c.slideAt;
        t.StepSeconds(34.0f / c.speed);
        EXPECT_EQ(r.crashed(), c.crash) << "lane " << c.lane + 1 << " speed " << c.speed;
    }
}

}  // namespace

namespace {

// The access page's obstacle marks: with them on, every template that holds an obstacle draws
// near-black outline corners and white symbol corners besides its own colours; with them off,
// neither colour appears that was not there before.
TEST_F(LevelWorldTest, ObstacleMarksAddOutlinesAndSymbolsToEveryObstacleAndOnlyWhenAsked) {
    const engine::Color darkColour = engine::Color::Hex(0x111418);
    const engine::Color light = engine::Color::Hex(0xffffff);
    std::vector<std::string> names;
    auto near = [](engine::Color a, engine::Color b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.01f;
    };
    // Per template with an obstacle: how many of its drawn corners are in the dark and the light.
    auto count = [&](bool marks) {
        t.prefs().SetInt("accessObstacleMarks", marks ? 1 : 0);
        std::vector<std::pair<int, int>> found;
        names.clear();
        for (const char* name : kLevels) {
            Load(name);
            for (engine::SceneObject* tmpl : world.templates->Children()) {
                int d = 0, l = 0;
                bool obstacle = false;
                std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
                    obstacle = obstacle || o.tag == "Obstacle";
                    if (const auto* r = o.Get<engine::MeshRenderer>(); r && r->mesh)
                        for (const engine::Color& c : r->mesh->colors) {
                            d += near(c, darkColour);
                            l += near(c, light);
                        }
                    for (engine::SceneObject* child : o.Children()) visit(*child);
                };
                visit(*tmpl);
                if (obstacle) {
                    found.emplace_back(d, l);
                    names.push_back(std::string(name) + "/" + tmpl->name);
                }
            }
        }
        return found;
    };
    const auto plain = count(false);
    // The level built last is built again as a revival would: its kept meshes were made
    // without the marks, so they are made anew with them.
    t.prefs().SetInt("accessObstacleMarks", 1);
    Load(kLevels[std::size(kLevels) - 1]);
    int dark = 0;
    for (const engine::MeshRenderer* r :
         world.templates->GetAllInChildren<engine::MeshRenderer>(true))
        for (const engine::Color& c : r->mesh->colors) dark += near(c, darkColour);
    EXPECT_GT(dark, 0) << "the marks switched on between two loads of one level show";
    const auto marked = count(true);
    ASSERT_EQ(plain.size(), marked.size());
    ASSERT_FALSE(plain.empty());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].first, 0) << i;
        EXPECT_GT(marked[i].first, 0) << names[i] << " has its outlines";
        EXPECT_GT(marked[i].second, plain[i].second) << names[i] << " has its symbol";
    }
}

// Every mesh the level's objects draw, in the order of the object tree.
std::vector<const engine::Mesh*> MeshesOf(const game::LevelWorld& world) {
    std::vector<const engine::Mesh*> out;
    for (const engine::MeshRenderer* r :
         world.templates->GetAllInChildren<engine::MeshRenderer>(true))
        out.push_back(r->mesh.get());
    for (const engine::MeshRenderer* r :
         world.scenery->owner().GetAllInChildren<engine::MeshRenderer>(true))
        out.push_back(r->mesh.get());
    return out;
}

// A revival loads the level scene again: the objects are new, but the meshes (and so what the
// renderer uploaded) are the first load's. Another level in between, or a changed file, builds
// its own.
TEST(LevelLibraryTest, ARevivalDrawsTheMeshesTheFirstLoadBuilt) {
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("level-library-" + std::to_string(::getpid()));
    std::filesystem::create_directories(content / "levels");
    for (const char* name : {"beach-level", "city-level"})
        std::filesystem::copy_file(ContentLevel(name),
                                   content / "levels" / (std::string(name) + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    testing_support::TestEngineOptions options;
    options.contentDir = content;
    testing_support::TestEngine t(options);
    game::LevelWorld world;
    auto load = [&](const std::string& scene) {
        t.LoadScene(scene, [&](engine::Engine& e) {
            e.world().Create("Camera").tag = "MainCamera";
            world = game::BuildLevelWorld(e, scene, nullptr);
        });
        EXPECT_TRUE(world.ok()) << world.error;
        return MeshesOf(world);
    };

    const std::vector<const engine::Mesh*> first = load("beach-level");
    ASSERT_GT(first.size(), 50u);
    const std::vector<const engine::Mesh*> again = load("beach-level");
    EXPECT_EQ(again, first) << "the same meshes, object for object";

    const std::vector<const engine::Mesh*> city = load("city-level");
    const std::vector<const engine::Mesh*> back = load("beach-level");
    ASSERT_EQ(back.size(), first.size());
    EXPECT_EQ(std::find(back.begin(), back.end(), first[0]), back.end())
        << "a level built after another builds its meshes anew";

    // A file edited between two loads is read again, and what it says now is built.
    std::string text = ReadFile(content / "levels" / "beach-level.json");
    const size_t at = text.find('{');
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 1, "\"apronLength\": 45,");  // a longer apron than the default
    std::ofstream(content / "levels" / "beach-level.json", std::ios::trunc) << text;
    const std::vector<const engine::Mesh*> edited = load("beach-level");
    EXPECT_EQ(std::find(edited.begin(), edited.end(), back[0]), edited.end());
    std::filesystem::remove_all(content);
}

}  // namespace
