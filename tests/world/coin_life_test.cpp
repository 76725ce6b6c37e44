// A coin of a real level through its life: shown by its group, collected by the hero (it pops and
// vanishes), shown again whole when its segment is used again, and spinning at its speed per
// second whatever the frame rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "support/test_engine.h"
#include "world/coins.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

class CoinLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterScenes(t.engine().scenes());
        t.prefs().SetInt("tutorial1", 1);
        ASSERT_TRUE(t.engine().Start("arctic-level"));
        t.Step();
        for (game::Coin* c : t.world().FindAllOfType<game::Coin>()) {
            coin = &c->owner();
            break;
        }
        ASSERT_NE(coin, nullptr) << "the track shows no coin";
        disc = coin->Child(0);
        ASSERT_NE(disc, nullptr);
        ASSERT_EQ(disc->name, "disc");
    }
    void Seconds(float seconds, float frame = 0.02f) {
        t.Step(static_cast<int>(std::lround(seconds / frame)), frame);
    }

    testing_support::TestEngine t;
    SceneObject* coin = nullptr;
    SceneObject* disc = nullptr;
};

TEST_F(CoinLifeTest, ACollectedCoinVanishesAndComesBackWholeWhenItsGroupShowsAgain) {
    Seconds(0.5f);  // the spawn pop has played
    EXPECT_NEAR(disc->transform.localScale.x, 1.0f, 1e-3f);

    // The hero (standing on the ready screen) is put where the coin is.
    SceneObject* hero = t.world().FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    hero->transform.SetPosition(coin->transform.Position() - Vec3{0.0f, 1.0f, 0.0f});
    Seconds(0.5f);
    EXPECT_EQ(game::GameManager::Instance(t.engine())->coinScore, 1.0f);
    EXPECT_FALSE(coin->ActiveSelf()) << "a collected coin vanishes";
    hero->transform.SetPosition({0.0f, 0.1f, -50.0f});
    Seconds(0.1f);

    // Its segment used again: the group shows every coin.
    SceneObject* group = coin->Parent();
    auto* spawner = group->Get<game::CoinSpawner>();
    spawner->chanceToSpawn = 1.0f;
    spawner->forceSpawnAll = true;
    group->SetActive(false);
    group->SetActive(true);
    ASSERT_TRUE(coin->ActiveSelf());
    Seconds(0.5f);
    EXPECT_NEAR(disc->transform.localScale.x, 1.0f, 1e-3f) << "whole again";
    EXPECT_NEAR(disc->transform.localPosition.y, 0.0f, 1e-3f) << "back in its place";
    EXPECT_TRUE(disc->ActiveInHierarchy());
}

TEST_F(CoinLifeTest, CoinsSpinFiftyDegreesASecondAtAnyFrameRate) {
    for (const float frame : {0.02f, 0.1f}) {
        const Vec3 before = disc->transform.Forward();
        Seconds(1.0f, frame);
        const Vec3 after = disc->transform.Forward();
        const float degrees =
            std::acos(std::clamp(engine::Dot(before, after), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
        EXPECT_NEAR(degrees, 50.0f, 0.5f) << "frames of " << frame << " s";
    }
}

}  // namespace
