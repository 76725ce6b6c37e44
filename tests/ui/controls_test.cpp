// Buttons, toggles, input fields and hit-testing, driven through engine::Input.
#include <algorithm>
#include <map>

#include "ui_fixture.h"

namespace ui_test {
namespace {

// These tests inject mouse, touch, text and key events, run frames and look at what the controls
// did. Injected input takes effect in the next Step, so what is injected between two steps counts
// as one frame. The fixture's Click and Tap play a whole press, while tests about the stages of a
// press inject down and up themselves. Buttons from MakeButton add to the shared presses_, and
// hit-testing and the draw list are asked directly for what lies on top. Positions are screen
// pixels with y growing upwards, and this point is the middle of a 1280 x 720 screen.
constexpr Vec2 kCentre{640, 360};

class ControlsTest : public UiTest {
protected:
    // A button of 200 x 80 in the middle of the screen that counts its presses.
    Button& MakeButton(SceneObject& parent, std::string name = "Button", Vec2 at = {0, 0}) {
        SceneObject& o = MakeBox(parent, std::move(name), at, {200, 80});
        Button& b = o.Add<Button>();
        // The action captures the fixture and is the first on the button, so it runs before any
        // action a test adds.
        b.AddPressAction([this] { ++presses_; });
        return b;
    }
    // Shared by all buttons of a test, so a test that builds several in turn has to set it back to
    // 0.
    int presses_ = 0;
};

TEST_F(ControlsTest, AClickOrATapRunsThePressActionsExactlyOnce) {
    Button* button = nullptr;
    int second = 0;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        button = &MakeButton(canvas);
        button->AddPressAction([&] { ++second; });
    });
    input().InjectPointerDown(kCentre);
    Step();
    EXPECT_EQ(presses_, 0) << "a press fires on release, not on touch-down";
    EXPECT_TRUE(button->IsHeld());
    // Holding is not pressing again: these frames must not fire anything.
    Step(3);  // held for a while
    input().InjectPointerUp(kCentre);
    Step();
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(button->IsHeld());
    Step(3);
    EXPECT_EQ(presses_, 1) << "nothing more fires in later frames";

    Tap(kCentre);
    EXPECT_EQ(presses_, 2);
    // Down and up within one frame with the mouse is a click too.
    input().InjectPointerDown(kCentre);
    // With no frame between the two, the press can only be seen if both events are kept; looking
    // at the final pointer state alone would miss it.
    input().InjectPointerUp(kCentre);
    Step();
    EXPECT_EQ(presses_, 3);
    // Counts presses, not actions: three, although two actions ran for each.
    EXPECT_EQ(button->PressCount(), 3);
}

TEST_F(ControlsTest, ReleasingOutsideTheButtonCancelsThePress) {
    Build([&](Engine&) { MakeButton(MakeCanvas()); });
    input().InjectPointerDown(kCentre);
    Step();
    // The button covers x 540 to 740 and y 320 to 400, so this point is well outside. The move and
    // the release arrive in one frame, and where the release happens decides.
    input().InjectPointerMove({100, 100});
    input().InjectPointerUp({100, 100});
    Step();
    EXPECT_EQ(presses_, 0);
    // A press that starts beside the button and ends on it is no click either.
    input().InjectPointerDown({100, 100});
    Step();
    // The release alone is not enough: the press must have gone down on the same button.
    input().InjectPointerUp(kCentre);
    Step();
    EXPECT_EQ(presses_, 0);
}

TEST_F(ControlsTest, TheHeldButtonLooksPressed) {
    Button* button = nullptr;
    Build([&](Engine&) { button = &MakeButton(MakeCanvas()); });
    // Kept by value, because the draw list is built again below. The button's box is its only
    // item.
    const Color normal = ui().BuildDrawList().items.at(0).color;
    input().InjectPointerDown(kCentre);
    Step();
    const Color held = ui().BuildDrawList().items.at(0).color;
    EXPECT_LT(held.r, normal.r);
    input().InjectPointerUp(kCentre);
    Step();
    EXPECT_EQ(ui().BuildDrawList().items.at(0).color, normal);
}

