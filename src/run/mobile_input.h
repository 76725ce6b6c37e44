// MobileInput turns finger and mouse gestures into four one-frame swipe flags: left, right, up and
// down. A swipe is recognised while the finger moves, as soon as it is more than DEADZONE pixels
// from where it went down. On a desktop the arrow keys and W A S D raise the same flags.
#pragma once

#include "platform/core.h"
#include "shared/access.h"

namespace game {

class MobileInput final : public engine::BehaviourOf<MobileInput> {
public:
    static constexpr float DEADZONE = 75.0f;
    // The one of the engine (Engine::instance); null when there is none.
    static MobileInput* Instance(engine::Engine& engine);

    bool swipeLeft = false;
    bool swipeRight = false;
    bool swipeUp = false;
    bool swipeDown = false;
    engine::Vec2 swipeDelta;
    engine::Vec2 startTouch;  // (0, 0): no gesture open

    bool SwipeLeft() const { return swipeLeft; }
    bool SwipeRight() const { return swipeRight; }
    bool SwipeUp() const { return swipeUp; }
    bool SwipeDown() const { return swipeDown; }

    // The run's keys and controller buttons (the access settings; the arrows by default).
    KeyBindings bindings;

    void OnCreate() override;
    void OnFrame() override;

private:
    void ReadKeys();
};

}  // namespace game
