// Swipe recognition from pointer, touches and keys.

#include "run/mobile_input.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using game::MobileInput;

// Drives one MobileInput component with injected pointer, touch and key events and checks which
// swipe flags it raises. A test injects an event, steps a frame and then reads the flags, because
// the component answers in the step that follows. Flags() folds the four flags into a string, so
// an expected "R" also proves the other three are down.
class MobileInputTest : public ::testing::Test {
protected:
    // The builder stores the component's address in `input`, so a test may call Flags() only after
    // this load.
    void SetUp() override {
        t.LoadScene("s", [this](engine::Engine& e) {
            input = &e.world().Create("input").Add<MobileInput>();
        });
        t.Step();
    }
    engine::Input& in() { return t.engine().input(); }
    std::string Flags() const {
        std::string f;
        if (input->SwipeLeft()) f += "L";
        if (input->SwipeRight()) f += "R";
        if (input->SwipeUp()) f += "U";
        if (input->SwipeDown()) f += "D";
        return f;
    }
    // Presses at `start`, then moves by `travel` with the button held; returns the flags of the
    // frame of the move.
    std::string Drag(Vec2 start, Vec2 travel) {
        // The press gets a frame of its own so that the start point is recorded before the travel.
        // The button stays down on return, so a caller can go on dragging or must release it.
        in().InjectPointerDown(start);
        t.Step();
        in().InjectPointerMove(start + travel);
        t.Step();
        return Flags();
    }
    testing_support::TestEngine t;
    MobileInput* input = nullptr;
};

TEST_F(MobileInputTest, PointerTravelTable) {
    struct Case {
        Vec2 travel;
        const char* flags;
    };
    // A swipe needs a straight-line travel above 75: 75.0 gives nothing, 75.5 counts. The length
    // decides, not one axis: (-60,-60) is about 84.9 long and passes, (50,-50) is about 70.7 and
    // fails. Equal axes count as vertical, and positive y is up.
    const Case cases[] = {
        {{75.0f, 0.0f}, ""},   {{75.5f, 0.0f}, "R"},  {{-75.5f, 0.0f}, "L"},
        {{0.0f, 75.5f}, "U"},  {{0.0f, -76.0f}, "D"}, {{-60.0f, -60.0f}, "D"},
        {{60.0f, 60.0f}, "U"}, {{50.0f, -50.0f}, ""}, {{-80.0f, 30.0f}, "L"},
        {{30.0f, 80.0f}, "U"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Drag({400, 300}, c.travel), c.flags) << c.travel.x << "," << c.travel.y;
        // Ends this row's gesture, so the next Drag begins with a new press.
        in().InjectPointerUp({400, 300});
        t.Step();
        EXPECT_EQ(Flags(), "") << "releasing never raises a flag";
    }
}

TEST_F(MobileInputTest, GestureStartingAtTheOriginIsNeverRecognised) {
    // startTouch is back at zero once a gesture has ended, as the touch test below checks, so a
    // press at exactly (0,0) cannot be told from no press.
    EXPECT_EQ(Drag({0, 0}, {200, 0}), "");
}

TEST_F(MobileInputTest, HeldSidewaysDragRepeatsEveryFrame) {
    EXPECT_EQ(Drag({400, 300}, {200, 0}), "R");
    for (int i = 0; i < 4; ++i) {
        t.Step();
        EXPECT_EQ(Flags(), "R") << "frame " << i;
    }
    // The start point stays at the press, so the travel is still 200 and the flag comes up again.
    EXPECT_EQ(input->startTouch, (Vec2{400, 300}));
}

TEST_F(MobileInputTest, VerticalSwipeClosesTheGestureUntilANewPress) {
    EXPECT_EQ(Drag({400, 300}, {0, 100}), "U");
    // This point lies 200 below the press, well past the threshold, so silence here shows that the
    // gesture is closed.
    in().InjectPointerMove({400, 100});  // swipe down without lifting
    t.Step();
    EXPECT_EQ(Flags(), "");
    t.Step();
    EXPECT_EQ(Flags(), "");
}

TEST_F(MobileInputTest, DragThatTurnsVerticalEndsWithOneVerticalFlag) {
    EXPECT_EQ(Drag({400, 300}, {100, 0}), "R");
    // From the press at (400,300) this is a travel of (20,120), now mostly vertical.
    in().InjectPointerMove({420, 420});
    t.Step();
    EXPECT_EQ(Flags(), "U");
    t.Step();
    EXPECT_EQ(Flags(), "");
}

TEST_F(MobileInputTest, TouchStartsAtThePointerAndTravelsWithTheFinger) {
    // The window drives the pointer from the first finger; the touch list carries the finger.
    in().InjectPointerMove({200, 200});
    // The pointer stays at (200,200) while the finger moves to (100,210), a travel of (-100,10),
    // hence "L".
    in().InjectTouch(1, TouchPhase::kBegan, {200, 200});
    t.Step();
    in().InjectTouch(1, TouchPhase::kMoved, {100, 210});
    t.Step();
    EXPECT_EQ(Flags(), "L");
    in().InjectTouch(1, TouchPhase::kEnded, {100, 210});
    t.Step();
    EXPECT_EQ(Flags(), "");
    EXPECT_EQ(input->startTouch, (Vec2{}));
}

TEST_F(MobileInputTest, KeysRaiseTheSameOneFrameFlags) {
    using engine::Key;
    const std::pair<Key, const char*> keys[] = {
        {Key::kLeft, "L"}, {Key::kA, "L"}, {Key::kRight, "R"}, {Key::kD, "R"},
        {Key::kUp, "U"},   {Key::kW, "U"}, {Key::kDown, "D"},  {Key::kS, "D"}};
    for (const auto& [key, flag] : keys) {
        in().InjectKeyDown(key);
        t.Step();
        EXPECT_EQ(Flags(), flag);
        t.Step();  // held, not repeated
        EXPECT_EQ(Flags(), "");
        // Releasing and stepping lets the next key start with nothing held.
        in().InjectKeyUp(key);
        t.Step();
    }
}

TEST_F(MobileInputTest, NothingHeldNothingRaised) {
    t.Step(5);
    EXPECT_EQ(Flags(), "");
    EXPECT_EQ(MobileInput::Instance(t.engine()), input);
}

}  // namespace
