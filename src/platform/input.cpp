#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {
// Fields not set here keep the defaults of Event, so each Inject method fills in just what its
// kind uses.
Input::Event MakeEvent(Input::Event::Kind kind, Vec2 position = {}) {
    Input::Event e;
    e.kind = kind;
    e.position = position;
    return e;
}
}  // namespace

void Input::InjectPointerDown(Vec2 p) {
    queue_.push_back(MakeEvent(Event::Kind::kPointerDown, p));
}
void Input::InjectPointerMove(Vec2 p) {
    queue_.push_back(MakeEvent(Event::Kind::kPointerMove, p));
}
void Input::InjectPointerUp(Vec2 p) {
    queue_.push_back(MakeEvent(Event::Kind::kPointerUp, p));
}

void Input::InjectTouch(std::int64_t fingerId, TouchPhase phase, Vec2 position) {
    Event e = MakeEvent(Event::Kind::kTouch, position);
    e.finger = fingerId;
    e.phase = phase;
    queue_.push_back(e);
}

// The key must be a real one, not kCount, because BeginFrame uses it as an index into arrays of
// kCount elements.
void Input::InjectKeyDown(Key k) {
    Event e = MakeEvent(Event::Kind::kKeyDown);
    e.key = k;
    queue_.push_back(e);
}

void Input::InjectKeyUp(Key k) {
    Event e = MakeEvent(Event::Kind::kKeyUp);
    e.key = k;
    queue_.push_back(e);
}

void Input::InjectText(const std::string& utf8) {
    Event e = MakeEvent(Event::Kind::kText);
    e.text = utf8;
    queue_.push_back(e);
}

void Input::InjectPadButtonDown(PadButton b) {
    Event e = MakeEvent(Event::Kind::kPadDown);
    e.pad = b;
    queue_.push_back(e);
}

void Input::InjectPadButtonUp(PadButton b) {
    Event e = MakeEvent(Event::Kind::kPadUp);
    e.pad = b;
    queue_.push_back(e);
}

void Input::InjectPadAxis(PadAxis a, float value) {
    Event e = MakeEvent(Event::Kind::kPadAxis);
    e.axis = a;
    // Readers of PadAxisValue rely on the range -1 to 1, so a value such as 1.2 is stored as 1.
    e.value = std::clamp(value, -1.0f, 1.0f);
    queue_.push_back(e);
}

void Input::InjectPadConnected(bool connected) {
    Event e = MakeEvent(Event::Kind::kPadConnected);
    // The flag travels in the float field; BeginFrame reads anything above 0 as plugged in.
    e.value = connected ? 1.0f : 0.0f;
    queue_.push_back(e);
}

namespace {
// The key a controller button stands for; kCount for none.
Key KeyOfPad(PadButton b) {
    switch (b) {
        case PadButton::kDpadUp:
            return Key::kUp;
        case PadButton::kDpadDown:
            return Key::kDown;
        case PadButton::kDpadLeft:
            return Key::kLeft;
        case PadButton::kDpadRight:
            return Key::kRight;
        case PadButton::kA:
            return Key::kEnter;
        case PadButton::kB:
        case PadButton::kStart:
            return Key::kEscape;
        default:
            return Key::kCount;
    }
}
}  // namespace

// Raises only the one-frame down flag and leaves keyHeld_ alone, so a controller press never shows
// up in KeyHeld. If the keyboard already holds the key, no second press is reported.
void Input::PressKey(Key k) {
    if (!keyHeld_[Index(k)]) keyDown_[Index(k)] = true;
}