TEST_F(ControlsTest, ANonInteractableButtonIgnoresPressesAndLooksDisabled) {
    struct Case {
        const char* name;
        std::function<void(Button&)> disable;
    };
    const Case cases[] = {
        {"own flag", [](Button& b) { b.interactable = false; }},
        {"canvas group above",
         [](Button& b) { b.owner().Parent()->Add<CanvasGroup>().interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and outlives the scene of one case.
        presses_ = 0;
        Button* button = nullptr;
        Build([&](Engine&) {
            SceneObject& canvas = MakeCanvas();
            // A panel between canvas and button gives the second case a parent to carry the group.
            // Stretched over the canvas, it leaves the button in the middle.
            SceneObject& panel = CreateUiObject(world(), "Panel", canvas);
            panel.Get<RectTransform>()->Stretch();
            button = &MakeButton(panel);
        });
        c.disable(*button);
        Click(kCentre);
        Tap(kCentre);
        // A press from code is refused just like one from the pointer.
        button->Press();
        EXPECT_EQ(presses_, 0);
        EXPECT_EQ(button->PressCount(), 0);
        EXPECT_LT(ui().BuildDrawList().items.at(0).color.a, 1.0f);
        // Made interactable again, it works.
        button->interactable = true;
        // Only the second case added a group, so the lookup gives null in the first. Both flags
        // have to be true before the button reacts again.
        if (auto* g = button->owner().Parent()->Get<CanvasGroup>()) g->interactable = true;
        Click(kCentre);
        EXPECT_EQ(presses_, 1);
    }
}

TEST_F(ControlsTest, APressActionThatDestroysItsButtonIsSafe) {
    Button* button = nullptr;
    Build([&](Engine&) {
        button = &MakeButton(MakeCanvas());
        // Runs after the counting action from MakeButton, so the press is counted before the
        // button goes. From then on the pointer must not be used, and the checks below look only
        // at the counter and the hit test.
        button->AddPressAction([&] { world().Destroy(button->owner()); });
    });
    Click(kCentre);
    EXPECT_EQ(presses_, 1);
    Click(kCentre);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(ui().HitTest(kCentre), nullptr);
}

TEST_F(ControlsTest, HitTestingPicksTheTopMostTarget) {
    Graphic *back = nullptr, *front = nullptr, *label = nullptr, *overlay = nullptr;
    Graphic *hidden = nullptr, *see = nullptr;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas(0, "Low");
        back = MakeBox(canvas, "Back", {0, 0}, {400, 400}).Get<Image>();
        // Covers x 690 to 790, inside the back box, and wins there because it is the later
        // sibling.
        front = MakeBox(canvas, "Front", {100, 0}, {100, 100}).Get<Image>();
        // A label inside the front box: a target itself, the press goes to the box's button.
        SceneObject& text = CreateUiObject(world(), "Text", front->owner());
        text.Get<RectTransform>()->Stretch();
        label = &text.Add<Label>("Go", 20);
        // A later sibling that is inactive, and one that lets the rays through.
        hidden = MakeBox(canvas, "Hidden", {-100, 0}, {100, 100}).Get<Image>();
        hidden->owner().SetActive(false);
        see = MakeBox(canvas, "Glass", {0, 100}, {100, 100}).Get<Image>();
        see->raycastTarget = false;
        // A canvas sorted above, created first: it still covers the low canvas.
        SceneObject& top = MakeCanvas(5, "High");
        // Being first among the canvases would put it at the bottom, so only its sort order of 5
        // can bring it to the top.
        top.SetSiblingIndex(0);
        overlay = MakeBox(top, "Overlay", {-150, 150}, {60, 60}).Get<Image>();
    });
    EXPECT_EQ(ui().HitTest(kCentre), back);
    EXPECT_EQ(ui().HitTest(kCentre + Vec2{100, 0}), label);
    EXPECT_EQ(ui().HitTest(kCentre + Vec2{-100, 0}), back) << "inactive objects are not hit";
    EXPECT_EQ(ui().HitTest(kCentre + Vec2{0, 100}), back) << "not a raycast target";
    EXPECT_EQ(ui().HitTest(kCentre + Vec2{-150, 150}), overlay) << "higher sort order on top";
    // The back box starts at x 440 and y 160, so nothing lies in this corner.
    EXPECT_EQ(ui().HitTest({5, 5}), nullptr);

    label->raycastTarget = false;
    // The label fills the front box. Once it is no target, the same point falls through to the box
    // behind it.
    EXPECT_EQ(ui().HitTest(kCentre + Vec2{100, 0}), front);
    // A group that does not block rays lets the pointer through to what lies below.
    front->owner().Add<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(ui().HitTest(kCentre + Vec2{100, 0}), back);
    // The draw order matches: back, front, (label), glass, then the high canvas.
    const UiDrawList& list = ui().BuildDrawList();
    // Four boxes are active; the check leaves room for items from the label.
    ASSERT_GE(list.items.size(), 4u);
    // The 400 x 400 box around the centre: 640 - 200 = 440 and 360 - 200 = 160.
    EXPECT_EQ(list.items.front().rect, (Rect{440, 160, 400, 400}));
    // The overlay's centre is at 490, 510, and half of its 60 units goes off each side.
    EXPECT_EQ(list.items.back().rect, (Rect{460, 480, 60, 60}));
}

