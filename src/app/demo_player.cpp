/*
 * Plays the game by injecting pointer events, a step at a time. OnFrame times FrameSteps, which
 * first finishes a tap or swipe under way, then waits out a cooldown, then taps whatever panel is
 * open, and lets Drive steer when no panel holds it back. Drive judges lanes through Look, which
 * casts rays, and asks for a move with Swipe; Flush plays that as press, move and release over
 * later frames. The pending input, the cooldown and a cache of named objects carry over between
 * frames.
 */
#include "app/demo_player.h"

#include <algorithm>
#include <chrono>

#include "challenge/answer_controller.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "run/player_motor.h"
#include "world/coins.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kSwipePixels = 140.0f;

bool IsObstacle(const engine::RayHit& hit) {
    return hit.collider && hit.collider->owner().CompareTag("Obstacle");
}

}  // namespace

// The order must match the Name values, because Find uses the same number for a name and for its
// list in found_.
const char* const DemoPlayer::kNames[kNameCount] = {
    "Again",          "DeathMenu", "ReviveButton", "CalcScoreButton", "Answers",
    "QuestionButton", "Pager",     "Next",         "TutorialPanel",   "Go",
    "TapToStart"};

void DemoPlayer::OnCreate() {
    // The player has to outlive a scene change, or the demo would end at the first load.
    world().KeepAcrossScenes(owner());
}

// Searching the whole world is costly, so the matches are kept until a scene loads or an object is
// made. Inactive ones are kept too and tested on each call, since a panel can open without a new
// object. An object renamed later is not noticed until the next rebuild.
engine::SceneObject* DemoPlayer::Find(Name name) {
    engine::World& w = world();
    const int load = engine().scenes().LoadCount();
    if (load != foundAtLoad_ || w.ObjectsMade() != foundAtObjectsMade_) {
        for (auto& list : found_) list.clear();
        w.ForEachObject([&](engine::SceneObject& o) {
            for (int i = 0; i < kNameCount; ++i)
                if (o.name == kNames[i]) found_[static_cast<size_t>(i)].emplace_back(o);
        });
        foundAtLoad_ = load;
        foundAtObjectsMade_ = w.ObjectsMade();
    }
    for (const auto& ref : found_[static_cast<size_t>(name)])
        if (ref && ref->ActiveInHierarchy()) return ref.get();
    return nullptr;
}

// Measures how far ahead the obstacles in a lane are, with 1e9 standing for none within range.
// With back above 0 the rays start behind the hero and the result is corrected, so an obstacle
// beside or behind gives a small or negative distance.
DemoPlayer::LaneView DemoPlayer::Look(int lane, float back) const {
    LaneView view;
    const GameManager* run = GameManager::Instance(engine());
    if (!run || !run->motor) return view;
    const PlayerMotor& motor = *run->motor;
    const Vec3 p = motor.transform().Position();
    const float range = std::max(kMinLookAhead, motor.speed * kLookAheadSeconds + 4.0f) + back;
    // Lanes 0, 1 and 2 lie at -1, 0 and 1 times the lane distance.
    const float x = (static_cast<float>(lane) - 1.0f) * PlayerMotor::LANE_DISTANCE;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(engine());
    const Vec3 forward{0, 0, 1};
    // The nearest obstacle along a ray at `height`; what is solid but harmless (a ramp, the
    // side of a pole) is looked through.
    auto obstacleAt = [&](float height) {
        Vec3 origin{x, p.y + height, p.z + 0.45f - back};
        float travelled = 0.0f;
        for (int i = 0; i < 6 && travelled < range; ++i) {
            engine::RayHit hit;
            if (!physics.RayCast(origin, forward, range - travelled, &hit)) return 1e9f;
            if (IsObstacle(hit)) return travelled + hit.distance - back;
            // Restarts just past the surface that was hit, or the next ray could meet it again.
            // Six tries bound the work.
            travelled += hit.distance + 0.05f;
            origin = origin + forward * (hit.distance + 0.05f);
        }
        return 1e9f;
    };
    // Below 0.7 is what a jump clears, above 1.1 what a slide passes under; between them only a
    // change of lane helps.
    const float low = std::min(obstacleAt(0.3f), obstacleAt(0.6f));
    const float mid = obstacleAt(0.9f);
    const float high =
        std::min({obstacleAt(1.2f), obstacleAt(1.45f), obstacleAt(1.7f), obstacleAt(1.95f)});
    // A low and a high obstacle close together leave no room to jump and then slide. At 5 and 6
    // they make a block at 5; at 5 and 10 they stay two separate obstacles.
    if (mid < 1e8f || (low < 1e8f && high < 1e8f && std::fabs(low - high) < 2.5f)) {
        view.block = std::min({low, mid, high});
    } else {
        view.low = low;
        view.high = high;
    }
    engine::RayHit hit;
    // A coin counts when it is what the ray hits, so one behind something else is not seen.
    if (physics.RayCast({x, p.y + 1.0f, p.z + 0.45f}, forward, range, &hit,
                        engine::kDefaultRaycastLayers, true) &&
        hit.collider && hit.collider->owner().Get<Coin>())
        view.coin = hit.distance;
    return view;
}

