#include "platform/anim.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/world_loop.h"

namespace engine {

// ---- easing -----------------------------------------------------------------------------------

float Evaluate(Ease ease, float t) {
    // Only the input is limited to 0..1; the result can pass 1, as kOutBack does.
    t = Clamp01(t);
    switch (ease) {
        case Ease::kLinear:
            return t;
        case Ease::kInQuad:
            return t * t;
        case Ease::kOutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::kInOutQuad:
            // Both halves meet at 0.5. At t = 0.75 the second gives 1 - 0.5 * 0.5 / 2 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::kInCubic:
            return t * t * t;
        case Ease::kOutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::kInOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::kOutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            // Starts at 1 - c3 + c1 = 0 and ends at 1 but overshoots on the way: at t = 0.5 it is
            // already about 1.09.
            return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
        }
        case Ease::kPunch: {
            // sin(pi t) e^(-2t), scaled so its peak (near t = 0.32) is 1; 0 at both ends.
            constexpr float kPeak = 0.445187f;
            return std::sin(kPi * t) * std::exp(-2.0f * t) / kPeak;
        }
        case Ease::kSine:
            // Goes from 0 up to 1 at the middle and back to 0, so a looping tween repeats without
            // a jump.
            return 0.5f - 0.5f * std::cos(2.0f * kPi * t);
        // Holds the start value for the whole duration and jumps to the target at the end.
        case Ease::kStep:
            return t >= 1.0f ? 1.0f : 0.0f;
    }
    return t;
}

// ---- definitions ------------------------------------------------------------------------------

namespace {
Tween MakeTween(AnimChannel channel, Vec3 to, float duration, Ease ease) {
    Tween t;
    t.channel = channel;
    t.to = to;
    t.duration = duration;
    t.ease = ease;
    return t;
}
}  // namespace

Tween Tween::AnchoredPosition(Vec2 to, float duration, Ease ease) {
    return MakeTween(AnimChannel::kAnchoredPosition, {to.x, to.y, 0.0f}, duration, ease);
}

Tween Tween::LocalPosition(Vec3 to, float duration, Ease ease) {
    return MakeTween(AnimChannel::kLocalPosition, to, duration, ease);
}

Tween Tween::LocalScale(Vec3 to, float duration, Ease ease) {
    return MakeTween(AnimChannel::kLocalScale, to, duration, ease);
}

Tween Tween::Alpha(float to, float duration, Ease ease) {
    // The one number fills all three components so that alpha shares the Vec3 interpolation;
    // writing it back reads only x.
    return MakeTween(AnimChannel::kAlpha, {to, to, to}, duration, ease);
}

float AnimatorState::Length() const {
    // A length of zero or more is taken as given. A negative one means the state lasts until its
    // last tween ends: delay 0.2 with duration 0.5 gives 0.7 and outlasts an undelayed tween of
    // 0.6.
    if (length >= 0.0f) return length;
    float end = 0.0f;
    for (const Tween& t : tweens) end = std::max(end, t.delay + std::max(0.0f, t.duration));
    return end;
}

AnimatorState& AnimatorDefinition::AddState(std::string stateName) {
    AnimatorState s;
    s.name = std::move(stateName);
    states.push_back(std::move(s));
    // The reference points into the list, so finish a state before adding the next one, which may
    // move it. The stock controllers below keep to this order.
    return states.back();
}

// An empty trigger means that conditions or the state's end alone decide, and an empty from list
// means that the transition may start in any state.
AnimatorTransition& AnimatorDefinition::AddTransition(std::string to, std::string trigger,
                                                      std::vector<std::string> from) {
    AnimatorTransition t;
    t.to = std::move(to);
    t.trigger = std::move(trigger);
    t.from = std::move(from);
    transitions.push_back(std::move(t));
    return transitions.back();
}

