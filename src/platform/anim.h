// Animation controllers: small state machines, defined in code, driven by named triggers and bool
// parameters. A state tweens channels of its object (or of named children): anchored position,
// local position, local scale, alpha (through the object's CanvasGroup) and switches objects on or
// off at its start or end; it may also run a custom callback every frame (procedural poses).
//
// Triggers stay set until a transition uses them or they are reset, so a trigger fired while no
// transition can take it waits for one. Every fired trigger is logged on the controller (and in the
// AnimationSystem), so tests can read what the game asked for.
//
// Controllers advance once per frame at the end of the frame (FrameHook::kFrameEnd), after every
// behaviour's frame step and the timed routines, on game time or, when `unscaledTime` is set, on
// real time (pause menus animate while the time scale is 0). A controller keeps running while its
// own object is switched off by one of its states, so a later trigger can switch it back on; when
// anything else deactivates the object, it stops until the object is active again. Re-activation
// keeps the state it was in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core.h"
#include "platform/math.h"
#include "platform/walk_list.h"

namespace engine {

class Engine;
class Animator;

enum class Ease {
    kLinear,
    kInQuad,
    kOutQuad,
    kInOutQuad,
    kInCubic,
    kOutCubic,
    kInOutCubic,
    kOutBack,  // overshoots a little, then settles
    kPunch,    // 0 -> 1 -> 0: quickly out to `to`, then eases back to `from`
    kSine,     // 0 -> 1 -> 0 smoothly: one pulse per duration (loop it for a heartbeat)
    kStep      // jumps to the end value when the duration is over
};
float Evaluate(Ease ease, float t);

enum class AnimChannel {
    kAnchoredPosition,  // RectTransform::anchoredPosition (x, y)
    kLocalPosition,     // transform.localPosition
    kLocalScale,        // transform.localScale
    kAlpha              // CanvasGroup::alpha (x), the group is added when missing
};

// One channel of one object moving from a value to another over a time.
struct Tween {
    AnimChannel channel = AnimChannel::kAnchoredPosition;
    std::string path;          // child path from the controller's object ("a/b"); empty: itself
    std::optional<Vec3> from;  // empty: the value the channel has when the state begins
    Vec3 to;
    float delay = 0.0f;
    float duration = 0.3f;
    Ease ease = Ease::kOutCubic;

    static Tween AnchoredPosition(Vec2 to, float duration, Ease ease = Ease::kOutCubic);
    static Tween LocalPosition(Vec3 to, float duration, Ease ease = Ease::kOutCubic);
    static Tween LocalScale(Vec3 to, float duration, Ease ease = Ease::kOutCubic);
    static Tween Alpha(float to, float duration, Ease ease = Ease::kLinear);
    Tween& From(Vec3 value) {
        from = value;
        return *this;
    }
    Tween& From(Vec2 value) {
        from = Vec3{value.x, value.y, 0.0f};
        return *this;
    }
    Tween& From(float value) {
        from = Vec3{value, value, value};
        return *this;
    }
    Tween& Delay(float seconds) {
        delay = seconds;
        return *this;
    }
    Tween& On(std::string childPath) {
        path = std::move(childPath);
        return *this;
    }
};

// Switches an object on or off when a state begins or when it has played to its end.
struct ActivitySwitch {
    std::string path;  // empty: the controller's own object
    bool active = true;
    bool atEnd = false;
};

// What a state's custom callback sees each frame.
struct AnimatorFrame {
    Animator& animator;
    SceneObject& object;
    float time;            // seconds in the state
    float normalizedTime;  // time / length (keeps growing past 1; 0 for a state without length)
    float dt;              // seconds advanced this frame
};

struct AnimatorState {
    std::string name;
    std::vector<Tween> tweens;
    std::vector<ActivitySwitch> activity;
    // Seconds the state takes to play to its end; below zero: the end of its last tween.
    float length = -1.0f;
    bool loop = false;  // the tweens start over at every length (a looping state never ends)
    std::function<void(Animator&)> onEnter;
    std::function<void(const AnimatorFrame&)> onFrame;

