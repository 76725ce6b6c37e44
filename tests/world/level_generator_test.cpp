// The track generator on small hand-made templates: the pool invariant, the spawn and despawn
// rules, the transition counter, the lane test, and the pieces of recycled segments.

#include "world/level_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "platform/engine.h"
#include "run/game_manager.h"
#include "support/test_engine.h"

namespace {

using engine::SceneObject;
using game::LevelManager;
using game::Piece;
using game::PieceSpawner;
using game::PieceType;
using game::Segment;

struct SegmentSpec {
    int length = 10;
    std::array<int, 3> begin{0, 0, 0};
    std::array<int, 3> end{0, 0, 0};
    std::vector<PieceType> placeholders{};
};

class GeneratorTest : public ::testing::Test {
protected:
    // Builds a level with these regular and transition templates; two piece variants per kind.
    void Build(std::vector<SegmentSpec> regular, std::vector<SegmentSpec> transitions,
               int level = 1, int revival = 0) {
        t.prefs().SetInt("Revival", revival);
        t.prefs().SetInt("tutorial" + std::to_string(level), 1);
        t.LoadScene("level", [&](engine::Engine& e) {
            engine::World& w = e.world();
            camera = &w.Create("Camera");
            camera->tag = "MainCamera";
            SceneObject& templates = w.Create("Templates");
            templates.SetActive(false);
            SceneObject& generator = w.Create("Generator");
            lm = &generator.Add<LevelManager>();
            lm->SHOW_COLLIDER = false;
            for (PieceType kind :
                 {PieceType::ramp, PieceType::jump, PieceType::coin, PieceType::wideblock}) {
                auto& list = lm->TemplatesOf(kind);
                for (int v = 0; v < 2; ++v) {
                    SceneObject& p = w.Create("Piece", &templates);
                    auto& piece = p.Add<Piece>();
                    piece.type = kind;
                    piece.visualIndex = v;
                    list.emplace_back(&piece);
                }
            }
            auto make = [&](const SegmentSpec& spec, std::vector<engine::Ref<Segment>>& into) {
                SceneObject& o = w.Create("Segment", &templates);
                o.SetActive(false);
                auto& s = o.Add<Segment>();
                s.length = spec.length;
                s.beginY1 = spec.begin[0], s.beginY2 = spec.begin[1], s.beginY3 = spec.begin[2];
                s.endY1 = spec.end[0], s.endY2 = spec.end[1], s.endY3 = spec.end[2];
                for (PieceType kind : spec.placeholders)
                    w.Create("Spawner", &o).Add<PieceSpawner>().type = kind;
                into.emplace_back(&s);
            };
            for (const auto& spec : regular) make(spec, lm->availableSegments);
            for (const auto& spec : transitions) make(spec, lm->availableTransitions);
            auto& gm = w.Create("Run").Add<game::GameManager>();
            gm.levelID = level;
        });
    }
    // Keeps the camera far behind so nothing more is generated.
    void Freeze() { camera->transform.localPosition = {0, 0, -1e6f}; }
    void CheckInvariant() const {
        for (size_t i = 0; i < lm->segments.size(); ++i) {
            const bool placed = static_cast<int>(i) < lm->amountOfActiveSegments;
            ASSERT_EQ(lm->segments[i]->owner().ActiveSelf(), placed) << "entry " << i;
        }
        // Newest first: the placed ones sit at falling z.
        for (int i = 1; i < lm->amountOfActiveSegments; ++i)
            ASSERT_LT(lm->segments[i]->owner().transform.localPosition.z,
                      lm->segments[i - 1]->owner().transform.localPosition.z);
    }
    int Transitions() const {
        int n = 0;
        for (int i = 0; i < lm->amountOfActiveSegments; ++i) n += lm->segments[i]->transition;
        return n;
    }

