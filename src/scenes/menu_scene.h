// The "menu" scene.
#pragma once

namespace engine {
class Engine;
}  // namespace engine

namespace game {

void BuildMenuScene(engine::Engine& engine);

}  // namespace game
