#include "platform/scene.h"

#include "platform/engine.h"
#include "platform/world_loop.h"

namespace engine {

void SceneRegistry::Register(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneRegistry::Has(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

std::vector<std::string> SceneRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : builders_) names.push_back(name);
    return names;
}

void SceneRegistry::Load(std::string_view name) {
    if (!Has(name)) {
        if (engine_) engine_->log().Warning("There is no scene named '" + std::string(name) + "'");
        return;
    }
    requested_ = std::string(name);
}

bool SceneRegistry::ApplyRequest(Engine& engine) {
    if (requested_.empty()) return false;
    const std::string name = std::move(requested_);
    // A moved-from string has no guaranteed value, so it is emptied explicitly.
    requested_.clear();
    return LoadNow(engine, name);
}

bool SceneRegistry::LoadNow(Engine& engine, std::string_view name) {
    engine_ = &engine;
    const auto it = builders_.find(name);
    if (it == builders_.end()) {
        engine.log().Warning("There is no scene named '" + std::string(name) + "'");
        return false;
    }
    World& world = engine.world();
    WorldLoop::DestroyScene(world);
    WorldLoop::Collect(world);
    current_ = it->first;
    ++loads_;
    world.BeginBuild();
    WorldLoop::Guard(world, [&] { it->second(engine); });
    world.EndBuild();
    return true;
}

}  // namespace engine
