// Every scene of the game, by name.
#pragma once

namespace engine {
class SceneRegistry;
}

namespace game {

// The scene the game opens on.
inline constexpr const char* kStartScene = "languageSelect";

void RegisterScenes(engine::SceneRegistry& registry);

}  // namespace game
