// Coin groups, the scenery strip, charging hazards and the decorative movers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "run/game_manager.h"
#include "run/player_motor.h"
#include "support/test_engine.h"
#include "world/coins.h"
#include "world/scenery.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::CoinSpawner;

// Tests world components in small scenes built by hand, each holding only the objects its
// component needs. Coin groups make their draw when they are reactivated, the scenery strip and
// the movers advance with stepped frames, and the charging hazard is set off by calling the
// trigger handlers directly. The fixtures derived from this one share its engine and keep pointers
// into the scene they loaded, so their building step comes before any check. Frame lengths are
// chosen so that the expected positions can be worked out by hand.
class WorldTest : public ::testing::Test {
protected:
    testing_support::TestEngine t;
};

// ---- coins ------------------------------------------------------------------------------------

class CoinTest : public WorldTest {
protected:
    // Builds one group of coins in a new scene and returns its spawner. The group is still
    // inactive on return, so a test calls Redraw to get the first draw.
    CoinSpawner& Group(int coins, float chance, bool all) {
        CoinSpawner* group = nullptr;
        t.LoadScene("coins", [&](engine::Engine& e) {
            SceneObject& g = e.world().Create("Group");
            // Switched off before the spawner is added, so that the chance and the force flag are
            // set by the time the group is first activated.
            g.SetActive(false);
            for (int i = 0; i < coins; ++i) {
                SceneObject& c = e.world().Create("Coin", &g);
                // The coins stand two units apart along z, the first at 0, one unit above the
                // ground.
                c.transform.localPosition = {0.0f, 1.0f, 2.0f * static_cast<float>(i)};
                c.Add<game::Coin>();
                auto& box = c.Add<engine::BoxCollider>();
                // A trigger reports the touch without blocking, so a walker can pass through the
                // coin.
                box.isTrigger = true;
            }
            group = &g.Add<CoinSpawner>();
            group->chanceToSpawn = chance;
            group->forceSpawnAll = all;
            e.world().Create("Run").Add<game::GameManager>().levelID = 1;
        });
        return *group;
    }
    // Counts each coin's own active flag, whatever the state of the group above it.
    int Shown(const CoinSpawner& g) const {
        int n = 0;
        for (const auto& c : g.coins) n += c->ActiveSelf();
        return n;
    }
    // Deactivates and reactivates the group; returns how many coins show.
    int Redraw(CoinSpawner& g) {
        g.owner().SetActive(false);
        // The draw happens during activation itself, so the count is right without stepping a
        // frame.
        g.owner().SetActive(true);
        return Shown(g);
    }
};

TEST_F(CoinTest, CountsZeroToMaxMinusOneAreEquallyLikely) {
    CoinSpawner& g = Group(5, 1.0f, false);
    std::array<int, 6> histogram{};
    constexpr int kDraws = 5000;
    for (int i = 0; i < kDraws; ++i) {
        const int n = Redraw(g);
        // Also guards the index below. The histogram has a sixth slot, but a draw of five ends the
        // test here.
        ASSERT_LE(n, 4) << "never all five without forceSpawnAll";
        ++histogram[static_cast<size_t>(n)];
        // The coins shown are the first ones, without gaps.
        for (int k = 0; k < 5; ++k) ASSERT_EQ(g.coins[static_cast<size_t>(k)]->ActiveSelf(), k < n);
    }
    // Chi-square against the uniform 0..4 (4 degrees of freedom; 18.5 is the 0.1% level).
    double chi = 0.0;
    // 5000 draws over five possible counts give 1000 expected for each.
    const double expected = kDraws / 5.0;
    // For example, if every count were off by 40, each would add 1600 / 1000 = 1.6 and the sum
    // would be 8, well under the limit.
    for (int n = 0; n < 5; ++n)
        chi += std::pow(histogram[static_cast<size_t>(n)] - expected, 2) / expected;
    EXPECT_LT(chi, 18.5) << histogram[0] << " " << histogram[1] << " " << histogram[2] << " "
                         << histogram[3] << " " << histogram[4];
}

