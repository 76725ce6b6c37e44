// AccessPanel, the menu's access page: game speed, music and effects volume, text size, reduced
// motion,
// read-aloud and the run's four keys. Every change is stored at once (shared/access.h) and put
// into effect.
//
// Choosing a key: a press on an action's key button asks for a key; the next key (or controller
// button) pressed becomes that action's, unless another action has it ("That key is taken") or
// it is one the game keeps for itself (Escape, Enter, Tab...). Escape gives up the choice.
#pragma once

#include <string>

#include "platform/core.h"
#include "platform/ui.h"
#include "shared/access.h"

namespace game {

// Puts the stored access settings (with a teacher's accommodations over them) into effect:
// reduced motion for the animations, the music and effects volumes.
void ApplyAccessSettings(engine::Engine& engine);

// A key or controller button as the pupil reads it in the current language: arrows as arrow
// signs, named keys in the language's words ("Leertaste", "Strg"), letters as they are.
std::string ShownKeyName(engine::Engine& engine, engine::Key key);
std::string ShownPadButtonName(engine::Engine& engine, engine::PadButton button);

class AccessPanel final : public engine::BehaviourOf<AccessPanel> {
public:
    static constexpr int kVolumeStep = 10;  // percent per press

    // ---- set by the scene's builder ----
    engine::Ref<engine::Label> speedValue;
    engine::Ref<engine::Label> musicValue;
    engine::Ref<engine::Label> effectsValue;
    engine::Ref<engine::Label> textSizeValue;
    engine::Ref<engine::Toggle> motionToggle;
    engine::Ref<engine::Toggle> readAloudToggle;
    engine::Ref<engine::Toggle> marksToggle;
    engine::Ref<engine::Label> keyLabels[kRunActionCount];
    engine::Ref<engine::Label> message;

    void StepSpeed(int by);
    void StepMusic(int by);
    void StepEffects(int by);
    void StepTextSize(int by);
    void SetReducedMotion(bool on);
    void SetReadAloud(bool on);
    void SetObstacleMarks(bool on);
    void BeginKeyChoice(RunAction action);
    void ResetKeys();
    // A key is being asked for (also through the frame in which it was pressed).
    bool IsChoosingKey() const { return choosing_ != RunAction::kCount || endChoice_; }
    const AccessSettings& settings() const { return settings_; }

    void OnCreate() override;
    void OnFirstFrame() override { Show(); }
    void OnFrame() override;
    void OnDisable() override;
    void VisitRefs(engine::RefVisitor& visit) override {
        visit(speedValue, musicValue, effectsValue, textSizeValue, motionToggle, readAloudToggle,
              marksToggle, keyLabels[0], keyLabels[1], keyLabels[2], keyLabels[3], message);
    }

private:
    void Store();
    void Show();
    void EndChoice();
    AccessSettings settings_;
    RunAction choosing_ = RunAction::kCount;
    bool fresh_ = false;  // the press that began the choice is still this frame's
    bool endChoice_ = false;
};

}  // namespace game
