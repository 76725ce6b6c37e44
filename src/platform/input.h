// Pointer, touch, keyboard and game controller input. The window feeds it from SDL events; tests
// and the demo player feed the very same path through the Inject calls. Events are queued and take
// effect when the next frame begins, so every behaviour of a frame sees the same state.
//
// Positions are screen pixels with the origin in the bottom-left corner and y growing upwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded, kCanceled };

struct Touch {
    std::int64_t fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::kBegan;
};

enum class Key {
    kLeft,
    kRight,
    kUp,
    kDown,
    kA,
    kD,
    kW,
    kS,
    kSpace,
    kEnter,
    kEscape,
    kBackspace,
    kTab,
    kF11,
    kDelete,
    kHome,
    kEnd,
    kShift,
    kCtrl,
    kPageUp,
    kPageDown,
    // The other letters, so any of them can be chosen for the run's actions.
    kB,
    kC,
    kE,
    kF,
    kG,
    kH,
    kI,
    kJ,
    kK,
    kL,
    kM,
    kN,
    kO,
    kP,
    kQ,
    kR,
    kT,
    kU,
    kV,
    kX,
    kY,
    kZ,
    kCount
};

// A short name for a key as printed on it ("Left", "Space", "J"), for the key-choice screens.
const char* KeyName(Key k);
// The key of that name (KeyName's inverse); kCount for a name that is no key.
Key KeyNamed(const std::string& name);

// Game controller buttons and sticks (the usual controller layout: A at the bottom of the four).
enum class PadButton {
    kA,
    kB,
    kX,
    kY,
    kBack,
    kStart,
    kLeftShoulder,
    kRightShoulder,
    kDpadUp,
    kDpadDown,
    kDpadLeft,
    kDpadRight,
    kCount
};
enum class PadAxis { kLeftX, kLeftY, kCount };

// The controller buttons by name, likewise ("A", "DpadLeft").
const char* PadButtonName(PadButton b);
PadButton PadButtonNamed(const std::string& name);

class Input {
public:
    // Room for a frame's events (a swipe is three), so that play allocates nothing.
    static constexpr size_t kQueueReserved = 64;
    Input() { queue_.reserve(kQueueReserved); }

    // ---- what behaviours read, for the current frame ----
    bool PointerWentDown() const { return pointerDown_; }
    bool PointerWentUp() const { return pointerUp_; }
    bool PointerHeld() const { return pointerHeld_; }
    Vec2 PointerPosition() const { return pointerPosition_; }
    const std::vector<Touch>& Touches() const { return touches_; }
    bool KeyWentDown(Key k) const { return keyDown_[Index(k)]; }
    // Pressed on a keyboard itself, not raised by a controller (below): what a pupil's chosen
    // keys answer to, so that a controller button never also acts as the key it stands for.
    bool KeyWentDownOnKeyboard(Key k) const { return keyboardDown_[Index(k)]; }
    bool KeyHeld(Key k) const { return keyHeld_[Index(k)]; }
    // Text typed this frame (UTF-8), for text input fields.
    const std::string& TypedText() const { return typed_; }
    Vec2 ScreenSize() const { return screenSize_; }
    // Game controllers. A controller also raises the keys a keyboard player would press, so
    // whatever answers to keys answers to it: d-pad and left stick -> arrow keys, A -> Enter,
    // B and Start -> Escape (back one panel, pause). The left stick pushed also counts as its
    // d-pad button going down.
    bool PadButtonWentDown(PadButton b) const { return padDown_[PadIndex(b)]; }
    bool PadButtonHeld(PadButton b) const { return padHeld_[PadIndex(b)]; }
    float PadAxisValue(PadAxis a) const { return axis_[static_cast<int>(a)]; }
    int ConnectedPads() const { return pads_; }
    // The stick counts as pushed beyond kStickPress and as let go below kStickRelease.
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.3f;

    // ---- feeding: from the window, the tests, the demo player ----
    void InjectPointerDown(Vec2 position);
    void InjectPointerMove(Vec2 position);
    void InjectPointerUp(Vec2 position);
    void InjectTouch(std::int64_t fingerId, TouchPhase phase, Vec2 position);
    void InjectKeyDown(Key k);
    void InjectKeyUp(Key k);
    void InjectText(const std::string& utf8);
    void InjectPadButtonDown(PadButton b);
    void InjectPadButtonUp(PadButton b);
    // -1 .. 1; y grows downwards, as controllers report it.
    void InjectPadAxis(PadAxis a, float value);
    // A controller was plugged in (or found at start) or pulled out.
    void InjectPadConnected(bool connected);
    void SetScreenSize(Vec2 size) { screenSize_ = size; }

    // ---- the engine's loop ----
    // Applies the queued events: flags of the previous frame are lowered, new ones raised.
    void BeginFrame();
    // The scene changed: presses, touches and keys made before the next frame (during the change)
    // or still held from the scene that is gone are dropped, up to their release, so they cannot
    // act in the new scene.
    void DropPressesInProgress() { dropQueued_ = true; }

    struct Event {
        enum class Kind {
            kPointerDown,
            kPointerMove,
            kPointerUp,
            kTouch,
            kKeyDown,
            kKeyUp,
            kText,
            kPadDown,
            kPadUp,
            kPadAxis,
            kPadConnected
        };
        Kind kind = Kind::kPointerMove;
        Vec2 position;
        std::int64_t finger = 0;
        TouchPhase phase = TouchPhase::kBegan;
        Key key = Key::kCount;
        std::string text;
        PadButton pad = PadButton::kCount;
        PadAxis axis = PadAxis::kCount;
        float value = 0.0f;
    };

private:
    static int Index(Key k) { return static_cast<int>(k); }
    static int PadIndex(PadButton b) { return static_cast<int>(b); }
    void PressKey(Key k);
    void StickToKeys();
    bool IsStale(std::int64_t finger) const;
    void DropQueued();

    std::vector<Event> queue_;
    bool pointerDown_ = false;
    bool pointerUp_ = false;
    bool pointerHeld_ = false;
    Vec2 pointerPosition_;
    std::vector<Touch> touches_;
    bool keyDown_[static_cast<int>(Key::kCount)] = {};
    bool keyboardDown_[static_cast<int>(Key::kCount)] = {};
    bool keyHeld_[static_cast<int>(Key::kCount)] = {};
    std::string typed_;
    Vec2 screenSize_{1280, 720};
    bool padDown_[static_cast<int>(PadButton::kCount)] = {};
    bool padHeld_[static_cast<int>(PadButton::kCount)] = {};
    float axis_[static_cast<int>(PadAxis::kCount)] = {};
    int stick_[static_cast<int>(PadAxis::kCount)] = {};  // -1, 0, 1 once past the press threshold
    int pads_ = 0;
    bool dropQueued_ = false;
    bool pointerStale_ = false;               // the pointer went down before the scene change
    std::vector<std::int64_t> staleFingers_;  // fingers that touched before the scene change
};

}  // namespace engine
