// Animation controllers: triggers and bools drive states whose tweens arrive, activity switching,
// the fired-trigger log, unscaled time, the stock controllers.
#include "ui_fixture.h"

namespace ui_test {
namespace {

// These tests check the easing curves on their own, then run animators frame by frame and read
// back the state name, the rect or scale, and the log of fired triggers. The usual path is that
// MakePanel builds a box with an animator, a first Step lets the controller enter its initial
// state, SetTrigger or SetBool asks for a change, and a later Step takes it. Nothing moves between
// steps, so the expected values rest on counting frames of 0.02 s: 75 steps make the three pulse
// periods of 0.5 s. Scales and positions are compared exactly where a tween has to land on its end
// value.
TEST(Easing, EveryCurveStartsAndEndsWhereItShould) {
    for (const Ease e :
         {Ease::kLinear, Ease::kInQuad, Ease::kOutQuad, Ease::kInOutQuad, Ease::kInCubic,
          Ease::kOutCubic, Ease::kInOutCubic, Ease::kOutBack, Ease::kStep}) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-5f);
        // Input past the end is held at 1, so a frame that runs over the end of a tween cannot
        // carry it too far; an unclamped quadratic curve would give 4 here.
        EXPECT_NEAR(Evaluate(e, 2.0f), 1.0f, 1e-5f) << "clamped";
    }
    // Punch and sine go out and come back.
    for (const Ease e : {Ease::kPunch, Ease::kSine}) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-5f);
        // Ending at 0 means that a tween on either curve leaves its value where it began.
        EXPECT_NEAR(Evaluate(e, 1.0f), 0.0f, 1e-4f);
    }
    // The punch reaches full height after about a third of its length, the sine only at half.
    EXPECT_NEAR(Evaluate(Ease::kPunch, 0.3196f), 1.0f, 1e-3f);
    EXPECT_NEAR(Evaluate(Ease::kSine, 0.5f), 1.0f, 1e-5f);
    // The clamp is on the input alone: the result has to be free to pass 1 before it settles
    // there.
    EXPECT_GT(Evaluate(Ease::kOutBack, 0.8f), 1.0f) << "overshoots";
}

class AnimTest : public UiTest {
protected:
    // A panel of 400 x 300 on a canvas, with a controller of the given definition.
    Animator& MakePanel(std::shared_ptr<const AnimatorDefinition> def, bool activeAtStart = true) {
        Animator* animator = nullptr;
        // The pointer is filled inside the callback, so Build has to run it before it returns, or
        // the return below would dereference null.
        Build([&](Engine&) {
            SceneObject& panel = MakeBox(MakeCanvas(), "LevelPanel", {0, 0}, {400, 300});
            // The definition is moved out of the parameter, so this callback can only run once.
            animator = &panel.Add<Animator>(std::move(def));
            panel.SetActive(activeAtStart);
        });
        return *animator;
    }
    // Dereferences without a check, so it is meant for animators on interface objects such as
    // MakePanel's. The hero further down is a plain world object and is read through its
    // transform.
    RectTransform& RectOf(Animator& a) { return *a.owner().Get<RectTransform>(); }
};

TEST_F(AnimTest, APanelSlidesInOnShowAndOutOnHide) {
    PanelSlideOptions options;
    // Far enough down to leave the screen: the centred panel is 300 high, so 360 + 150 = 510 would
    // already do.
    options.hiddenPosition = {0, -800};
    options.duration = 0.5f;
    Animator& panel = MakePanel(MakePanelSlide(options));
    Step();
    EXPECT_EQ(panel.CurrentStateName(), "hidden");
    EXPECT_EQ(RectOf(panel).anchoredPosition, (Vec2{0, -800})) << "starts hidden without sliding";

    panel.SetTrigger("Show");
    // One step both takes the trigger and moves the tween on, which is why the position has
    // already left -800 below.
    Step();
    EXPECT_EQ(panel.CurrentStateName(), "shown");
    EXPECT_FALSE(panel.IsTriggerSet("Show")) << "taken by the transition";
    const float early = RectOf(panel).anchoredPosition.y;
    EXPECT_GT(early, -800.0f);
    EXPECT_LT(early, 0.0f);
    test().StepSeconds(0.25f);
    const float mid = RectOf(panel).anchoredPosition.y;
    EXPECT_GT(mid, early);
    // With the steps before it this makes 0.02 + 0.25 + 0.3 = 0.57 s, past the 0.5 s of the slide.
    // The comparison is exact, so the tween has to write its end value itself and not merely come
    // near it.
    test().StepSeconds(0.3f);
    EXPECT_EQ(RectOf(panel).anchoredPosition, (Vec2{0, 0})) << "the tween arrives";
    EXPECT_TRUE(panel.StateFinished());

    // The finished tween lets go: the game may move the panel, the controller leaves it there.
    RectOf(panel).anchoredPosition = {10, 10};
    // A tween that kept writing its end value after finishing would pull the panel back to {0, 0}
    // within these frames.
    Step(3);
    EXPECT_EQ(RectOf(panel).anchoredPosition, (Vec2{10, 10}));

    panel.SetTrigger("Hide");
    test().StepSeconds(0.6f);
    EXPECT_EQ(panel.CurrentStateName(), "hidden");
    // The slide out began at {10, 10}, where the test had left the panel, and still ends exactly
    // at the hidden position.
    EXPECT_EQ(RectOf(panel).anchoredPosition, (Vec2{0, -800}));
    EXPECT_EQ(panel.FiredTriggers(), (std::vector<std::string>{"Show", "Hide"}));
}

