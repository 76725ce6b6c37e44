// The window's bridge from SDL events to the game's input: positions in drawable pixels with the
// origin bottom-left, one pointer from the mouse or the first finger, touches with phases, keys
// without repeats, typed text, closing and resizing.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/window.h"

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

// Each test gets its own real but hidden SDL window and an Input. A test pushes made-up events
// onto SDL's global queue with the static helpers, calls Frame to carry them through the window
// into input_, then checks what input_ reports. Nothing reaches input_ until Frame runs, so events
// pushed between two calls count as one frame.
class WindowInputTest : public ::testing::Test {
protected:
    // With these sizes the finger fractions used below land on whole pixels: 0.25 of 320 is 80,
    // and 0.25 of 240 is 60.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        engine::WindowSettings ws;
        ws.width = kWidth;
        ws.height = kHeight;
        ws.hidden = true;
        std::string error;
        window_ = engine::Window::Open(ws, error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // null window_.
        ASSERT_TRUE(window_) << error;
        window_->PumpEvents(input_);  // whatever the system sent on opening
        // Ends the opening frame, so presses or text that came with it do not count in a test's
        // first Frame.
        input_.BeginFrame();
    }

    // Delivers the pushed events as one frame of input.
    void Frame() {
        // Pumping comes before BeginFrame so that the checks after Frame see the events just
        // pushed as this frame's presses, releases and text.
        window_->PumpEvents(input_);
        input_.BeginFrame();
    }

    // Takes x and y as SDL does, in window units from the top-left. A which of SDL_TOUCH_MOUSEID
    // marks an event that SDL would derive from a touch.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type may be filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        // SDL copies the event into its queue, so a local variable is enough here and in the other
        // helpers.
        SDL_PushEvent(&e);
    }

    // x and y are fractions of the window from 0 to 1, measured from the top-left, not pixels.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    static void KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        // Only the scancode is set and the keycode stays zero, so the mapping under test has to go
        // by the key's place on the keyboard.
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<engine::Window> window_;
    Input input_;
};

TEST_F(WindowInputTest, TheMouseButtonIsThePointerInPixelsFromTheBottomLeft) {
    // The positions expected below count one drawable pixel per window unit, so this must hold
    // first.
    EXPECT_EQ(window_->DrawableSize(), (Vec2{kWidth, kHeight}));
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Frame();
    EXPECT_TRUE(input_.PointerWentDown());
    EXPECT_TRUE(input_.PointerHeld());
    // A mouse position means the middle of its pixel, hence the half: y 20 from the top becomes
    // 240 - 20.5 = 219.5 from the bottom.
    EXPECT_EQ(input_.PointerPosition(), (Vec2{10.5f, kHeight - 20.5f}));

    Mouse(SDL_MOUSEMOTION, 100, 200);
    Frame();
    EXPECT_FALSE(input_.PointerWentDown());
    EXPECT_TRUE(input_.PointerHeld());
    EXPECT_EQ(input_.PointerPosition(), (Vec2{100.5f, kHeight - 200.5f}));

    Mouse(SDL_MOUSEBUTTONUP, 100, 200);
    Frame();
    EXPECT_TRUE(input_.PointerWentUp());
    EXPECT_FALSE(input_.PointerHeld());
}

