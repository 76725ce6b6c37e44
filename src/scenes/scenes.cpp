/*
 * Ties scene names to the functions that build them, so the registry can build a scene from its
 * name alone.
 */
#include "scenes/scenes.h"

#include "frontend/scene_controller.h"
#include "platform/engine.h"
#include "scenes/leaderboard_scene.h"
#include "scenes/level_scene.h"
#include "scenes/login_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/startup_scene.h"
#include "scenes/testbed.h"

namespace game {

void RegisterScenes(engine::SceneRegistry& registry) {
    registry.Register(kStartScene, BuildStartupScene);
    registry.Register(scenes::kLogin, BuildLoginScene);
    registry.Register(scenes::kMenu, BuildMenuScene);
    registry.Register(scenes::kLeaderboard, BuildLeaderboardScene);
    registry.Register(kTestbedScene, BuildTestbed);
    // Captures level by value, since a reference would dangle once the loop ends; levels 1 to 4
    // share one builder.
    for (int level = 1; level <= 4; ++level)
        registry.Register(scenes::LevelScene(level),
                          [level](engine::Engine& e) { BuildLevelScene(e, level); });
}

}  // namespace game
