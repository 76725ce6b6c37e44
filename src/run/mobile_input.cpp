#include "run/mobile_input.h"

#include <cmath>

#include "platform/engine.h"
#include "run/game_manager.h"
#include "run/player_motor.h"

namespace game {

MobileInput* MobileInput::Instance(engine::Engine& engine) {
    return engine.instance<MobileInput>();
}

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

void MobileInput::OnCreate() {
    engine().SetInstance(*this);
    bindings = AccessSettings::Effective(engine().prefs()).bindings;
}

void MobileInput::OnFrame() {
    const Input& input = engine().input();
    swipeLeft = swipeRight = swipeUp = swipeDown = false;

    // Pointer: button 0 (on a touch screen the platform drives it from the first finger).
    if (input.PointerWentDown()) {
        startTouch = input.PointerPosition();
    } else if (input.PointerWentUp()) {
        startTouch = {};
        swipeDelta = {};
    }

    // Touches: only the first one counts. A new touch starts at the pointer's position.
    const auto& touches = input.Touches();
    if (!touches.empty()) {
        const TouchPhase phase = touches[0].phase;
        if (phase == TouchPhase::kBegan) {
            startTouch = input.PointerPosition();
        } else if (phase == TouchPhase::kEnded || phase == TouchPhase::kCanceled) {
            startTouch = {};
            swipeDelta = {};
        }
    }

    // Travel of the open gesture; the held pointer wins over the touch.
    swipeDelta = {};
    if (!(startTouch == Vec2{})) {
        if (!touches.empty()) swipeDelta = touches[0].position - startTouch;
        if (input.PointerHeld()) swipeDelta = input.PointerPosition() - startTouch;
    }

    if (swipeDelta.Length() > DEADZONE) {
        const float x = swipeDelta.x;
        const float y = swipeDelta.y;
        if (std::fabs(x) > std::fabs(y)) {
            // Sideways: the gesture stays open, so a held drag repeats the flag.
            if (x < 0)
                swipeLeft = true;
            else
                swipeRight = true;
        } else {
            if (y < 0)
                swipeDown = true;
            else
                swipeUp = true;
            startTouch = {};
            swipeDelta = {};
        }
    }

    ReadKeys();
}

void MobileInput::ReadKeys() {
    // While the hero waits for its run (start panel, tutorial) a key is a start press, not a move:
    // the hero sets off in the middle lane on its feet whichever key started it.
    if (const GameManager* run = GameManager::Instance(engine());
        run && !run->isGameStarted && run->motor && run->motor->IsLive() && !run->motor->isRunning)
        return;
    const Input& input = engine().input();
    // W A S D stand beside the arrows only while nobody has chosen keys of their own.
    static constexpr Key kBeside[kRunActionCount] = {Key::kA, Key::kD, Key::kW, Key::kS};
    const bool beside = bindings.IsDefault();
    bool* flags[kRunActionCount] = {&swipeLeft, &swipeRight, &swipeUp, &swipeDown};
    for (int i = 0; i < kRunActionCount; ++i) {
        const auto a = static_cast<size_t>(i);
        if (input.KeyWentDownOnKeyboard(bindings.keys[a]) ||
            input.PadButtonWentDown(bindings.pad[a]) ||
            (beside && input.KeyWentDownOnKeyboard(kBeside[i])))
            *flags[i] = true;
    }
}

}  // namespace game