TEST_F(CoinTest, ChanceDrawAtItsEdgesAndForceSpawnAll) {
    CoinSpawner& always = Group(5, 1.0f, true);
    // At chance 1 with the force flag set there is no randomness left, so every single draw must
    // show all five.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Redraw(always), 5);

    // Each Group call loads a new scene, so from here on only the newest group is used.
    CoinSpawner& never = Group(5, 0.0f, true);
    int shownAtAll = 0;
    for (int i = 0; i < 2000; ++i) shownAtAll += Redraw(never) > 0;
    EXPECT_EQ(shownAtAll, 0) << "chance 0 shows coins only for a draw of exactly 0";

    CoinSpawner& half = Group(5, 0.5f, true);
    int shown = 0;
    for (int i = 0; i < 2000; ++i) shown += Redraw(half) == 5;
    // With 2000 draws at one half the standard deviation is about 22, so a margin of 120 is more
    // than five of them and chance alone will hardly ever fail it.
    EXPECT_NEAR(shown, 1000, 120);
}

TEST_F(CoinTest, DeactivatingTheGroupHidesEveryCoin) {
    CoinSpawner& g = Group(5, 1.0f, true);
    Redraw(g);
    g.owner().SetActive(false);
    // Since Shown reads the coins' own flags, it is not enough that the parent is off: each coin
    // must have been switched off itself.
    EXPECT_EQ(Shown(g), 0);
}

TEST_F(CoinTest, OnlyTheHeroCountsACoin) {
    CoinSpawner& g = Group(1, 1.0f, true);
    Redraw(g);
    t.Step();
    // Sends a capsule from z = -3 in 20 moves of 0.3, which ends at z = 3 and passes the coin at
    // 0. The walker is then removed, so that it cannot touch anything during the next walk.
    auto walkThrough = [&](const char* tag) {
        SceneObject& walker = t.world().Create(tag);
        walker.tag = tag;
        walker.transform.localPosition = {0.0f, 0.1f, -3.0f};
        auto& capsule = walker.Add<engine::CapsuleMover>();
        t.Step();
        for (int i = 0; i < 20; ++i) {
            capsule.Move({0.0f, 0.0f, 0.3f});
            t.Step();
        }
        t.world().Destroy(walker);
        t.Step();
    };
    // The enemy goes first, because the hero takes the coin away. The hero's point afterwards also
    // proves that the enemy's path did cross a coin that could be collected.
    walkThrough("Enemy");
    EXPECT_EQ(game::GameManager::Instance(t.engine())->coinScore, 0.0f);
    walkThrough("Player");
    EXPECT_EQ(game::GameManager::Instance(t.engine())->coinScore, 1.0f);
}

// ---- the scenery strip --------------------------------------------------------------------------

class StripTest : public WorldTest {
protected:
    // Places tiles at the given z in that child order, beside a hero whose speed the strip
    // follows, and runs one frame so that the components are set up.
    void Build(std::vector<float> tileZ, float heroSpeed) {
        t.LoadScene("strip", [&](engine::Engine& e) {
            SceneObject& hero = e.world().Create("Hero");
            hero.tag = "Player";
            motor = &hero.Add<game::PlayerMotor>();
            motor->originalSpeed = heroSpeed;
            SceneObject& root = e.world().Create("Strip");
            for (float z : tileZ)
                e.world().Create("Tile", &root).transform.localPosition = {0.0f, 0.0f, z};
            strip = &root.Add<game::GlacierSpawner>();
            strip->playerMotor = motor;
            // The distance a recycled tile jumps forward: one at -10.5 lands at 19.5.
            strip->totalLength = 30.0f;
        });
        t.Step();
    }
    // Lists the tiles in child order, not sorted by position, so a tile moved to the end of the
    // children shows up in the result.
    std::vector<float> LocalZ() const {
        std::vector<float> z;
        for (SceneObject* c : strip->owner().Children()) z.push_back(c->transform.localPosition.z);
        return z;
    }
    game::PlayerMotor* motor = nullptr;
    game::GlacierSpawner* strip = nullptr;
};

TEST_F(StripTest, StandsStillUntilScrollingThoughItsSpeedFollowsTheHero) {
    Build({0, 10, 20}, 7.0f);
    t.Step(20);
    // The speed is the hero's, negated, and is kept up to date even while the strip stands still.
    EXPECT_FLOAT_EQ(strip->scrollSpeed, -7.0f);
    EXPECT_EQ(strip->owner().transform.Position(), (Vec3{0, 0, 0}));
    strip->IsScrolling = true;
    t.Step(1);
    // One frame of 0.02 s at -7 units a second is -0.14.
    EXPECT_NEAR(strip->owner().transform.Position().z, -0.14f, 1e-4f);
}

