#include "scenes/scenes.h"

#include "frontend/scene_controller.h"
#include "platform/engine.h"
#include "scenes/leaderboard_scene.h"
#include "scenes/level_scene.h"
#include "scenes/login_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/startup_scene.h"
#include "scenes/testbed.h"
#include "shared/levels.h"

namespace game {

void RegisterScenes(engine::SceneRegistry& registry) {
    registry.Register(kStartScene, BuildStartupScene);
    registry.Register(scenes::kLogin, BuildLoginScene);
    registry.Register(scenes::kMenu, BuildMenuScene);
    registry.Register(scenes::kLeaderboard, BuildLeaderboardScene);
    registry.Register(kTestbedScene, BuildTestbed);
    for (const levels::Level& level : levels::kAll)
        registry.Register(std::string(level.scene), [number = level.number](engine::Engine& e) {
            BuildLevelScene(e, number);
        });
}

}  // namespace game
