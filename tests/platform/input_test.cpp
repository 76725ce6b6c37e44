// Game controllers in the input: each button stands for the key a keyboard player would press,
// the stick presses an arrow once it is pushed past the threshold and again only after it has
// come back, and a controller pulled out lets go of everything it held.

#include "platform/input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;

TEST(PadInputTest, ButtonsStandForTheKeysAKeyboardPlayerWouldPress) {
    struct Case {
        PadButton button;
        Key key;  // kCount: none
    };
    const Case cases[] = {
        {PadButton::kDpadUp, Key::kUp},     {PadButton::kDpadDown, Key::kDown},
        {PadButton::kDpadLeft, Key::kLeft}, {PadButton::kDpadRight, Key::kRight},
        {PadButton::kA, Key::kEnter},       {PadButton::kB, Key::kEscape},
        {PadButton::kStart, Key::kEscape},  {PadButton::kY, Key::kCount},
        {PadButton::kBack, Key::kCount},
    };
    for (const Case& c : cases) {
        Input input;
        input.InjectPadButtonDown(c.button);
        input.BeginFrame();
        EXPECT_TRUE(input.PadButtonWentDown(c.button));
        EXPECT_TRUE(input.PadButtonHeld(c.button));
        for (int k = 0; k < static_cast<int>(Key::kCount); ++k) {
            EXPECT_EQ(input.KeyWentDown(static_cast<Key>(k)), static_cast<Key>(k) == c.key)
                << "pad button " << static_cast<int>(c.button) << ", key " << k;
            EXPECT_FALSE(input.KeyWentDownOnKeyboard(static_cast<Key>(k)))
                << "a key raised by a controller is not the keyboard's";
        }
        input.BeginFrame();
        EXPECT_FALSE(input.PadButtonWentDown(c.button)) << "one press per press";
        EXPECT_TRUE(input.PadButtonHeld(c.button));
        input.InjectPadButtonUp(c.button);
        input.BeginFrame();
        EXPECT_FALSE(input.PadButtonHeld(c.button));
    }
}

TEST(PadInputTest, AKeyboardKeyIsTheKeyboardsOnce) {
    Input input;
    input.InjectKeyDown(Key::kUp);
    input.InjectPadButtonDown(PadButton::kDpadDown);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentDownOnKeyboard(Key::kUp));
    EXPECT_TRUE(input.KeyWentDown(Key::kDown));
    EXPECT_FALSE(input.KeyWentDownOnKeyboard(Key::kDown));
    input.BeginFrame();
    EXPECT_FALSE(input.KeyWentDownOnKeyboard(Key::kUp)) << "held is not pressed again";
}

TEST(PadInputTest, TheStickPressesOnceWhenPushedAndAgainOnlyAfterComingBack) {
    struct Step {
        PadAxis axis;
        float value;
        Key pressed;  // kCount: nothing pressed this frame
    };
    const Step steps[] = {
        {PadAxis::kLeftX, 0.45f, Key::kCount},  // not far enough
        {PadAxis::kLeftX, 0.6f, Key::kRight},   // pushed
        {PadAxis::kLeftX, 0.9f, Key::kCount},   // still pushed: no second press
        {PadAxis::kLeftX, 0.35f, Key::kCount},  // back a little, not let go
        {PadAxis::kLeftX, 0.8f, Key::kCount},  {PadAxis::kLeftX, 0.1f, Key::kCount},  // let go
        {PadAxis::kLeftX, -0.7f, Key::kLeft},  {PadAxis::kLeftX, 0.0f, Key::kCount},
        {PadAxis::kLeftY, -0.9f, Key::kUp},  // up is negative, as controllers report it
        {PadAxis::kLeftY, 0.0f, Key::kCount},  {PadAxis::kLeftY, 0.9f, Key::kDown},
        {PadAxis::kLeftY, 2.0f, Key::kCount},  // out of range is clamped
    };
    Input input;
    input.InjectPadConnected(true);
    for (const Step& s : steps) {
        input.InjectPadAxis(s.axis, s.value);
        input.BeginFrame();
        for (const Key k : {Key::kLeft, Key::kRight, Key::kUp, Key::kDown})
            EXPECT_EQ(input.KeyWentDown(k), k == s.pressed)
                << "axis " << static_cast<int>(s.axis) << " at " << s.value;
        // ... and counts as the d-pad pushed the same way.
        const PadButton twins[] = {PadButton::kDpadLeft, PadButton::kDpadRight, PadButton::kDpadUp,
                                   PadButton::kDpadDown};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(input.PadButtonWentDown(twins[i]),
                      static_cast<int>(s.pressed) == i)  // Key's arrows come in the same order
                << "axis " << static_cast<int>(s.axis) << " at " << s.value;
    }
    EXPECT_EQ(input.PadAxisValue(PadAxis::kLeftY), 1.0f);
}

TEST(PadInputTest, AControllerPulledOutLetsGoOfEverything) {
    Input input;
    input.InjectPadConnected(true);
    input.InjectPadConnected(true);
    input.InjectPadButtonDown(PadButton::kA);
    input.InjectPadAxis(PadAxis::kLeftX, 1.0f);
    input.BeginFrame();
    EXPECT_EQ(input.ConnectedPads(), 2);
    input.InjectPadConnected(false);
    input.BeginFrame();
    EXPECT_TRUE(input.PadButtonHeld(PadButton::kA)) << "the other controller may still hold it";
    input.InjectPadConnected(false);
    input.InjectPadConnected(false);  // more removals than controllers: stays at none
    input.BeginFrame();
    EXPECT_EQ(input.ConnectedPads(), 0);
    EXPECT_FALSE(input.PadButtonHeld(PadButton::kA));
    EXPECT_EQ(input.PadAxisValue(PadAxis::kLeftX), 0.0f);
    // Plugged in again with the stick pushed: the push counts as a new one.
    input.InjectPadConnected(true);
    input.InjectPadAxis(PadAxis::kLeftX, 1.0f);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentDown(Key::kRight));
}

}  // namespace