// Only notes the gesture; the input begins when Flush runs on a later frame.
void DemoPlayer::Swipe(Gesture g) {
    pending_ = g;
    gestureFrame_ = 0;
    ++swipes_;
}

// Presses now and leaves the release to Flush, so press and release fall in different frames.
// Returns false, with nothing pressed, when the object is not active or has no rectangle.
bool DemoPlayer::TapObject(Name name) {
    engine::SceneObject* o = Find(name);
    if (!o) return false;
    const engine::RectTransform* rect = o->Get<engine::RectTransform>();
    if (!rect) return false;
    tapAt_ = rect->ScreenRect().Center();
    engine().input().InjectPointerDown(tapAt_);
    tapPending_ = true;
    return true;
}

// The order of names is the order of preference; at most one is tapped.
bool DemoPlayer::TapFirstActive(const Name* names, int count) {
    for (int i = 0; i < count; ++i)
        if (TapObject(names[i])) return true;
    return false;
}

void DemoPlayer::Flush() {
    engine::Input& input = engine().input();
    if (tapPending_) {
        input.InjectPointerUp(tapAt_);
        tapPending_ = false;
        // Gives the interface time to react, so that the same button is not tapped again at once.
        cooldown_ = 12;
        return;
    }
    const Vec2 centre = input.ScreenSize() * 0.5f;
    // One stage per call: press at the centre, move, release.
    switch (gestureFrame_++) {
        case 0:
            input.InjectPointerDown(centre);
            break;
        case 1: {
            Vec2 d;
            if (pending_ == Gesture::kLeft) d = {-kSwipePixels, 0};
            if (pending_ == Gesture::kRight) d = {kSwipePixels, 0};
            if (pending_ == Gesture::kUp) d = {0, kSwipePixels};
            if (pending_ == Gesture::kDown) d = {0, -kSwipePixels};
            input.InjectPointerMove(centre + d);
            break;
        }
        default:
            input.InjectPointerUp(input.PointerPosition());
            pending_ = Gesture::kNone;
            cooldown_ = 2;
            break;
    }
}

void DemoPlayer::OnFrame() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    FrameSteps();
    lastFrameSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
}

