#include "scenes/scenes.h"

#include "platform/engine.h"
#include "scenes/startup_scene.h"
#include "scenes/testbed.h"

namespace game {

void RegisterScenes(engine::SceneRegistry& registry) {
    registry.Register(kStartScene, BuildStartupScene);
    registry.Register(kTestbedScene, BuildTestbed);
}

}  // namespace game