TEST_F(AnimTest, LowerCaseTriggersAreTheirOwnSet) {
    PanelSlideOptions options;
    // The option decides which names the definition declares, "show" or "Show". Names are compared
    // with their case, so an unknown one changes no state and only leaves a warning.
    options.triggers = TriggerCase::kLowerCase;
    Animator& panel = MakePanel(MakePanelSlide(options));
    panel.SetTrigger("Show");
    Step();
    EXPECT_EQ(panel.CurrentStateName(), "hidden");
    EXPECT_TRUE(
        test().captured().Contains("Animation controller on 'LevelPanel' has no parameter 'Show'"));
    panel.SetTrigger("show");
    Step();
    EXPECT_EQ(panel.CurrentStateName(), "shown");
}

TEST_F(AnimTest, ATriggerNoTransitionCanTakeWaitsUntilOneCan) {
    // "Open" only leads on from "closed"; fired while "opening", it waits.
    auto def = std::make_shared<AnimatorDefinition>();
    // With no initialState given, the first state added is where the controller starts.
    def->AddState("idle");
    def->AddState("opening").Add(Tween::LocalScale({2, 2, 2}, 0.2f, Ease::kLinear));
    def->AddState("closed");
    def->AddState("open");
    // The target comes first, then the trigger, then the states it may be taken from.
    def->AddTransition("opening", "Go", {"idle"});
    // No SetTrigger call leads here: the transition is taken once "opening" has played its 0.2 s.
    def->AddTransition("closed", "", {"opening"}).atStateEnd = true;
    def->AddTransition("open", "Open", {"closed"});
    Animator& a = MakePanel(def);
    // Both triggers are set before the first frame. Only "Go" fits "idle", so "Open" has to
    // outlast two state changes.
    a.SetTrigger("Go");
    a.SetTrigger("Open");
    Step();
    EXPECT_EQ(a.CurrentStateName(), "opening");
    EXPECT_TRUE(a.IsTriggerSet("Open"));
    test().StepSeconds(0.2f);
    // The end of the state and the waiting trigger are taken in different frames: "closed" is seen
    // here, and the next Step moves on to "open".
    EXPECT_EQ(a.CurrentStateName(), "closed");
    Step();
    EXPECT_EQ(a.CurrentStateName(), "open");
    EXPECT_FALSE(a.IsTriggerSet("Open"));
    // The scale stays after "opening" is left, since "closed" and "open" have no tweens that would
    // write over it.
    EXPECT_EQ(a.owner().transform.localScale, (Vec3{2, 2, 2}));

    // A reset trigger is dropped.
    a.SetTrigger("Go");
    a.ResetTrigger("Go");
    EXPECT_FALSE(a.IsTriggerSet("Go"));
    // Two firings: the one that led out of "idle" and the one just reset.
    EXPECT_EQ(a.TriggerCount("Go"), 2) << "the log keeps every firing";
    // The animation system keeps a log across controllers as well, asked by object name and
    // trigger.
    EXPECT_EQ(animation().TriggerCount("LevelPanel", "Open"), 1);
}

