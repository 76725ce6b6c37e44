// The "login" scene.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void BuildLoginScene(engine::Engine& engine);

}  // namespace game
