#include "world/coins.h"

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "shared/level_run.h"

namespace game {

void CoinSpawner::OnCreate() {
    coins.clear();
    for (engine::SceneObject* child : owner().Children()) coins.emplace_back(child);
    OnDisable();
}

void CoinSpawner::OnEnable() {
    shown_ = 0;
    const float f = engine().random().Value();
    // At the default 0.75, a draw of 0.8 leaves the group empty and 0.5 goes on.
    if (f > chanceToSpawn) return;
    const int count = forceSpawnAll ? maxCoin : engine().random().Range(0, maxCoin);
    // The children also cap the number: with count 5 and three coins, three are shown.
    for (int i = 0; i < count && i < static_cast<int>(coins.size()); ++i) {
        if (coins[static_cast<size_t>(i)]) coins[static_cast<size_t>(i)]->SetActive(true);
        ++shown_;
    }
}

void CoinSpawner::OnDisable() {
    for (auto& coin : coins)
        if (coin) coin->SetActive(false);
}

void Coin::OnCreate() {
    anim = owner().Get<engine::Animator>();
}

void Coin::OnEnable() {
    if (anim) anim->SetTrigger("Spawn");
}

void Coin::OnTriggerEntered(engine::Collider& other) {
    if (!other.owner().CompareTag("Player")) return;
    if (anim) anim->SetTrigger("Collected");
    if (LevelRun* run = LevelRun::Of(engine())) run->GetCoin();
}

void CoinAnimation::OnFrame() {
    transform().Rotate(engine::Vec3::Up(), speed * engine().time().FrameTime(), true);
}

}  // namespace game