void Input::StickToKeys() {
    static constexpr Key kNegative[] = {Key::kLeft, Key::kUp};
    static constexpr Key kPositive[] = {Key::kRight, Key::kDown};
    static constexpr PadButton kNegativePad[] = {PadButton::kDpadLeft, PadButton::kDpadUp};
    static constexpr PadButton kPositivePad[] = {PadButton::kDpadRight, PadButton::kDpadDown};
    for (int a = 0; a < static_cast<int>(PadAxis::kCount); ++a) {
        const float v = axis_[a];
        int& dir = stick_[a];
        if (dir != 0 && std::fabs(v) < kStickRelease) dir = 0;
        if (dir == 0 && std::fabs(v) > kStickPress) {
            dir = v > 0.0f ? 1 : -1;
            PressKey(dir > 0 ? kPositive[a] : kNegative[a]);
            padDown_[PadIndex(dir > 0 ? kPositivePad[a] : kNegativePad[a])] = true;
        }
    }
}

void Input::BeginFrame() {
    pointerDown_ = pointerUp_ = false;
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyboardDown_), std::end(keyboardDown_), false);
    std::fill(std::begin(padDown_), std::end(padDown_), false);
    typed_.clear();

    // Touches that ended last frame are gone; the rest rest unless they move this frame.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
    });
    for (Touch& t : touches_) t.phase = TouchPhase::kStationary;

    if (dropQueued_) DropQueued();
    for (const Event& e : queue_) {
        if (e.kind == Event::Kind::kTouch && IsStale(e.finger)) {
            if (e.phase == TouchPhase::kEnded || e.phase == TouchPhase::kCanceled)
                std::erase(staleFingers_, e.finger);
            continue;
        }
        if (e.kind == Event::Kind::kPointerUp && pointerStale_) {
            pointerStale_ = false;
            pointerPosition_ = e.position;
            continue;
        }
        switch (e.kind) {
            case Event::Kind::kPointerDown:
                pointerStale_ = false;
                pointerDown_ = true;
                pointerHeld_ = true;
                pointerPosition_ = e.position;
                break;
            case Event::Kind::kPointerMove:
                pointerPosition_ = e.position;
                break;
            case Event::Kind::kPointerUp:
                pointerUp_ = true;
                pointerHeld_ = false;
                pointerPosition_ = e.position;
                break;
            case Event::Kind::kTouch: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId == e.finger; });
                if (it == touches_.end()) {
                    if (e.phase == TouchPhase::kEnded || e.phase == TouchPhase::kCanceled) break;
                    touches_.push_back({e.finger, e.position, TouchPhase::kBegan});
                    break;
                }
                it->position = e.position;
                // A touch that began this frame reports Began even if it also moved.
                if (it->phase != TouchPhase::kBegan || e.phase == TouchPhase::kEnded ||
                    e.phase == TouchPhase::kCanceled)
                    it->phase = e.phase;
                break;
            }
            case Event::Kind::kKeyDown:
                if (!keyHeld_[Index(e.key)])
                    keyDown_[Index(e.key)] = keyboardDown_[Index(e.key)] = true;
                keyHeld_[Index(e.key)] = true;
                break;
            case Event::Kind::kKeyUp:
                keyHeld_[Index(e.key)] = false;
                break;
            case Event::Kind::kText:
                typed_ += e.text;
                break;
            case Event::Kind::kPadDown:
                if (!padHeld_[PadIndex(e.pad)]) padDown_[PadIndex(e.pad)] = true;
                padHeld_[PadIndex(e.pad)] = true;
                if (const Key k = KeyOfPad(e.pad); k != Key::kCount) PressKey(k);
                break;
            case Event::Kind::kPadUp:
                padHeld_[PadIndex(e.pad)] = false;
                break;
            case Event::Kind::kPadAxis:
                axis_[static_cast<int>(e.axis)] = e.value;
                StickToKeys();
                break;
            case Event::Kind::kPadConnected:
                pads_ = std::max(0, pads_ + (e.value > 0.0f ? 1 : -1));
                if (pads_ == 0) {
                    // A controller pulled out mid-press lets go of everything it held.
                    std::fill(std::begin(padHeld_), std::end(padHeld_), false);
                    std::fill(std::begin(axis_), std::end(axis_), 0.0f);
                    std::fill(std::begin(stick_), std::end(stick_), 0);
                }
                break;
        }
    }
    queue_.clear();
}