TEST_F(StripTest, ExactlyTenBehindStaysOneMoreMovesAndOnlyOnePerStep) {
    // Only the first child is looked at. The second is past the limit, but it has to wait behind a
    // first tile that is not.
    Build({-10.0f, -10.001f, 5.0f}, 0.0f);  // the hero stands at z = 0 and nothing scrolls
    strip->IsScrolling = true;
    t.Step(1);
    EXPECT_EQ(LocalZ(), (std::vector<float>{-10.0f, -10.001f, 5.0f}))
        << "the first tile is exactly 10 behind";

    // The first tile jumps by 30 to 19.5 and becomes the last child. The second, also past the
    // limit, has its turn only in the next step.
    Build({-10.5f, -12.0f, 5.0f}, 0.0f);
    strip->IsScrolling = true;
    t.Step(1);
    EXPECT_EQ(LocalZ(), (std::vector<float>{-12.0f, 5.0f, 19.5f})) << "one tile per step";
    t.Step(1);
    // -12 + 30 = 18. The tile goes to the end although it lies nearer than the one at 19.5, since
    // the order is that of recycling.
    EXPECT_EQ(LocalZ(), (std::vector<float>{5.0f, 19.5f, 18.0f}));
}

// ---- charging hazards -------------------------------------------------------------------------

class ChargerTest : public WorldTest {
protected:
    void SetUp() override {
        t.LoadScene("charger", [&](engine::Engine& e) {
            auto d = std::make_shared<engine::AnimatorDefinition>();
            d->AddState("idle");
            d->AddState("run");
            // The transition listens for "Charge", the same name the trigger gets as its
            // runningAnimation below; the two have to match.
            d->AddTransition("run", "Charge");
            // No transition here uses isRunning, so it is declared by hand for the test to read
            // back.
            d->extraParameters = {"isRunning"};
            charger = &e.world().Create("Walrus");
            charger->transform.localPosition = {0.0f, 0.0f, 50.0f};
            anim = &charger->Add<engine::Animator>(d);
            trigger = &e.world().Create("Trigger").Add<game::ChargerTrigger>();
            trigger->chargingObject = charger;
            trigger->runningAnimation = "Charge";
            stopper = &e.world().Create("Stopper").Add<game::ChargerCollider>();
            // The stopper and the reset both point at the trigger and work on its charge state, so
            // one trigger object ties the three together.
            stopper->triggerScript = trigger;
            reset = &e.world().Create("Reset").Add<game::ChargerReset>();
            reset->triggerScript = trigger;
            reset->chargingObject = charger;
            SceneObject& hero = e.world().Create("Hero");
            hero.tag = "Player";
            // These colliders are handed straight to the handlers, so no physical contact has to
            // be arranged; only the tag on their owner tells them apart.
            heroCollider = &hero.Add<engine::BoxCollider>();
            SceneObject& other = e.world().Create("Gull");
            otherCollider = &other.Add<engine::BoxCollider>();
        });
        t.Step();
    }
    float Z() const { return charger->transform.Position().z; }

    SceneObject* charger = nullptr;
    engine::Animator* anim = nullptr;
    game::ChargerTrigger* trigger = nullptr;
    game::ChargerCollider* stopper = nullptr;
    game::ChargerReset* reset = nullptr;
    engine::Collider* heroCollider = nullptr;
    engine::Collider* otherCollider = nullptr;
};

TEST_F(ChargerTest, OnlyTheHeroSetsItOffAndAResetBeforeAChargeDoesNothing) {
    trigger->OnTriggerEntered(*otherCollider);
    reset->OnTriggerEntered(*heroCollider);
    // Gives a charge that was wrongly started time to show itself as movement.
    t.Step(10);
    EXPECT_FALSE(trigger->charging);
    EXPECT_FLOAT_EQ(Z(), 50.0f);
    EXPECT_EQ(anim->TriggerCount("Charge"), 0);
}