const AnimatorState* AnimatorDefinition::FindState(std::string_view stateName) const {
    const int i = StateIndex(stateName);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

int AnimatorDefinition::StateIndex(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Parameters are not declared separately: a name counts as known when a transition or condition
// uses it, or when it is listed as an extra.
bool AnimatorDefinition::HasParameter(std::string_view parameter) const {
    for (const AnimatorTransition& t : transitions) {
        if (t.trigger == parameter) return true;
        for (const AnimatorCondition& c : t.conditions)
            if (c.parameter == parameter) return true;
    }
    return std::find(extraParameters.begin(), extraParameters.end(), parameter) !=
           extraParameters.end();
}

// ---- Animator ---------------------------------------------------------------------------------

namespace {
const std::string kNoState;
}

void Animator::Register() {
    if (registered_) return;
    // With no animation system installed yet the animator stays unregistered, and the next
    // trigger, bool or Play tries again.
    if (AnimationSystem* system = engine().module<AnimationSystem>()) {
        system->Register(*this);
        registered_ = true;
        // The address is kept beside the flag because a copied animator carries the flag with it;
        // comparing the address with its own tells OnCreate that it is a copy.
        registeredAs_ = this;
    }
}

void Animator::OnCreate() {
    registered_ = registeredAs_ == this;  // a copy of a template has to register itself
    // Everything firing and playing will need, made now, so that play allocates nothing. The list
    // of fired triggers is kept only for those who read it (2 KB an animator, and a level has
    // well over a thousand).
    if (engine().config().logFiredTriggers) fired_.reserve(kFiredKept);
    if (definition) {
        // Only one state plays at a time, so room for the largest state's tweens is enough.
        size_t tweens = 0;
        for (const AnimatorState& state : definition->states)
            tweens = std::max(tweens, state.tweens.size());
        running_.reserve(tweens);
        for (const AnimatorTransition& t : definition->transitions) {
            if (!t.trigger.empty()) {
                triggers_.emplace(t.trigger, false);
                counts_.emplace(t.trigger, 0);
            }
            for (const AnimatorCondition& c : t.conditions) bools_.emplace(c.parameter, false);
        }
    }
    Register();
    EnsureStarted();
}

void Animator::OnEnable() {
    // The object is on again, whoever switched it on, so it no longer needs the exception for
    // parked animators.
    parked_ = false;
    if (AnimationSystem* system = registered_ ? engine().module<AnimationSystem>() : nullptr)
        system->Wake(*this);
}

void Animator::OnDisable() {
    // Parked by its own state it keeps running, to switch itself on again.
    if (parked_) return;
    if (AnimationSystem* system = registered_ ? engine().module<AnimationSystem>() : nullptr)
        system->Sleep(*this);
}

void Animator::OnDestroy() {
    if (AnimationSystem* system = registered_ ? engine().module<AnimationSystem>() : nullptr)
        system->Sleep(*this);
}

void Animator::WarnUnknown(std::string_view name) {
    // Without a definition there is nothing to check the name against. A name is logged once per
    // animator, however often it is used.
    if (!definition || definition->HasParameter(name)) return;
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    engine().log().Warning("Animation controller on '" + owner().name + "' has no parameter '" +
                           std::string(name) + "'");
}

// The trigger stays set until a transition uses it or it is reset, so one fired in a state that
// has no use for it can still act later.
void Animator::SetTrigger(std::string_view name) {
    Register();
    WarnUnknown(name);
    if (auto it = triggers_.find(name); it != triggers_.end()) {
        // Counts triggers that are set, not firings: firing twice before a transition uses it must
        // add one, because ResetTrigger takes off one.
        if (!it->second) ++setTriggers_;
        it->second = true;
    } else {
        triggers_.emplace(std::string(name), true);
        ++setTriggers_;
    }
    if (engine().config().logFiredTriggers) {
        if (fired_.capacity() < kFiredKept) fired_.reserve(kFiredKept);
        // Dropping the older half at once avoids shifting the whole list on each firing once it is
        // full.
        if (fired_.size() >= kFiredKept)
            fired_.erase(fired_.begin(), fired_.begin() + kFiredKept / 2);
        fired_.emplace_back(name);
    }
    // This total includes repeated firings and is not lowered when the trigger is used or reset.
    if (auto it = counts_.find(name); it != counts_.end())
        ++it->second;
    else
        counts_.emplace(std::string(name), 1);
    if (AnimationSystem* system = engine().module<AnimationSystem>())
        system->RecordTrigger(owner(), name);
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end() && it->second) {
        it->second = false;
        --setTriggers_;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    Register();
    WarnUnknown(name);
    if (auto it = bools_.find(name); it != bools_.end())
        it->second = value;
    else
        bools_.emplace(std::string(name), value);
}

// A bool that was never set reads as false, so a condition asking for false passes from the start.
bool Animator::GetBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

int Animator::TriggerCount(std::string_view name) const {
    const auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

const std::string& Animator::CurrentStateName() const {
    // The method returns a reference, so the empty name has to be an object that outlives the
    // call.
    if (!definition || state_ < 0 || state_ >= static_cast<int>(definition->states.size()))
        return kNoState;
    return definition->states[static_cast<size_t>(state_)].name;
}

bool Animator::StateFinished() const {
    if (!definition || state_ < 0) return false;
    const AnimatorState& s = definition->states[static_cast<size_t>(state_)];
    // A looping state never counts as finished, so transitions that wait for the state's end do
    // not leave it.
    return !s.loop && stateTime_ >= s.Length();
}

bool Animator::IsRunning() const {
    if (!definition || IsDestroyed() || !enabled()) return false;
    if (owner().ActiveInHierarchy()) return true;
    const SceneObject* parent = owner().Parent();
    // A parked animator's own object is off, so its parent is asked instead: it keeps running to
    // hear its next trigger, but stops when the parent is off too.
    return parked_ && !owner().IsDestroyed() && (!parent || parent->ActiveInHierarchy());
}

SceneObject* Animator::Target(const std::string& path) const {
    // An empty path means the animator's own object. A path that finds no child gives null, and
    // the callers skip that tween or switch.
    return path.empty() ? &owner() : owner().FindChild(path);
}

namespace {

bool ReadChannel(SceneObject& o, AnimChannel channel, Vec3& out) {
    switch (channel) {
        case AnimChannel::kAnchoredPosition:
            if (const RectTransform* rt = o.Get<RectTransform>()) {
                out = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0.0f};
                return true;
            }
            // Without a RectTransform nothing is captured, and the tween is then skipped for the
            // whole state.
            return false;
        case AnimChannel::kLocalPosition:
            out = o.transform.localPosition;
            return true;
        case AnimChannel::kLocalScale:
            out = o.transform.localScale;
            return true;
        case AnimChannel::kAlpha: {
            const CanvasGroup* g = o.Get<CanvasGroup>();
            // An object without a CanvasGroup counts as fully opaque; the group is added only when
            // an alpha is first written.
            const float a = g ? g->alpha : 1.0f;
            out = {a, a, a};
            return true;
        }
    }
    return false;
}

void WriteChannel(SceneObject& o, AnimChannel channel, Vec3 v) {
    switch (channel) {
        case AnimChannel::kAnchoredPosition:
            if (RectTransform* rt = o.Get<RectTransform>()) rt->anchoredPosition = {v.x, v.y};
            break;
        case AnimChannel::kLocalPosition:
            o.transform.localPosition = v;
            break;
        case AnimChannel::kLocalScale:
            o.transform.localScale = v;
            break;
        case AnimChannel::kAlpha: {
            CanvasGroup* g = o.Get<CanvasGroup>();
            if (!g) g = &o.Add<CanvasGroup>();
            // An easing that overshoots could otherwise push alpha past 1.
            g->alpha = Clamp01(v.x);
            break;
        }
    }
}

}  // namespace

void Animator::EnsureStarted() {
    // Does nothing once a state has been entered, which lets Advance call it on each step.
    if (state_ >= 0 || !definition || definition->states.empty()) return;
    int initial =
        definition->initialState.empty() ? 0 : definition->StateIndex(definition->initialState);
    if (initial < 0) {
        engine().log().Warning("Animation controller '" + definition->name + "' has no state '" +
                               definition->initialState + "'");
        initial = 0;
    }
    const bool loop = definition->states[static_cast<size_t>(initial)].loop;
    // Settling jumps to the end of the state, and a looping state has no end to jump to.
    Enter(initial, definition->settleInitialState && !loop);
}

void Animator::Play(std::string_view stateName, bool settle) {
    if (!definition) return;
    Register();
    const int i = definition->StateIndex(stateName);
    if (i < 0) {
        engine().log().Warning("Animation controller on '" + owner().name + "' has no state '" +
                               std::string(stateName) + "'");
        return;
    }
    // Naming the state that is already playing restarts it.
    Enter(i, settle);
}

void Animator::Enter(int stateIndex, bool settle) {
    // Keep the definition alive while its callbacks run, even if one of them swaps it.
    const std::shared_ptr<const AnimatorDefinition> def = definition;
    state_ = stateIndex;
    stateTime_ = 0.0f;
    endApplied_ = false;
    const AnimatorState& s = def->states[static_cast<size_t>(stateIndex)];
    running_.assign(s.tweens.size(), Running{});
    for (size_t i = 0; i < s.tweens.size(); ++i) {
        const Tween& t = s.tweens[i];
        SceneObject* target = Target(t.path);
        if (!target) continue;
        Vec3 value;
        // A tween without its own start value begins at the object's present one: a panel caught
        // at x = 300 on its way out slides back from 300, not from its hidden position.
        if (t.from) {
            running_[i].from = *t.from;
            running_[i].captured = true;
        } else if (ReadChannel(*target, t.channel, value)) {
            running_[i].from = value;
            running_[i].captured = true;
        }
    }
    // Objects switched on at the state's start are already on when the onEnter callback runs.
    ApplyActivity(false);
    if (s.onEnter) s.onEnter(*this);
    // The callback may have entered another state or swapped the definition; settling then would
    // finish the wrong state.
    if (settle && state_ == stateIndex && definition == def) {
        stateTime_ = s.Length();
        ApplyTweens(true);
        ApplyActivity(true);
        // Marks the end switches as done, so the next Advance does not apply them again.
        endApplied_ = true;
    }
}

void Animator::ApplyTweens(bool settleAll) {
    const AnimatorState& s = definition->states[static_cast<size_t>(state_)];
    const float length = s.Length();
    float time = stateTime_;
    if (s.loop && length > 0.0f) time = std::fmod(stateTime_, length);
    const AnimationSystem* system = engine().module<AnimationSystem>();
    const bool still = system && system->reducedMotion;
    for (size_t i = 0; i < s.tweens.size() && i < running_.size(); ++i) {
        Running& r = running_[i];
        if (!r.captured || (r.done && !s.loop)) continue;
        const Tween& t = s.tweens[i];
        SceneObject* target = Target(t.path);
        if (!target) continue;
        float progress;
        if (settleAll) {
            progress = 1.0f;
        } else if (time < t.delay) {
            if (!t.from) continue;
            progress = 0.0f;
        } else {
            progress = t.duration > 0.0f ? (time - t.delay) / t.duration : 1.0f;
        }
        progress = Clamp01(progress);
        float k = Evaluate(t.ease, progress);
        if (still && t.channel != AnimChannel::kAlpha)
            k = t.ease == Ease::kSine || t.ease == Ease::kPunch ? 0.0f : 1.0f;
        WriteChannel(*target, t.channel, r.from + (t.to - r.from) * k);
        // A finished tween lets go of its channel, so the game may move the object afterwards.
        if (progress >= 1.0f && !s.loop) r.done = true;
    }
}

void Animator::ApplyActivity(bool atEnd) {
    const AnimatorState& s = definition->states[static_cast<size_t>(state_)];
    for (const ActivitySwitch& a : s.activity) {
        if (a.atEnd != atEnd) continue;
        SceneObject* target = Target(a.path);
        if (!target) continue;
        // Set before the switch, because OnDisable reads it to decide whether the animator goes to
        // sleep. Parked too late, it would sleep and miss the trigger meant to show it again.
        if (target == &owner()) parked_ = !a.active;
        target->SetActive(a.active);
    }
}

bool Animator::Conditions(const AnimatorTransition& t) const {
    // All conditions have to hold, and an empty list passes.
    for (const AnimatorCondition& c : t.conditions)
        if (GetBool(c.parameter) != c.value) return false;
    return true;
}

bool Animator::TryTransitions(bool stateEnded) {
    const std::string& current = CurrentStateName();
    // The order of the list is the priority: the first transition that fits is taken, and at most
    // one per call.
    for (const AnimatorTransition& t : definition->transitions) {
        if (t.atStateEnd && !stateEnded) continue;
        if (t.from.empty()) {
            // A transition open to any state skips the state it leads to unless re-entry is
            // allowed. Its trigger is not used up then and stays set.
            if (t.to == current && !t.canReenter) continue;
        } else if (std::find(t.from.begin(), t.from.end(), current) == t.from.end()) {
            continue;
        }
        // Most controllers wait with no trigger set: then no trigger's name is looked up.
        if (!t.trigger.empty() && (setTriggers_ == 0 || !IsTriggerSet(t.trigger))) continue;
        if (!Conditions(t)) continue;
        const int target = definition->StateIndex(t.to);
        if (target < 0) {
            // Borrows the unknown-parameter warning, so a wrong target is logged once and not on
            // each attempt.
            WarnUnknown("state " + t.to);
            continue;
        }
        // Used up before entering, so that the same trigger fired again from the onEnter callback
        // is kept for the next attempt.
        if (!t.trigger.empty()) ResetTrigger(t.trigger);
        Enter(target, false);
        return true;
    }
    return false;
}

bool Animator::AtRest() const {
    if (setTriggers_ != 0 || !endApplied_) return false;
    const AnimatorState& s = definition->states[static_cast<size_t>(state_)];
    if (s.loop || s.onFrame) return false;
    for (const Running& r : running_)
        if (r.captured && !r.done) return false;
    // A transition without a trigger can become due through a bool or the state's end, so it has
    // to be tried on each step.
    for (const AnimatorTransition& t : definition->transitions)
        if (t.trigger.empty()) return false;
    return true;
}

void Animator::Advance(float dt) {
    if (!definition) return;
    EnsureStarted();
    if (state_ < 0) return;
    // Most controllers wait at the end of a state (a coin that has popped up): only the clock
    // moves until a trigger comes.
    if (AtRest()) {
        stateTime_ += dt * speed;
        return;
    }
    const std::shared_ptr<const AnimatorDefinition> def = definition;
    // Tried before the clock moves, so a state entered here already plays this frame's time.
    TryTransitions(StateFinished());
    dt *= speed;
    stateTime_ += dt;
    ApplyTweens(false);
    const AnimatorState& s = def->states[static_cast<size_t>(state_)];
    if (s.onFrame) {
        const float length = s.Length();
        // The third value is the state time as a fraction of the length. It goes past 1 in later
        // rounds of a loop and is 0 for a state without length.
        s.onFrame(AnimatorFrame{*this, owner(), stateTime_,
                                length > 0.0f ? stateTime_ / length : 0.0f, dt});
    }
    // The frame callback may have swapped the definition, and the end handling below would then
    // belong to another one.
    if (definition != def || state_ < 0) return;
    // Runs once per entry into a state. The end switches come first, then transitions waiting for
    // the end are tried in the same frame instead of one frame later.
    if (StateFinished() && !endApplied_) {
        endApplied_ = true;
        ApplyActivity(true);
        TryTransitions(true);
    }
}

// ---- AnimationSystem --------------------------------------------------------------------------

AnimationSystem& AnimationSystem::Install(Engine& engine) {
    // A repeated call returns the installed system and does not add a second frame hook, which
    // would step the animators twice.
    if (AnimationSystem* existing = engine.module<AnimationSystem>()) return *existing;
    AnimationSystem& system = engine.SetModule(std::make_unique<AnimationSystem>(engine));
    engine.AddHook(FrameHook::kFrameEnd, [&system] { system.Step(); });
    // Finds animators created before the system existed; those not created yet register in their
    // own OnCreate.
    for (Animator* a : engine.world().FindAllOfType<Animator>(true))
        if (a->IsCreated()) system.Register(*a);
    return system;
}

void AnimationSystem::Register(Animator& animator) {
    // Once each: an animator registers only while it is not registered (Animator::Register).
    animators_.emplace_back(animator);
    // Room for all of them awake at once, so that waking one during play allocates nothing.
    if (awake_.Capacity() < animators_.size()) awake_.Reserve(animators_.capacity());
    animator.registration_ = nextRegistration_++;
    // A parked animator is not live but still has to be stepped.
    if (animator.IsLive() || animator.parked_) Wake(animator);
}

void AnimationSystem::Wake(Animator& animator) {
    awake_.Insert(&animator);
}

void AnimationSystem::Sleep(Animator& animator) {
    // Only notes that there is something to clear. The list itself is swept at the start of the
    // next Step, not while the animators are being walked.
    if (animator.IsDestroyed()) destroyed_ = true;
    awake_.Remove(&animator);
}

void AnimationSystem::Step() {
    if (destroyed_) {
        destroyed_ = false;
        std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    }
    const Time& time = engine_.time();
    World& world = engine_.world();
    // A controller may wake, put to sleep or register another one while it advances.
    awake_.Walk([&](Animator* a) {
        if (!a->IsRunning()) return;
        const float dt = a->unscaledTime ? time.UnscaledFrameTime() : time.FrameTime();
        WorldLoop::Invoke(world, *a, [&] { a->Advance(dt); });
    });
}

void AnimationSystem::RecordTrigger(const SceneObject& object, std::string_view trigger) {
    if (!engine_.config().logFiredTriggers) return;
    if (fired_.size() >= kFiredKept) fired_.erase(fired_.begin(), fired_.begin() + kFiredKept / 2);
    fired_.push_back({object.name, std::string(trigger)});
}

// Counts what the log still holds, so it gives 0 while logging is off and may fall when the older
// half is dropped.
int AnimationSystem::TriggerCount(std::string_view object, std::string_view trigger) const {
    return static_cast<int>(std::count_if(fired_.begin(), fired_.end(), [&](const FiredTrigger& f) {
        return f.object == object && f.trigger == trigger;
    }));
}

// ---- stock controllers ------------------------------------------------------------------------

namespace {
std::string ShowName(TriggerCase c) {
    return c == TriggerCase::kLowerCase ? "show" : "Show";
}
std::string HideName(TriggerCase c) {
    return c == TriggerCase::kLowerCase ? "hide" : "Hide";
}
}  // namespace

std::shared_ptr<const AnimatorDefinition> MakePanelSlide(const PanelSlideOptions& o) {
    auto def = std::make_shared<AnimatorDefinition>();
    def->name = "panel slide";
    AnimatorState& hidden = def->AddState("hidden");
    hidden.Add(Tween::AnchoredPosition(o.hiddenPosition, o.duration, Ease::kInOutCubic));
    if (o.fade) hidden.Add(Tween::Alpha(0.0f, o.duration));
    // The panel goes off only after sliding out. When it switches off the animator's own object,
    // the animator is parked and can still answer the show trigger.
    if (o.deactivateWhenHidden) hidden.SetActive(false, true);
    AnimatorState& shown = def->AddState("shown");
    if (o.deactivateWhenHidden) shown.SetActive(true, false);
    shown.Add(Tween::AnchoredPosition(o.shownPosition, o.duration, Ease::kOutCubic));
    if (o.fade) shown.Add(Tween::Alpha(1.0f, o.duration));
    // Re-entry uses the trigger up even when the panel is already shown. Otherwise a second show
    // would stay set and reopen the panel right after the next hide.
    def->AddTransition("shown", ShowName(o.triggers)).canReenter = true;
    def->AddTransition("hidden", HideName(o.triggers)).canReenter = true;
    def->initialState = o.startShown ? "shown" : "hidden";
    return def;
}

std::shared_ptr<const AnimatorDefinition> MakeFade(const FadeOptions& o) {
    auto def = std::make_shared<AnimatorDefinition>();
    def->name = "fade";
    AnimatorState& hidden = def->AddState("hidden");
    hidden.Add(Tween::Alpha(0.0f, o.duration));
    if (o.deactivateWhenHidden) hidden.SetActive(false, true);
    AnimatorState& shown = def->AddState("shown");
    // Switches the object on before fading in, whether or not hiding switches it off.
    shown.SetActive(true, false);
    shown.Add(Tween::Alpha(1.0f, o.duration));
    def->AddTransition("shown", ShowName(o.triggers)).canReenter = true;
    def->AddTransition("hidden", HideName(o.triggers)).canReenter = true;
    def->initialState = o.startShown ? "shown" : "hidden";
    return def;
}

std::shared_ptr<const AnimatorDefinition> MakePop(const PopOptions& o) {
    auto def = std::make_shared<AnimatorDefinition>();
    def->name = "pop";
    def->AddState("idle");
    // With scale 1.2 the object peaks at 1.2 about a third of the way through and ends at 1. The
    // fixed start keeps a pop fired during another from building on a half-grown size.
    def->AddState("pop").Add(
        Tween::LocalScale(Vec3::One() * o.scale, o.duration, Ease::kPunch).From(Vec3::One()));
    def->AddTransition("pop", o.trigger).canReenter = true;
    def->AddTransition("idle", "", {"pop"}).atStateEnd = true;
    return def;
}

std::shared_ptr<const AnimatorDefinition> MakePulse(const PulseOptions& o) {
    auto def = std::make_shared<AnimatorDefinition>();
    def->name = "pulse";
    if (!o.whileBool.empty()) {
        // Takes the object from whatever size the pulse left it at back to normal, instead of
        // snapping.
        def->AddState("idle").Add(Tween::LocalScale(Vec3::One(), 0.15f));
    }
    // Without a controlling bool this is the only state, so it is also the initial one and pulses
    // from the start.
    AnimatorState& pulse = def->AddState("pulse");
    pulse.Add(Tween::LocalScale(Vec3::One() * o.scale, o.period, Ease::kSine).From(Vec3::One()));
    pulse.loop = true;
    pulse.length = o.period;
    if (!o.whileBool.empty()) {
        // The bool is checked in both directions without a trigger, so the pulse starts and stops
        // at the step after the value changes, even in the middle of a period.
        def->AddTransition("pulse", "", {"idle"}).When(o.whileBool, true);
        def->AddTransition("idle", "", {"pulse"}).When(o.whileBool, false);
    }
    return def;
}

}  // namespace engine