    testing_support::TestEngine t;
    LevelManager* lm = nullptr;
    SceneObject* camera = nullptr;
};

TEST_F(GeneratorTest, InitialTrackIsTwoTransitionsThenGenerationSteps) {
    Build({{10}}, {{20}});
    Freeze();
    t.Step();
    ASSERT_GE(lm->amountOfActiveSegments, 10);
    // The oldest two are the initial transitions.
    const int n = lm->amountOfActiveSegments;
    EXPECT_TRUE(lm->segments[n - 1]->transition);
    EXPECT_TRUE(lm->segments[n - 2]->transition);
    EXPECT_EQ(lm->segments[n - 1]->owner().transform.localPosition.z, 0.0f);
    EXPECT_EQ(lm->segments[n - 2]->owner().transform.localPosition.z, 20.0f);
    CheckInvariant();
}

TEST_F(GeneratorTest, SpawnsWhenLessThanOneHundredAheadOneStepPerFrame) {
    Build({{10}}, {{10}}, 4);  // level 4: no transitions from generation steps
    camera->transform.localPosition = {0, 0, -1e6f};
    t.Step();
    const int spawnZ = lm->currentSpawnZ;
    EXPECT_EQ(spawnZ, 100);  // ten segments of 10
    camera->transform.localPosition = {0, 0, static_cast<float>(spawnZ) - 100.0f};
    t.Step();
    EXPECT_EQ(lm->currentSpawnZ, spawnZ) << "exactly 100 ahead adds nothing";
    camera->transform.localPosition = {0, 0, static_cast<float>(spawnZ) - 99.99f};
    t.Step();
    EXPECT_EQ(lm->currentSpawnZ, spawnZ + 10) << "just under adds one";
    camera->transform.localPosition = {0, 0, 1e5f};  // far behind the camera now
    t.Step();
    EXPECT_EQ(lm->currentSpawnZ, spawnZ + 20) << "one step per frame, however far behind";
}

TEST_F(GeneratorTest, FifteenPlacedMeansTheOldestGoesInTheSameFrame) {
    Build({{10}}, {{10}}, 4);
    camera->transform.localPosition = {0, 0, 1e5f};
    t.Step();  // 10 initial + 1
    EXPECT_EQ(lm->amountOfActiveSegments, 11);
    t.Step(3);
    EXPECT_EQ(lm->amountOfActiveSegments, 14);
    engine::Ref<Segment> oldest = lm->segments[13];
    t.Step();  // the 15th is placed and the oldest taken away
    EXPECT_EQ(lm->amountOfActiveSegments, 14);
    EXPECT_FALSE(oldest->owner().ActiveSelf());
    CheckInvariant();
}

TEST_F(GeneratorTest, PoolInvariantHoldsThroughAnySequence) {
    Build({{10, {0, 0, 0}, {0, 1, 0}, {PieceType::jump}},
           {20, {0, 1, 0}, {0, 0, 0}, {PieceType::coin}},
           {15, {1, 1, 1}, {0, 0, 0}, {}}},
          {{10, {0, 0, 0}, {0, 0, 0}, {PieceType::ramp}}});
    // The pools are filled at load: every copy is made, created and waiting switched off.
    const size_t segmentCopies = lm->segments.size();
    const size_t pieceCopies = lm->pieces.size();
    ASSERT_GE(segmentCopies, 3u * 8);
    ASSERT_GT(pieceCopies, 0u);
    for (const auto& s : lm->segments) {
        EXPECT_TRUE(s->IsCreated());
        EXPECT_FALSE(s->owner().ActiveSelf());
    }
    for (const auto& p : lm->pieces) EXPECT_TRUE(p->IsCreated());
    engine::Random choice;
    choice.Seed(99);
    for (int frame = 0; frame < 600; ++frame) {
        // The camera wanders forward, sometimes jumping ahead, sometimes standing still.
        camera->transform.localPosition.z += static_cast<float>(choice.Range(0, 3)) * 8.0f;
        t.Step();
        CheckInvariant();
        // One segment comes and one goes per frame at most: the track never runs away.
        ASSERT_LE(lm->amountOfActiveSegments, LevelManager::MAX_SEGMENTS_ON_SCREEN + 2);
    }
    // Copies are reused: play made none.
    EXPECT_GT(lm->SegmentsPlaced(), 100);
    EXPECT_EQ(lm->segments.size(), segmentCopies);
    EXPECT_EQ(lm->pieces.size(), pieceCopies);
}

TEST_F(GeneratorTest, TransitionCounter) {
    // Levels 1-3: never two transitions in a row after the initial ones, at least two regulars
    // between them.
    Build({{10}}, {{10}}, 2);
    camera->transform.localPosition = {0, 0, 1e5f};
    t.Step(400);
    EXPECT_GT(lm->SegmentsPlaced(), 400);
    // The placed segments in track order (lowest z first) show the pattern.
    std::vector<const Segment*> track;
    for (int i = 0; i < lm->amountOfActiveSegments; ++i)
        track.push_back(lm->segments[static_cast<size_t>(i)].get());
    std::sort(track.begin(), track.end(), [](const Segment* a, const Segment* b) {
        return a->owner().transform.localPosition.z < b->owner().transform.localPosition.z;
    });
    int transitions = 0;
    int regularsSince = 2;
    for (const Segment* s : track) {
        if (s->transition) {
            ++transitions;
            EXPECT_GE(regularsSince, 2) << "at least two regular segments between transitions";
            regularsSince = 0;
        } else {
            ++regularsSince;
        }
    }
    EXPECT_GT(transitions, 0) << "transitions do come on level 2";

    // Level 4: none beyond the initial two, and those are template 1 during a revival.
    Build({{10}}, {{10}, {12}}, 4, 2);
    camera->transform.localPosition = {0, 0, -1e6f};
    t.Step();
    EXPECT_EQ(Transitions(), 2);
    for (int i = 0; i < lm->amountOfActiveSegments; ++i)
        if (lm->segments[i]->transition) {
            EXPECT_EQ(lm->segments[i]->SegId, 1);
        }
    camera->transform.localPosition = {0, 0, 1e5f};
    t.Step(200);
    EXPECT_EQ(Transitions(), 0) << "no transitions beyond the initial two";

    // Levels 1-3 always take template 0, whatever "Revival" holds.
    Build({{10}}, {{10}, {12}}, 3, 2);
    camera->transform.localPosition = {0, 0, -1e6f};
    t.Step();
    for (int i = 0; i < lm->amountOfActiveSegments; ++i)
        if (lm->segments[i]->transition) {
            EXPECT_EQ(lm->segments[i]->SegId, 0);
        }
}

TEST_F(GeneratorTest, TransitionsComeAtAQuarterPerCountedSegment) {
    // After a transition the counter starts again, and each generation step draws a transition
    // with a chance of 0.25 per segment counted so far: so 2, 3, 4 or 5 regular segments come
    // between two transitions, with these chances.
    const std::array<double, 4> chance{0.25, 0.75 * 0.5, 0.75 * 0.5 * 0.75, 0.75 * 0.5 * 0.25};
    Build({{10}}, {{10}}, 2);
    camera->transform.localPosition = {0, 0, 1e6f};
    t.Step();
    std::array<int, 4> gaps{};
    int regulars = -1;  // counting starts at the first transition
    int cycles = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        const int before = lm->SegmentsPlaced();
        t.Step();
        ASSERT_EQ(lm->SegmentsPlaced() - before, 1)
            << "one segment a frame: a transition drawn after a segment comes in the next";
        const bool transition = lm->segments[0]->transition;
        if (regulars >= 0 && !transition) ++regulars;
        if (transition) {
            if (regulars >= 0) {
                ASSERT_GE(regulars, 2);
                ASSERT_LE(regulars, 5);
                ++gaps[static_cast<size_t>(regulars - 2)];
                ++cycles;
            }
            regulars = 0;
        }
    }
    // Chi-square against those chances (3 degrees of freedom; 16.3 is the 0.1% level).
    double chi = 0.0;
    for (size_t i = 0; i < gaps.size(); ++i)
        chi += std::pow(gaps[i] - cycles * chance[i], 2) / (cycles * chance[i]);
    EXPECT_LT(chi, 16.3) << gaps[0] << " " << gaps[1] << " " << gaps[2] << " " << gaps[3];
}