TEST_F(ControlsTest, APressOnALabelInsideAButtonPressesTheButton) {
    Build([&](Engine&) {
        Button& b = MakeButton(MakeCanvas());
        SceneObject& text = CreateUiObject(world(), "Text", b.owner());
        text.Get<RectTransform>()->Stretch();
        text.Add<Label>("Start", 24);
    });
    // The label lies on top and takes the hit; the press then goes up to the button on its parent.
    Click(kCentre);
    EXPECT_EQ(presses_, 1);
}

TEST_F(ControlsTest, AToggleFlipsShowsItsCheckmarkAndNotifies) {
    Toggle* toggle = nullptr;
    SceneObject* check = nullptr;
    std::vector<bool> changes;
    Build([&](Engine&) {
        SceneObject& box = MakeBox(MakeCanvas(), "Music", {0, 0}, {80, 80});
        check = &MakeBox(box, "Check", {0, 0}, {40, 40});
        // Keeps the checkmark out of hit-testing, so a click in the middle lands on the toggle's
        // own box.
        check->Get<Image>()->raycastTarget = false;
        toggle = &box.Add<Toggle>();
        toggle->checkmark = check;
        toggle->AddChangeAction([&](bool on) { changes.push_back(on); });
    });
    EXPECT_FALSE(toggle->IsOn());
    // Nobody switched the checkmark off here: the toggle brings it in line with its own state.
    EXPECT_FALSE(check->ActiveSelf());
    Click(kCentre);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->ActiveSelf());
    Tap(kCentre);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->ActiveSelf());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    toggle->SetIsOn(false);  // no change, no notification
    // Moves the checkmark but leaves the list of changes alone.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->ActiveSelf());
    toggle->SetIsOn(false);
    // The third entry comes from the last SetIsOn(false), the only one of the three calls that
    // both changes the state and notifies.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, false}));

    toggle->interactable = false;
    Click(kCentre);
    // Neither a click nor a press from code gets through, so the count stays at three.
    toggle->Press();
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(ControlsTest, AnInputFieldTakesTypedTextWhileFocused) {
    InputField* user = nullptr;
    InputField* pass = nullptr;
    std::vector<std::string> submitted;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        // Builds a field with two labels stretched over its box, neither a raycast target, so a
        // click reaches the box. The field returned belongs to its scene object.
        auto field = [&](const char* name, Vec2 at) {
            SceneObject& o = MakeBox(canvas, name, at, {300, 60});
            InputField& f = o.Add<InputField>();
            SceneObject& text = CreateUiObject(world(), "Text", o);
            text.Get<RectTransform>()->Stretch();
            f.textLabel = &text.Add<Label>("", 24);
            f.textLabel->raycastTarget = false;
            SceneObject& hint = CreateUiObject(world(), "Placeholder", o);
            hint.Get<RectTransform>()->Stretch();
            f.placeholder = &hint.Add<Label>("Enter...", 24);
            f.placeholder->raycastTarget = false;
            return &f;
        };
        user = field("Username", {0, 50});
        pass = field("Password", {0, -50});
        pass->password = true;
        pass->AddSubmitAction([&](const std::string& t) { submitted.push_back(t); });
    });
    // No field has the focus, so the text is dropped and not saved up for the next field that gets
    // it.
    input().InjectText("ignored");
    Step();
    EXPECT_EQ(user->text, "");

    // The fields cover y 380 to 440 and 280 to 340, so a click 50 units above or below the centre
    // hits just one.
    Click(kCentre + Vec2{0, 50});
    ASSERT_TRUE(user->IsFocused());
    EXPECT_TRUE(ui().WantsTextInput());
    input().InjectText("Ana");
    Step();
    // Two bytes in UTF-8: a backspace that took off a single byte would leave a broken character
    // behind.
    input().InjectText("č");
    Step();
    EXPECT_EQ(user->text, "Anač");
    input().InjectKeyDown(Key::kBackspace);
    Step();
    // Lets go of the key before more frames run, so it is not still held while the other field is
    // in use.
    input().InjectKeyUp(Key::kBackspace);
    EXPECT_EQ(user->text, "Ana") << "backspace removes a whole character";
    EXPECT_FALSE(user->placeholder->enabled());

    // Clicking the other field moves the focus.
    Click(kCentre + Vec2{0, -50});
    EXPECT_FALSE(user->IsFocused());
    EXPECT_TRUE(pass->IsFocused());
    // Focus alone does not hide the hint, only text does: this field has the focus but is still
    // empty.
    EXPECT_TRUE(pass->placeholder->enabled());
    input().InjectText("pw1ž");
    Step();
    EXPECT_EQ(pass->text, "pw1ž");
    // Four marks for four characters, although the text takes five bytes: the mask counts
    // characters.
    EXPECT_EQ(pass->DisplayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(pass->textLabel->text.find("pw"), std::string::npos) << "the password never shows";
    input().InjectKeyDown(Key::kEnter);
    Step();
    // The submit action gets the real text, not the mask, and Enter also ends the focus.
    EXPECT_EQ(submitted, (std::vector<std::string>{"pw1ž"}));
    EXPECT_FALSE(pass->IsFocused());
    EXPECT_FALSE(ui().WantsTextInput());

    // A press elsewhere ends the focus.
    Click(kCentre + Vec2{0, 50});
    EXPECT_TRUE(user->IsFocused());
    Click({10, 10});
    EXPECT_FALSE(user->IsFocused());
}