void DemoPlayer::FrameSteps() {
    // Nothing new is chosen until the input under way is finished, so two gestures cannot mix.
    if (Busy()) {
        Flush();
        return;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    GameManager* run = GameManager::Instance(engine());
    if (!run) return;

    // The interface first: whatever panel is open asks for a tap.
    if (playAgain) {
        if (Find(kDeathMenu) && TapObject(kAgain)) return;
    }
    static const Name kResult[] = {kReviveButton, kCalcScoreButton};
    if (TapFirstActive(kResult, 2)) return;

    if (engine::SceneObject* answers = Find(kAnswers)) {
        for (engine::SceneObject* child : answers->Children()) {
            const AnswerButtonBuilder* b = child->Get<AnswerButtonBuilder>();
            // answerRight decides whether the button tapped is a right or a wrong one.
            if (!b || !child->ActiveInHierarchy() || b->answer["value"].AsTruth() != answerRight)
                continue;
            const engine::RectTransform* rect = child->Get<engine::RectTransform>();
            if (!rect) continue;
            tapAt_ = rect->ScreenRect().Center();
            engine().input().InjectPointerDown(tapAt_);
            tapPending_ = true;
            ++answered_;
            return;
        }
    }
    if (TapObject(kQuestionButton)) return;
    if (Find(kPager)) {
        // Read each slide for a moment, then page on.
        if (++idleFrames_ > 40) {
            idleFrames_ = 0;
            TapObject(kNext);
        }
        return;
    }
    if (Find(kTutorialPanel)) {
        if (TapObject(kGo)) return;
    }
    // The start tap belongs to a run that has not begun and is not being revived. It returns even
    // when the label is not found, so Drive does not run before the start.
    if (!run->isGameStarted && !run->StartButton && !run->isGameRevival && !run->noTap) {
        TapObject(kTapToStart);
        return;
    }
    Drive();
}

void DemoPlayer::Drive() {
    GameManager* run = GameManager::Instance(engine());
    // run needs no check, since FrameSteps returns early without one.
    if (!run->motor || !run->motor->isRunning) return;
    const PlayerMotor& motor = *run->motor;
    const int lane = motor.desiredLane;
    const LaneView here = Look(lane);
    // Distances grow with speed to leave a similar time to act. At speed 10 a single obstacle
    // matters from 8 units and a block from 12.
    const float react = motor.speed * 0.5f + 3.0f;
    // Two lanes across take longer than one: blocks are watched from further off.
    const float blockReact = motor.speed * 0.9f + 3.0f;

    if (here.block < blockReact) {
        // Head for the lane whose way stays clear the longest; the nearer one on a tie.
        int best = lane;
        // Starting from the present lane's distance, another lane has to be better by more than 1,
        // which stops swipes back and forth over small differences.
        float bestDanger = here.block;
        // A lane next door must leave room for the sideways move itself.
        const float entry = motor.speed * 0.45f + 1.5f;
        // Neighbours come first, and a lane two away must beat them by more than 1 to be chosen.
        for (const int other : {lane - 1, lane + 1, lane - 2, lane + 2}) {
            if (other < 0 || other > 2) continue;
            const int between = (other + lane) / 2;
            // A double move crosses the middle lane, which must be free for half the entry
            // distance: at speed 10, entry is 6 and the middle needs 3.
            if (std::abs(other - lane) == 2 && Look(between, 1.5f).Danger() < entry * 0.5f)
                continue;
            // Looked at from a little behind: an obstacle right beside the hero blocks the move.
            const float d = Look(other, 1.5f).Danger();
            if (d > bestDanger + 1.0f && d > entry) {
                best = other;
                bestDanger = d;
            }
        }
        // One swipe toward the chosen lane. For a lane two away the rest is decided afresh once
        // this gesture is over.
        if (best != lane) Swipe(best < lane ? Gesture::kLeft : Gesture::kRight);
        return;
    }
    // The nearer of the low and high obstacles is dealt with first, the low one on a tie.
    if (here.low < react && here.low <= here.high) {
        // At speed 10 the jump starts within 3.8 units. Before that the hero holds the lane, and
        // the return keeps a coin from drawing it away.
        if (here.low < motor.speed * 0.3f + 0.8f && motor.IsGrounded()) Swipe(Gesture::kUp);
        return;
    }
    if (here.high < react) {
        // The slide lasts a second: start it close enough to be under the bar for its depth.
        const float slideAt = engine::Clamp(motor.speed * 0.3f, 1.2f, motor.speed - 3.5f);
        // One slide at a time: a second within the second would shrink the hero further.
        const float now = engine().time().Now();
        if (here.high < slideAt && motor.IsGrounded() && now - lastSlide_ > 1.1f) {
            lastSlide_ = now;
            Swipe(Gesture::kDown);
        }
        return;
    }
    // The way ahead is clear: take coins from a neighbouring lane that is clear too.
    if (here.coin > 1e8f) {
        const float far = std::max(kMinLookAhead, motor.speed * kLookAheadSeconds + 4.0f);
        for (const int side : {lane - 1, lane + 1}) {
            if (side < 0 || side > 2) continue;
            const LaneView there = Look(side, 1.5f);
            // The neighbour must show a coin in range and no obstacle at all; the left lane is
            // tried first.
            if (there.coin < far && there.Clear() > 1e8f) {
                Swipe(side < lane ? Gesture::kLeft : Gesture::kRight);
                return;
            }
        }
    }
}

}  // namespace game