TEST_F(AnimTest, StatesSwitchObjectsOnAndOffAndAHiddenPanelCanComeBack) {
    FadeOptions options;
    options.duration = 0.2f;
    options.triggers = TriggerCase::kLowerCase;
    Animator& pause = MakePanel(MakeFade(options));
    Step();
    EXPECT_FALSE(pause.owner().ActiveSelf()) << "the hidden state switches the panel off";
    EXPECT_FLOAT_EQ(pause.owner().Get<CanvasGroup>()->alpha, 0.0f);
    EXPECT_TRUE(ui().BuildDrawList().items.empty());

    // The animator sits on the very panel it has switched off, so it has to go on hearing triggers
    // while its own object is inactive.
    pause.SetTrigger("show");
    Step();
    EXPECT_TRUE(pause.owner().ActiveSelf()) << "switched on as showing begins";
    test().StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(pause.owner().Get<CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(ui().BuildDrawList().items.size(), 1u);

    pause.SetTrigger("hide");
    Step();
    EXPECT_TRUE(pause.owner().ActiveSelf()) << "still on while it fades";
    // The step above and these 0.25 s cover the 0.2 s fade and the frame that ends the state.
    test().StepSeconds(0.25f);
    EXPECT_FALSE(pause.owner().ActiveSelf()) << "off at the end of the state";

    // Anything else switching the panel's parent off stops the controller altogether.
    pause.owner().Parent()->SetActive(false);
    // The trigger is set while the controller stands still. It is not lost: the first step after
    // the parent is back on takes it.
    pause.SetTrigger("show");
    Step();
    EXPECT_EQ(pause.CurrentStateName(), "hidden");
    pause.owner().Parent()->SetActive(true);
    Step();
    EXPECT_EQ(pause.CurrentStateName(), "shown");
}

TEST_F(AnimTest, AControllerOnUnscaledTimeAnimatesWhileTheGameIsPaused) {
    PanelSlideOptions options;
    options.duration = 0.4f;
    Animator& paused = MakePanel(MakePanelSlide(options));
    paused.unscaledTime = true;
    Animator* scaled = nullptr;
    {
        SceneObject& other = MakeBox(*paused.owner().Parent(), "Hud", {0, 0}, {10, 10});
        scaled = &other.Add<Animator>(MakePanelSlide(options));
    }
    Step();
    // Set only after a step, so both controllers have already entered "hidden" and differ in
    // nothing but their clock.
    engine().time().SetTimeScale(0.0f);
    paused.SetTrigger("Show");
    scaled->SetTrigger("Show");
    test().StepSeconds(0.5f);
    EXPECT_EQ(RectOf(paused).anchoredPosition, (Vec2{0, 0}));
    // Taking a transition needs no time to pass, so the state changes even at time scale 0; only
    // the tween stands still.
    EXPECT_EQ(scaled->CurrentStateName(), "shown");
    // The options set no hidden position here, so this is the default one.
    EXPECT_EQ(scaled->owner().Get<RectTransform>()->anchoredPosition, (Vec2{0, -1000}))
        << "game time stands still";
    engine().time().SetTimeScale(1.0f);
    // The slide plays its full 0.4 s now, as none of it was used up during the pause.
    test().StepSeconds(0.5f);
    EXPECT_EQ(scaled->owner().Get<RectTransform>()->anchoredPosition, (Vec2{0, 0}));
}

TEST_F(AnimTest, APopPunchesTheScaleAndComesBackEveryTime) {
    Animator& coin = MakePanel(MakePop({.trigger = "Collect", .scale = 1.5f, .duration = 0.3f}));
    Step();
    EXPECT_EQ(coin.CurrentStateName(), "idle");
    for (int round = 0; round < 2; ++round) {
        coin.SetTrigger("Collect");
        float peak = 1.0f;
        // 15 frames of 0.02 s are exactly the 0.3 s of the pop.
        for (int i = 0; i < 15; ++i) {
            Step();
            peak = std::max(peak, coin.owner().transform.localScale.x);
        }
        // Frames sample the curve and need not hit its top, so the lower bound stays below the
        // full 1.5.
        EXPECT_GT(peak, 1.4f);
        EXPECT_LE(peak, 1.5f + 1e-4f);
        // Leaves room for the end of the state to lead back to "idle".
        Step(2);
        EXPECT_EQ(coin.CurrentStateName(), "idle");
        // Checked in both rounds, as a pop that added to the current scale would drift from one
        // round to the next.
        EXPECT_EQ(coin.owner().transform.localScale, (Vec3{1, 1, 1}));
    }
    // Two coins in quick succession restart the pop.
    coin.SetTrigger("Collect");
    Step(5);
    coin.SetTrigger("Collect");
    Step();
    // Five steps had brought the state to about 0.1 s; only a restart brings the time back to a
    // frame or so.
    EXPECT_LT(coin.StateTime(), 0.05f);
    EXPECT_EQ(coin.TriggerCount("Collect"), 4);
}

TEST_F(AnimTest, BoolConditionsAndCustomCallbacksDriveAPose) {
    // A pose controller like the hero's: "run" while grounded, "air" otherwise, a trigger-only
    // "dead" from any state, and a custom callback that writes a procedural pose.
    auto def = std::make_shared<AnimatorDefinition>();
    // The "run" callback holds this vector by reference, so no frame may play "run" once the test
    // body is over.
    std::vector<float> phases;
    def->AddState("run").onFrame = [&](const AnimatorFrame& f) {
        phases.push_back(f.time);
        f.object.transform.localPosition.y = std::sin(f.time * 10.0f) * 0.1f;
    };
    def->AddState("air");
    AnimatorState& dead = def->AddState("dead");
    // The arguments switch the child "Shadow" off when the state ends; the hero itself stays on.
    dead.Add(Tween::LocalScale({1, 0.2f, 1}, 0.1f)).SetActive(false, true, "Shadow");
    def->AddTransition("air", "", {"run"}).When("Grounded", false);
    def->AddTransition("run", "", {"air"}).When("Grounded", true);
    // With no source states listed it can be taken from anywhere; here that is "air".
    def->AddTransition("dead", "Dead");
    // Named outright because "run" was added first and would otherwise be the start.
    def->initialState = "air";

    Animator* hero = nullptr;
    SceneObject* shadow = nullptr;
    Build([&](Engine&) {
        SceneObject& h = world().Create("Hero");
        shadow = &world().Create("Shadow", &h);
        hero = &h.Add<Animator>(def);
    });
    // A bool that was never set counts as false, so the hero stays in "air".
    Step();
    EXPECT_EQ(hero->CurrentStateName(), "air");
    hero->SetBool("Grounded", true);
    EXPECT_TRUE(hero->GetBool("Grounded"));
    Step(5);
    EXPECT_EQ(hero->CurrentStateName(), "run");
    // Five steps give five calls: the frame that takes the transition already runs the callback of
    // the new state.
    EXPECT_EQ(phases.size(), 5u);
    EXPECT_GT(phases.back(), phases.front());
    hero->SetBool("Grounded", false);
    Step();
    EXPECT_EQ(hero->CurrentStateName(), "air");
    hero->SetTrigger("Dead");
    test().StepSeconds(0.2f);
    EXPECT_EQ(hero->CurrentStateName(), "dead");
    EXPECT_NEAR(hero->owner().transform.localScale.y, 0.2f, 1e-5f);
    EXPECT_FALSE(shadow->ActiveSelf()) << "a child switched off at the end of the state";
    EXPECT_TRUE(hero->owner().ActiveSelf());
}

TEST_F(AnimTest, APulseLoopsWhileItsBoolIsSet) {
    Animator& badge = MakePanel(MakePulse({.scale = 1.2f, .period = 0.5f, .whileBool = "Pulse"}));
    Step(10);
    EXPECT_EQ(badge.CurrentStateName(), "idle");
    badge.SetBool("Pulse", true);
    // Start values outside the range of the pulse, so the first frame replaces both.
    float low = 10, high = 0;
    for (int i = 0; i < 75; ++i) {  // three periods
        Step();
        low = std::min(low, badge.owner().transform.localScale.x);
        high = std::max(high, badge.owner().transform.localScale.x);
    }
    EXPECT_EQ(badge.CurrentStateName(), "pulse");
    EXPECT_NEAR(low, 1.0f, 0.02f);
    EXPECT_NEAR(high, 1.2f, 0.02f);
    badge.SetBool("Pulse", false);
    // Less than one period of 0.5 s, yet the scale has to be back at exactly 1, wherever the pulse
    // was when the bool went off.
    test().StepSeconds(0.3f);
    EXPECT_EQ(badge.CurrentStateName(), "idle");
    EXPECT_EQ(badge.owner().transform.localScale, (Vec3{1, 1, 1}));
}

TEST_F(AnimTest, TriggersFiredBeforeTheControllerStartsAreKept) {
    // A panel that starts switched off in the scene still hears its trigger once switched on.
    Animator& panel = MakePanel(MakePanelSlide({}), false);
    panel.SetTrigger("Show");
    // A controller that has not started yet takes no transition, unlike one that switched its own
    // panel off; the trigger is merely kept.
    Step();
    EXPECT_TRUE(panel.IsTriggerSet("Show"));
    panel.owner().SetActive(true);
    Step();
    EXPECT_EQ(panel.CurrentStateName(), "shown");
    // The firing is logged when SetTrigger is called, before the controller runs, and taking it
    // later adds no second entry.
    EXPECT_EQ(animation().FiredTriggers().size(), 1u);
    EXPECT_EQ(animation().FiredTriggers()[0].object, "LevelPanel");
    EXPECT_EQ(animation().FiredTriggers()[0].trigger, "Show");
}

TEST_F(AnimTest, ACopiedTemplateAnimatesOnItsOwn) {
    Animator& original = MakePanel(MakePop({}));
    Step();
    SceneObject& copy = world().Instantiate(original.owner(), original.owner().Parent());
    Animator* second = copy.Get<Animator>();
    ASSERT_NE(second, nullptr);
    second->SetTrigger("Collect");
    // Current state and pending triggers belong to each animator, so the copy pops while the
    // original stays in "idle".
    Step(3);
    EXPECT_EQ(second->CurrentStateName(), "pop");
    EXPECT_EQ(original.CurrentStateName(), "idle");
    EXPECT_EQ(original.owner().transform.localScale, (Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace ui_test
