// The demo player (--autoplay): plays the game as a person would, through the same input path.
// It looks ahead along the hero's lanes with ray casts, swipes around, over and under what is in
// the way, takes coins when it safely can, taps through the start panel and the tutorial, reads
// the challenge's slides and answers its question. Used for the attract mode, soak runs and
// benchmarks; it survives scene changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"

namespace game {

class DemoPlayer final : public engine::BehaviourOf<DemoPlayer> {
public:
    // Seconds of running the demo looks ahead, and the distance it always keeps in view.
    static constexpr float kLookAheadSeconds = 0.9f;
    static constexpr float kMinLookAhead = 9.0f;

    // How the demo answers: true picks a right answer, false a wrong one (to exercise the end).
    bool answerRight = true;
    // Start a fresh run again after the final-death menu.
    bool playAgain = true;

    int swipes() const { return swipes_; }
    int answered() const { return answered_; }
    // Wall-clock seconds its own OnFrame took in the last frame, so a benchmark can tell the
    // game's frame from the demo player's.
    double lastFrameSeconds() const { return lastFrameSeconds_; }

    void OnCreate() override;
    void OnFrame() override;

private:
    enum class Gesture { kNone, kLeft, kRight, kUp, kDown };

    // What lies ahead in one lane.
    struct LaneView {
        float block = 1e9f;  // distance to something that can only be avoided by changing lane
        float low = 1e9f;    // something to jump over
        float high = 1e9f;   // something to slide under
        float coin = 1e9f;   // the nearest coin
        // How far the lane stays passable: jumps and slides are passable, blocks are not.
        float Danger() const { return block; }
        // How far the lane is free of anything at all.
        float Clear() const { return std::min(block, std::min(low, high)); }
    };

    // What lies ahead in `lane`, looking from `back` units behind the hero (so that what is already
    // beside the hero counts when it wants to move over).
    LaneView Look(int lane, float back = 0.0f) const;
    void Drive();
    // The interface objects it looks for, by name.
    enum Name {
        kAgain,
        kDeathMenu,
        kReviveButton,
        kCalcScoreButton,
        kAnswers,
        kQuestionButton,
        kPager,
        kNext,
        kTutorialPanel,
        kGo,
        kTapToStart,
        kNameCount
    };
    static const char* const kNames[kNameCount];
    // The first object of that name active in the hierarchy, like World::FindByName. Names are
    // looked up in one walk, again only after a scene change or when objects were made.
    engine::SceneObject* Find(Name name);
    void FrameSteps();
    bool TapObject(Name name);
    bool TapFirstActive(const Name* names, int count);
    void Swipe(Gesture g);
    bool Busy() const { return pending_ != Gesture::kNone || tapPending_; }
    void Flush();

    Gesture pending_ = Gesture::kNone;
    int gestureFrame_ = 0;
    bool tapPending_ = false;
    engine::Vec2 tapAt_;
    int cooldown_ = 0;
    int swipes_ = 0;
    int answered_ = 0;
    int idleFrames_ = 0;
    float lastSlide_ = -10.0f;
    double lastFrameSeconds_ = 0.0;
    std::array<std::vector<engine::Ref<engine::SceneObject>>, kNameCount> found_;
    std::uint64_t foundAtObjectsMade_ = 0;
    int foundAtLoad_ = -1;
};

}  // namespace game