TEST_F(ChargerTest, ChargeSlowsTowardTenUnitsCloserStopsOnTouchAndResetsForward) {
    trigger->OnTriggerEntered(*heroCollider);
    EXPECT_EQ(anim->TriggerCount("Charge"), 1);
    EXPECT_TRUE(trigger->charging && trigger->moved);
    // The target is fixed when the charge starts: ten units nearer than the walrus stands, 50 - 10
    // = 40.
    EXPECT_EQ(trigger->newPosition, (Vec3{0, 0, 40}));
    t.Step(1, 0.1f);  // one frame of 0.1 s covers a tenth of the way
    EXPECT_NEAR(Z(), 49.0f, 1e-4f);
    t.Step(10, 0.1f);
    const float stopped = Z();
    // At a constant speed of one unit per frame the walrus would have arrived by now, eleven
    // frames in. Still being short of 40 shows that it slows down.
    EXPECT_GT(stopped, 40.0f) << "never quite there";
    stopper->OnTriggerEntered(*heroCollider);
    EXPECT_FALSE(trigger->charging);
    EXPECT_FALSE(anim->GetBool("isRunning"));
    // Several more frames, in which a charge still running would carry the walrus further.
    t.Step(5, 0.1f);
    EXPECT_FLOAT_EQ(Z(), stopped) << "stops where it is";
    reset->OnTriggerEntered(*heroCollider);
    // Had it stopped at 43, for example, it would now stand at 53 and not at the 50 it started
    // from.
    EXPECT_NEAR(Z(), stopped + 10.0f, 1e-4f)
        << "ten forward of where it stopped, not where it began";
    EXPECT_FALSE(trigger->moved);
}

// ---- decorative movers ------------------------------------------------------------------------

TEST_F(WorldTest, WaveSwingsBetweenThirteenAndFourteenAndAHalf) {
    game::WaveMovement* a = nullptr;
    game::WaveMovement* b = nullptr;
    t.LoadScene("movers", [&](engine::Engine& e) {
        a = &e.world().Create("A").Add<game::WaveMovement>();
        b = &e.world().Create("B").Add<game::WaveMovement>();
        b->timeOffset = 0.75f;
    });
    t.Step(1, 0.25f);
    t.Step(1, 0.25f);
    // Scene time is 0.5 now.
    a->timeOffset = 1.5f - t.engine().time().Now();
    t.Step(1, 0.25f);  // 0.75: a at 1.5 + 0.25 on the wave
    // 1.75 is 0.25 past the peak of 1.5, so the swing has turned back to 1.25 and x is 14.25.
    EXPECT_NEAR(a->transform().Position().x, 13.0f + engine::PingPong(1.75f, 1.5f), 1e-4f);
    EXPECT_NEAR(b->transform().Position().x, 13.0f + engine::PingPong(1.5f, 1.5f), 1e-4f);
    // Its time of 0.75 plus the offset of 0.75 is exactly the peak. The plain number checks the
    // result without relying on PingPong.
    EXPECT_NEAR(b->transform().Position().x, 14.5f, 1e-4f);
}

TEST_F(WorldTest, RotateScriptReplacesTheDesignedTurnAndPulses) {
    game::RotateScript* still = nullptr;
    game::RotateScript* turning = nullptr;
    t.LoadScene("movers", [&](engine::Engine& e) {
        SceneObject& s = e.world().Create("Still");
        // A starting turn that the script must discard. If it were kept, w would be about 0.92
        // instead of 1.
        s.transform.localRotation = engine::Quat::Euler({0, 45, 0});
        still = &s.Add<game::RotateScript>();
        SceneObject& r = e.world().Create("Turning");
        turning = &r.Add<game::RotateScript>();
        turning->degreepersec = 90;
        turning->scale = true;
        turning->scaleSize = 1.0f;
        turning->speed = 1.0f;
    });
    t.Step(4, 0.25f);  // the first frame runs the set-up, then 1 s of turning
    const engine::Quat q = still->transform().Rotation();
    // A quaternion and its negative describe the same rotation, so only the size of w matters.
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f) << "no rotation at all";
    // Four frames of 0.25 s at 90 degrees a second add up to 90.
    EXPECT_NEAR(turning->rotationEuler.z, 90.0f, 1e-3f);
    // Turning the x axis by a quarter about z brings it onto the y axis, which also fixes the
    // direction of the turn.
    const Vec3 up = turning->transform().Rotation().Rotate({1, 0, 0});
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "a quarter turn about the forward axis";
    const float pulse = engine::PingPong(t.engine().time().Now(), 1.0f);
    // After 1 s the pulse is at its peak of 1, so x is scaled to 2, while z must keep its 1.
    EXPECT_NEAR(turning->transform().localScale.x, 1.0f + pulse, 1e-4f);
    EXPECT_NEAR(turning->transform().localScale.z, 1.0f, 1e-4f);
}

}  // namespace