TEST_F(ControlsTest, AnInputFieldEditsAtAMovableCaretSelectsAllAndDeletesWords) {
    InputField* field = nullptr;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        SceneObject& o = MakeBox(canvas, "Field", {0, 0}, {400, 60});
        field = &o.Add<InputField>();
        SceneObject& text = CreateUiObject(world(), "Text", o);
        text.Get<RectTransform>()->Stretch();
        field->textLabel = &text.Add<Label>("", 24);
    });
    Click(kCentre);
    ASSERT_TRUE(field->IsFocused());
    auto press = [&](const std::vector<Key>& held, Key k) {
        for (Key h : held) input().InjectKeyDown(h);
        input().InjectKeyDown(k);
        Step();
        input().InjectKeyUp(k);
        for (Key h : held) input().InjectKeyUp(h);
        Step();
    };
    auto type = [&](const char* t) {
        input().InjectText(t);
        Step();
    };
    struct Case {
        const char* start;
        std::vector<std::pair<std::vector<Key>, Key>> keys;
        const char* typed;
        const char* expected;
        int caret;
    };
    const Case cases[] = {
        // The caret moves, and typing goes in where it stands.
        {"anaž", {{{}, Key::kLeft}, {{}, Key::kLeft}}, "X", "anXaž", 3},
        {"ana", {{{}, Key::kHome}}, "M", "Mana", 1},
        {"ana", {{{}, Key::kHome}, {{}, Key::kDelete}}, "", "na", 0},
        {"ana", {{{}, Key::kHome}, {{}, Key::kRight}, {{}, Key::kEnd}}, "!", "ana!", 4},
        // Ctrl+Backspace takes the word before the caret, Ctrl+Delete the one after it.
        {"my secret word", {{{Key::kCtrl}, Key::kBackspace}}, "", "my secret ", 10},
        {"my secret word",
         {{{Key::kCtrl}, Key::kLeft}, {{Key::kCtrl}, Key::kBackspace}},
         "",
         "my word",
         3},
        {"my secret", {{{}, Key::kHome}, {{Key::kCtrl}, Key::kDelete}}, "", " secret", 0},
        // Ctrl+A selects everything: typing or Backspace replaces it, an arrow lets it go.
        {"wrongpassword", {{{Key::kCtrl}, Key::kA}}, "x", "x", 1},
        {"wrongpassword", {{{Key::kCtrl}, Key::kA}, {{}, Key::kBackspace}}, "", "", 0},
        {"keep", {{{Key::kCtrl}, Key::kA}, {{}, Key::kLeft}}, "_", "_keep", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        field->Clear();
        type(c.start);
        for (const auto& [held, k] : c.keys) press(held, k);
        if (*c.typed) type(c.typed);
        EXPECT_EQ(field->text, c.expected);
        EXPECT_EQ(field->Caret(), c.caret);
        EXPECT_TRUE(field->IsFocused()) << "arrows edit the field, they do not leave it";
    }
    field->Clear();
    type("abc");
    press({Key::kCtrl}, Key::kA);
    EXPECT_TRUE(field->AllSelected());
    EXPECT_EQ(field->textLabel->text, "[abc]") << "a selection shows";
    EXPECT_EQ(field->text, "abc") << "Ctrl+A types no letter";
}

