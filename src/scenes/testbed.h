// The "testbed" scene: the engine's look-and-feel check. Five primitive meshes turn on a
// turntable on a tiled floor, under the level lighting, with shade, fog and sky. The right part
// of the screen is left free for an interface panel.
#pragma once

#include "platform/core.h"

namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* kTestbedScene = "testbed";

// Turns its object about the vertical axis.
class Turntable : public engine::BehaviourOf<Turntable> {
public:
    float degreesPerSecond = 18.0f;
    void OnFrame() override;
};

void BuildTestbed(engine::Engine& engine);
// The panel on the right: one widget of every kind.
void BuildTestbedPanel(engine::Engine& engine);

}  // namespace game