bool Input::IsStale(std::int64_t finger) const {
    return std::find(staleFingers_.begin(), staleFingers_.end(), finger) != staleFingers_.end();
}

// Called by BeginFrame before it applies the queue. Touches and a pointer still down become stale,
// then the queue is compacted to the events that may still take effect.
void Input::DropQueued() {
    dropQueued_ = false;
    for (const Touch& t : touches_) staleFingers_.push_back(t.fingerId);
    touches_.clear();
    if (pointerHeld_) pointerStale_ = true;
    pointerHeld_ = false;
    // Kept events move up in place: the queue keeps its room, and play allocates nothing.
    size_t kept = 0;
    for (size_t i = 0; i < queue_.size(); ++i) {
        const Event e = queue_[i];
        // kept never passes i, so no unread event is overwritten. With move, key down, key up
        // queued, the move stays in slot 0, the key up goes to slot 1 and the last slot is cut off
        // below.
        auto keep = [&] { queue_[kept++] = e; };
        switch (e.kind) {
            case Event::Kind::kPointerMove:
                keep();
                break;
            // A press made during the change is dropped and its release marked to be swallowed; if
            // that release is queued as well, the next case lifts the mark again.
            case Event::Kind::kPointerDown:
                pointerStale_ = true;
                pointerPosition_ = e.position;
                break;
            case Event::Kind::kPointerUp:
                pointerStale_ = false;
                pointerPosition_ = e.position;
                break;
            case Event::Kind::kTouch:
                // A finger lifted during the change is forgotten; one still down is listed once,
                // so that its later moves are ignored.
                if (e.phase == TouchPhase::kEnded || e.phase == TouchPhase::kCanceled)
                    std::erase(staleFingers_, e.finger);
                else if (!IsStale(e.finger))
                    staleFingers_.push_back(e.finger);
                break;
            case Event::Kind::kKeyDown:  // a key held on keeps its down dropped
            case Event::Kind::kPadDown:
            case Event::Kind::kText:
                break;
            // Releases must get through, or the held flags would stay set in the new scene. Axis
            // values and the controller count have to stay current too.
            case Event::Kind::kKeyUp:
            case Event::Kind::kPadUp:
            case Event::Kind::kPadAxis:
            case Event::Kind::kPadConnected:
                keep();
                break;
        }
    }
    queue_.erase(queue_.begin() + static_cast<long>(kept), queue_.end());
}

}  // namespace engine

namespace engine {

namespace {

constexpr const char* kKeyNames[] = {
    "Left",  "Right",  "Up",        "Down", "A",   "D",      "W",    "S",   "Space",
    "Enter", "Escape", "Backspace", "Tab",  "F11", "Delete", "Home", "End", "Shift",
    "Ctrl",  "PageUp", "PageDown",  "B",    "C",   "E",      "F",    "G",   "H",
    "I",     "J",      "K",         "L",    "M",   "N",      "O",    "P",   "Q",
    "R",     "T",      "U",         "V",    "X",   "Y",      "Z"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::kCount));

constexpr const char* kPadNames[] = {"A",  "B",  "X",      "Y",        "Back",     "Start",
                                     "LB", "RB", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
static_assert(std::size(kPadNames) == static_cast<size_t>(PadButton::kCount));

}  // namespace

const char* KeyName(Key k) {
    const auto i = static_cast<size_t>(k);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "";
}

Key KeyNamed(const std::string& name) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::kCount;
}

const char* PadButtonName(PadButton b) {
    const auto i = static_cast<size_t>(b);
    return i < std::size(kPadNames) ? kPadNames[i] : "";
}

PadButton PadButtonNamed(const std::string& name) {
    for (size_t i = 0; i < std::size(kPadNames); ++i)
        if (name == kPadNames[i]) return static_cast<PadButton>(i);
    return PadButton::kCount;
}

}  // namespace engine