TEST_F(ControlsTest, TheMouseIsIgnoredWhileAFingerIsDown) {
    Build([&](Engine&) { MakeButton(MakeCanvas()); });
    // The window may report the same touch as a mouse click: it counts once.
    input().InjectTouch(1, TouchPhase::kBegan, kCentre);
    // Lies at the same spot as the touch; if the mouse counted as well, one press would come out
    // as two.
    input().InjectPointerDown(kCentre);
    Step();
    input().InjectTouch(1, TouchPhase::kEnded, kCentre);
    // Both releases fall into the same frame, so the mouse has to be ignored in the frame in which
    // the finger lifts, too.
    input().InjectPointerUp(kCentre);
    Step();
    EXPECT_EQ(presses_, 1);
}

// Arrow keys among several controls each way: the nearest straight ahead wins over a farther one
// and over a nearer one off to the side, nothing more than 45 degrees aside is taken when nothing
// is ahead, a locked control is passed over, and the ring shows only to keyboard users.
TEST_F(ControlsTest, ArrowKeysTakeTheNearestControlAheadAmongSeveral) {
    std::map<std::string, Button*> buttons;
    Build([&](Engine&) {
        SceneObject& canvas = MakeCanvas();
        const std::pair<const char*, Vec2> at[] = {
            {"Start", {0, 0}},          {"Ahead", {200, 0}},   {"FarAhead", {500, 0}},
            {"NearAside", {150, 120}},  {"Locked", {0, -150}}, {"Below", {0, -300}},
            {"Diagonal", {-100, -250}},
        };
        for (const auto& [name, centre] : at) {
            Button& b = MakeBox(canvas, name, centre, {100, 60}).Add<Button>();
            b.AddPressAction([this] { ++presses_; });
            buttons[name] = &b;
        }
        buttons["Locked"]->interactable = false;
    });
    Step();
    // A mouse user never sees the ring.
    Click(kCentre + Vec2{200, 0});
    EXPECT_EQ(presses_, 1);
    EXPECT_FALSE(ui().FocusRingShown());

    const auto press = [&](Key k) {
        input().InjectKeyDown(k);
        Step();
        input().InjectKeyUp(k);
        Step();
    };
    struct Case {
        const char* from;
        Key key;
        const char* to;
    };
    const Case cases[] = {
        {"Start", Key::kRight, "Ahead"},  // not the farther one, not the nearer one aside
        {"Start", Key::kDown, "Below"},   // over the locked one, not the diagonal one
        {"Start", Key::kLeft, "Start"},   // only the diagonal one lies that way: stay
        {"Start", Key::kUp, "Start"},     // the one up and aside is more aside than up
        {"Below", Key::kUp, "Start"},      {"Ahead", Key::kLeft, "Start"},
        {"FarAhead", Key::kLeft, "Ahead"},
    };
    for (const Case& c : cases) {
        ui().SetNavigationFocus(buttons[c.from]);
        press(c.key);
        ASSERT_NE(ui().NavigationFocus(), nullptr) << c.from;
        EXPECT_EQ(ui().NavigationFocus()->owner().name, c.to) << "from " << c.from;
        EXPECT_TRUE(ui().FocusRingShown());
    }
    const auto targets = ui().NavigationTargets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), buttons["Locked"]), 0);
    // The pointer hides the ring again.
    Click({5, 5});
    EXPECT_FALSE(ui().FocusRingShown());
}

}  // namespace
}  // namespace ui_test