TEST_F(WindowInputTest, TheFirstFingerIsATouchAndThePointerAndMadeUpMouseEventsAreIgnored) {
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    // What SDL would add for the same tap, were its touch-to-mouse events on.
    Mouse(SDL_MOUSEBUTTONDOWN, 80, 120, SDL_TOUCH_MOUSEID);
    Frame();
    ASSERT_EQ(input_.Touches().size(), 1u);
    EXPECT_EQ(input_.Touches()[0].fingerId, 7);
    EXPECT_EQ(input_.Touches()[0].phase, TouchPhase::kBegan);
    // 0.25 * 320 = 80 across. Half the height is 120 from either edge, so this point alone would
    // not show a missing flip; the second finger's does.
    EXPECT_EQ(input_.Touches()[0].position, (Vec2{80, 120}));
    EXPECT_TRUE(input_.PointerWentDown());
    EXPECT_EQ(input_.PointerPosition(), (Vec2{80, 120}));

    // A second finger is a touch only.
    Finger(SDL_FINGERDOWN, 8, 0.75f, 0.25f);
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(input_.Touches().size(), 2u);
    EXPECT_EQ(input_.Touches()[0].phase, TouchPhase::kMoved);
    // 0.75 * 320 = 240 across, and 0.25 * 240 = 60 from the top is 180 from the bottom.
    EXPECT_EQ(input_.Touches()[1].position, (Vec2{240, 180}));
    EXPECT_FALSE(input_.PointerWentDown());
    EXPECT_EQ(input_.PointerPosition(), (Vec2{160, 120}));

    Finger(SDL_FINGERUP, 8, 0.75f, 0.25f);
    Mouse(SDL_MOUSEBUTTONUP, 160, 120, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_FALSE(input_.PointerWentUp()) << "the pointer finger is still down";
    EXPECT_TRUE(input_.PointerHeld());

    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(input_.PointerWentUp());
    EXPECT_FALSE(input_.PointerHeld());
    // Finger 8, lifted one frame earlier, has already left the list. An ended touch is reported
    // for one frame, and the empty Frame below drops finger 7 the same way.
    ASSERT_EQ(input_.Touches().size(), 1u);
    EXPECT_EQ(input_.Touches()[0].phase, TouchPhase::kEnded);
    Frame();
    EXPECT_TRUE(input_.Touches().empty());
}

TEST_F(WindowInputTest, KeysArriveOncePerPressAndTextArrivesAsTyped) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    // Return and the keypad's Enter share one Key. Each case ends with a release, so the second of
    // them still counts as a new press.
    const Case cases[] = {{SDL_SCANCODE_LEFT, Key::kLeft},
                          {SDL_SCANCODE_RIGHT, Key::kRight},
                          {SDL_SCANCODE_UP, Key::kUp},
                          {SDL_SCANCODE_DOWN, Key::kDown},
                          {SDL_SCANCODE_A, Key::kA},
                          {SDL_SCANCODE_D, Key::kD},
                          {SDL_SCANCODE_W, Key::kW},
                          {SDL_SCANCODE_S, Key::kS},
                          {SDL_SCANCODE_SPACE, Key::kSpace},
                          {SDL_SCANCODE_RETURN, Key::kEnter},
                          {SDL_SCANCODE_KP_ENTER, Key::kEnter},
                          {SDL_SCANCODE_ESCAPE, Key::kEscape},
                          {SDL_SCANCODE_BACKSPACE, Key::kBackspace},
                          {SDL_SCANCODE_TAB, Key::kTab},
                          {SDL_SCANCODE_DELETE, Key::kDelete},
                          {SDL_SCANCODE_HOME, Key::kHome},
                          {SDL_SCANCODE_END, Key::kEnd}};
    for (const Case& c : cases) {
        KeyEvent(SDL_KEYDOWN, c.code);
        Frame();
        EXPECT_TRUE(input_.KeyWentDown(c.key)) << SDL_GetScancodeName(c.code);
        KeyEvent(SDL_KEYDOWN, c.code, /*repeat=*/true);
        Frame();
        EXPECT_FALSE(input_.KeyWentDown(c.key)) << "a held key's repeats are not new presses";
        EXPECT_TRUE(input_.KeyHeld(c.key));
        KeyEvent(SDL_KEYUP, c.code);
        Frame();
        EXPECT_FALSE(input_.KeyHeld(c.key));
    }

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text is UTF-8, where the first letter takes two bytes, so a bridge that handled single
    // bytes as characters would fail here.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Ž1a");
    SDL_PushEvent(&text);
    Frame();
    EXPECT_EQ(input_.TypedText(), "Ž1a");
}

TEST_F(WindowInputTest, ResizingTellsTheInputTheNewSizeAndClosingAsksToQuit) {
    // A deliberately wrong size, so the equality below can only come from handling the event.
    input_.SetScreenSize({1, 1});
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The event's own size fields stay zero, so the new size has to be asked of the window.
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_EQ(input_.ScreenSize(), window_->DrawableSize());
    EXPECT_FALSE(window_->CloseRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(window_->CloseRequested());
}

// No Frame runs between the calls, so the state must be right as soon as SetFullscreen returns.
TEST_F(WindowInputTest, FullScreenCanBeSwitchedOnAndOff) {
    EXPECT_FALSE(window_->IsFullscreen());
    window_->SetFullscreen(true);
    EXPECT_TRUE(window_->IsFullscreen());
    window_->SetFullscreen(false);
    EXPECT_FALSE(window_->IsFullscreen());
}

}  // namespace

namespace {

// A controller made up by SDL (a virtual device) is as good as a real one plugged in.
TEST_F(WindowInputTest, AControllerCanBePluggedInAndOutWhileTheGameRunsAndArrivesAsKeys) {
    // The test's window is hidden and so never has the focus; SDL drops controller events then.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Returns a device index, or a negative number on failure. The pad counts only once Frame has
    // pumped the event that announces it.
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Frame();
    ASSERT_EQ(input_.ConnectedPads(), 1) << "plugged in while running";
    // The calls that set virtual buttons and axes need an open joystick, so the test holds its own
    // handle beside whatever the window opens.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    Frame();
    EXPECT_TRUE(input_.PadButtonWentDown(engine::PadButton::kA));
    EXPECT_TRUE(input_.KeyWentDown(Key::kEnter)) << "A presses what has the focus";
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    // Start is left pressed to the end, so the check after unplugging shows that a lost pad's held
    // buttons are let go.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    Frame();
    EXPECT_FALSE(input_.PadButtonHeld(engine::PadButton::kA));
    EXPECT_TRUE(input_.KeyWentDown(Key::kEscape)) << "Start pauses";
    // The axis runs from -32768 to 32767, so -32000 is about -0.98, beyond the -0.9 checked below.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32000);
    Frame();
    EXPECT_TRUE(input_.KeyWentDown(Key::kLeft)) << "the stick steers";
    EXPECT_LT(input_.PadAxisValue(engine::PadAxis::kLeftX), -0.9f);

    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Frame();
    EXPECT_EQ(input_.ConnectedPads(), 0) << "pulled out";
    EXPECT_FALSE(input_.PadButtonHeld(engine::PadButton::kStart));

    // And in again.
    const int again = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(again, 0);
    Frame();
    EXPECT_EQ(input_.ConnectedPads(), 1);
    SDL_JoystickDetachVirtual(again);
    Frame();
    EXPECT_EQ(input_.ConnectedPads(), 0);
}

}  // namespace