    AnimatorState& Add(Tween tween) {
        tweens.push_back(std::move(tween));
        return *this;
    }
    AnimatorState& SetActive(bool active, bool atEnd = false, std::string path = {}) {
        activity.push_back({std::move(path), active, atEnd});
        return *this;
    }
    float Length() const;
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
};

struct AnimatorTransition {
    std::vector<std::string> from;  // empty: from any state
    std::string to;
    std::string trigger;  // empty: no trigger needed
    std::vector<AnimatorCondition> conditions;
    bool atStateEnd = false;  // only once the present state has played to its end
    bool canReenter = false;  // from any state: may restart the state it leads to

    AnimatorTransition& When(std::string parameter, bool value = true) {
        conditions.push_back({std::move(parameter), value});
        return *this;
    }
};

// A controller's states and transitions; shared between every controller of one kind.
// Transitions are tried in the order they were added; the first that applies is taken (at most
// one per frame, plus at most one end-of-state transition).
struct AnimatorDefinition {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string initialState;  // empty: the first state
    // The initial state starts at its end (its end values applied at once), so a panel that
    // starts hidden does not slide out when the scene opens. Looping states always start at 0.
    bool settleInitialState = true;
    // Parameters beyond those the transitions name (a trigger or bool no transition uses but the
    // game fires anyway, e.g. for a custom callback to read).
    std::vector<std::string> extraParameters;

    AnimatorState& AddState(std::string stateName);
    AnimatorTransition& AddTransition(std::string to, std::string trigger,
                                      std::vector<std::string> from = {});
    const AnimatorState* FindState(std::string_view stateName) const;
    int StateIndex(std::string_view stateName) const;
    bool HasParameter(std::string_view parameter) const;
};

class Animator : public BehaviourOf<Animator> {
public:
    std::shared_ptr<const AnimatorDefinition> definition;
    bool unscaledTime = false;
    float speed = 1.0f;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorDefinition> d) : definition(std::move(d)) {}

    // Parameters. A name the definition does not know is still recorded, with one warning.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // The present state ("" before the controller has started).
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    float StateTime() const { return stateTime_; }
    bool StateFinished() const;
    // Enters a state now; with `settle`, at its end.
    void Play(std::string_view state, bool settle = false);

    // Observation: every trigger fired, in order, with counts.
    // The most recent kFiredKept triggers fired, oldest first (the counts below cover them all);
    // empty unless the engine keeps trigger logs (EngineConfig::logFiredTriggers).
    static constexpr size_t kFiredKept = 64;
    const std::vector<std::string>& FiredTriggers() const { return fired_; }
    int TriggerCount(std::string_view name) const;
    void ClearFiredTriggers() {
        fired_.clear();
        counts_.clear();
    }

    // Advances by `dt` seconds (the AnimationSystem does this every frame).
    void Advance(float dt);
    bool IsRunning() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;
    struct Running {
        Vec3 from;
        bool done = false;
        bool captured = false;
    };
    void EnsureStarted();
    // The state is over and its end applied, no tween still writes, nothing runs every frame and
    // every transition waits for a trigger, none of which is set: a frame changes nothing else
    // than the state's clock.
    bool AtRest() const;
    void Register();
    void Enter(int stateIndex, bool settle);
    void ApplyTweens(bool settleAll);
    void ApplyActivity(bool atEnd);
    bool TryTransitions(bool stateEnded);
    bool Conditions(const AnimatorTransition& t) const;
    SceneObject* Target(const std::string& path) const;
    void WarnUnknown(std::string_view name);

    int state_ = -1;
    float stateTime_ = 0.0f;
    bool endApplied_ = false;
    bool parked_ = false;  // its own state switched its object off
    bool registered_ = false;
    // Which animator registered: a copy of a registered template carries the template's flags
    // and has to register itself.
    const Animator* registeredAs_ = nullptr;
    std::uint64_t registration_ = 0;  // order of registration with the animation system
    std::vector<Running> running_;
    std::map<std::string, bool, std::less<>> triggers_;
    int setTriggers_ = 0;  // how many of triggers_ are set
    std::map<std::string, bool, std::less<>> bools_;
    std::vector<std::string> fired_;
    std::map<std::string, int, std::less<>> counts_;
    std::vector<std::string> warned_;
};

