// Coins come in groups: a group's direct children are its coins. Each time a group becomes active
// it decides at random whether to show coins and how many; a coin touched by the hero plays its
// collect animation and is counted by the run manager.
#pragma once

#include <vector>

#include "platform/anim.h"
#include "platform/core.h"
#include "platform/physics.h"

namespace game {

class CoinSpawner final : public engine::BehaviourOf<CoinSpawner> {
public:
    int maxCoin = 5;
    float chanceToSpawn = 0.75f;
    bool forceSpawnAll = false;
    std::vector<engine::Ref<engine::SceneObject>> coins;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(coins); }

    // How many coins the last activation showed.
    int Shown() const { return shown_; }

private:
    int shown_ = 0;
};

class Coin final : public engine::BehaviourOf<Coin> {
public:
    engine::Ref<engine::Animator> anim;

    void OnCreate() override;
    void OnEnable() override;
    void OnTriggerEntered(engine::Collider& other) override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(anim); }
};

// Turns its object steadily about its own vertical axis.
class CoinAnimation final : public engine::BehaviourOf<CoinAnimation> {
public:
    const float speed = 50.0f;  // degrees per second
    void OnFrame() override;
};

}  // namespace game