TEST_F(GeneratorTest, LaneTestTakesAnyMatchingLaneAndFallsBackToTemplateZero) {
    // Transitions end at heights (5, 6, 7); only template 2 matches, by its third lane alone.
    Build({{10, {1, 1, 1}}, {10, {2, 2, 2}}, {10, {9, 9, 7}, {5, 6, 7}}},
          {{10, {0, 0, 0}, {5, 6, 7}}}, 4);
    Freeze();
    t.Step();
    for (int i = 0; i < lm->amountOfActiveSegments; ++i)
        if (!lm->segments[i]->transition) {
            EXPECT_EQ(lm->segments[i]->SegId, 2) << i;
        }

    // Nothing matches: template 0 every time.
    Build({{10, {1, 1, 1}, {1, 1, 1}}, {10, {2, 2, 2}, {2, 2, 2}}}, {{10, {0, 0, 0}, {5, 6, 7}}},
          4);
    Freeze();
    t.Step();
    for (int i = 0; i < lm->amountOfActiveSegments; ++i)
        if (!lm->segments[i]->transition) {
            EXPECT_EQ(lm->segments[i]->SegId, 0) << i;
        }
}

TEST_F(GeneratorTest, PlaceholdersNeverSharePiecesAndRecycledSegmentsRedraw) {
    Build({{10, {0, 0, 0}, {0, 0, 0}, {PieceType::jump, PieceType::jump, PieceType::jump}}}, {{10}},
          4);
    const size_t piecesAtLoad = lm->pieces.size();
    camera->transform.localPosition = {0, 0, 1e5f};
    std::set<int> variantsSeen;
    for (int frame = 0; frame < 100; ++frame) {
        t.Step();
        for (int i = 0; i < lm->amountOfActiveSegments; ++i) {
            const Segment& s = *lm->segments[i];
            std::set<const Piece*> held;
            for (const auto& spawner : s.pieces) {
                const Piece* piece = spawner->currentPiece.get();
                if (!piece) continue;
                ASSERT_TRUE(held.insert(piece).second) << "two placeholders hold one piece";
                ASSERT_TRUE(piece->owner().ActiveInHierarchy());
                ASSERT_EQ(piece->owner().Parent(), &spawner->owner());
                variantsSeen.insert(piece->visualIndex);
            }
        }
    }
    EXPECT_EQ(variantsSeen.size(), 2u) << "both variants are drawn";
    // Pieces of segments taken away wait in the pool and are reused: play made no copies.
    int inactive = 0;
    for (const auto& p : lm->pieces) {
        if (p->owner().ActiveSelf()) continue;
        ++inactive;
        EXPECT_EQ(p->owner().Parent(), lm->pool.get());
    }
    EXPECT_GT(inactive, 0);
    EXPECT_EQ(lm->pieces.size(), piecesAtLoad);
}

TEST_F(GeneratorTest, APlaceholderOfAKindWithoutTemplatesStaysEmptyAndTheSegmentStillRecycles) {
    Build({{10, {0, 0, 0}, {0, 0, 0}, {PieceType::charger, PieceType::coin}}}, {{10}}, 4);
    camera->transform.localPosition = {0, 0, 1e5f};
    t.Step(60);
    CheckInvariant();
    EXPECT_GT(lm->SegmentsPlaced(), 50);
}

}  // namespace