// Advances every animation controller once per frame (FrameHook::kFrameEnd).
class AnimationSystem {
public:
    struct FiredTrigger {
        std::string object;
        std::string trigger;
    };

    // Installs the module once and returns it (again on later calls).
    static AnimationSystem& Install(Engine& engine);
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}

    // Reduced motion: tweens of position and scale jump to where they end, and those that go out
    // and come back (pulses, punches) stay put; fades still fade.
    bool reducedMotion = false;

    void Register(Animator& animator);
    // An animator that may run (live, or parked by its own state) is stepped; one switched off
    // otherwise, or destroyed, is left out until it comes back, so that pooled copies waiting
    // switched off cost the frame nothing.
    void Wake(Animator& animator);
    void Sleep(Animator& animator);
    void Step();
    // Every trigger fired on any controller, in order (tests of whole scenes).
    // The most recent kFiredKept triggers of the whole scene, oldest first. Long runs fire many:
    // older ones are dropped so the log cannot grow without end.
    static constexpr size_t kFiredKept = 4096;
    const std::vector<FiredTrigger>& FiredTriggers() const { return fired_; }
    int TriggerCount(std::string_view object, std::string_view trigger) const;
    void ClearFiredTriggers() { fired_.clear(); }
    void RecordTrigger(const SceneObject& object, std::string_view trigger);

private:
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
    // Those that may run, in registration order.
    static std::uint64_t RegistrationOrder(const Animator* a) { return a->registration_; }
    WalkList<Animator, &AnimationSystem::RegistrationOrder> awake_;
    bool destroyed_ = false;  // an animator went: animators_ holds an empty reference
    std::uint64_t nextRegistration_ = 1;
    std::vector<FiredTrigger> fired_;
};

// ---- stock controllers ------------------------------------------------------------------------

// Whether a panel answers to "Show"/"Hide" (the run manager's and the menu's panels) or to
// "show"/"hide" (the in-run UI controller's panels).
enum class TriggerCase { kCapitalised, kLowerCase };

// States "hidden" and "shown"; "Show" slides the panel's anchored position to shownPosition,
// "Hide" to hiddenPosition. Both triggers are taken from any state.
struct PanelSlideOptions {
    Vec2 shownPosition{0.0f, 0.0f};
    Vec2 hiddenPosition{0.0f, -1000.0f};
    float duration = 0.35f;
    TriggerCase triggers = TriggerCase::kCapitalised;
    bool startShown = false;
    bool fade = false;                  // also fade alpha 0 <-> 1
    bool deactivateWhenHidden = false;  // switched off once hidden, on as showing begins
};
std::shared_ptr<const AnimatorDefinition> MakePanelSlide(const PanelSlideOptions& options = {});

// States "hidden" and "shown" that fade alpha; the object is switched on when showing begins and,
// optionally, off once hidden.
struct FadeOptions {
    float duration = 0.25f;
    TriggerCase triggers = TriggerCase::kCapitalised;
    bool startShown = false;
    bool deactivateWhenHidden = true;
};
std::shared_ptr<const AnimatorDefinition> MakeFade(const FadeOptions& options = {});

// States "idle" and "pop": the trigger punches the scale up and back (restarts on every trigger).
struct PopOptions {
    std::string trigger = "Collect";
    float scale = 1.35f;
    float duration = 0.3f;
};
std::shared_ptr<const AnimatorDefinition> MakePop(const PopOptions& options = {});

// A looping state "pulse" that breathes the scale; with `whileBool` set, only while that bool
// parameter is true (state "idle" otherwise).
struct PulseOptions {
    float scale = 1.08f;
    float period = 1.0f;
    std::string whileBool;
};
std::shared_ptr<const AnimatorDefinition> MakePulse(const PulseOptions& options = {});

}  // namespace engine
