#include "scenes/scenes.h"

#include "platform/engine.h"
#include "scenes/testbed.h"

namespace game {

void RegisterScenes(engine::SceneRegistry& registry) {
    // The start-up scene; its language choice arrives with the front end.
    registry.Register(kStartScene, [](engine::Engine& e) { e.world().Create("Startup"); });
    registry.Register(kTestbedScene, BuildTestbed);
}

}  // namespace game
