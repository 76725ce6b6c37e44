// The player's access settings: game speed, music and effects volume, reduced motion, read-aloud
// and the run's keys, chosen on the menu's access page and kept per device in the preference
// store (keys in shared/pref_keys.h). A teacher's accommodations from the settings download apply
// over the device's own choices: Effective() gives what a run uses.
#pragma once

#include <array>
#include <string>

#include "platform/input.h"

namespace engine {
class PreferenceStore;
}

namespace game {

// The four actions of a run, in the order of the stored key lists.
enum class RunAction { kLeft, kRight, kJump, kSlide, kCount };
inline constexpr int kRunActionCount = static_cast<int>(RunAction::kCount);

struct KeyBindings {
    std::array<engine::Key, kRunActionCount> keys{engine::Key::kLeft, engine::Key::kRight,
                                                  engine::Key::kUp, engine::Key::kDown};
    std::array<engine::PadButton, kRunActionCount> pad{
        engine::PadButton::kDpadLeft, engine::PadButton::kDpadRight, engine::PadButton::kDpadUp,
        engine::PadButton::kDpadDown};

    bool IsDefault() const;
    // Keys no action may take: they pause, go back, edit or move the focus.
    static bool Reserved(engine::Key k);
    // Gives `action` the key `k` unless another action has it or it is reserved: false then, and
    // nothing changes.
    bool Bind(RunAction action, engine::Key k);
    bool BindPad(RunAction action, engine::PadButton b);
    // The action bound to `k`, or kCount.
    RunAction ActionOfKey(engine::Key k) const;
};

struct AccessSettings {
    // Speed steps: 0 standard .. kSpeedSteps - 1 slowest.
    static constexpr int kSpeedSteps = 4;
    int speedStep = 0;
    int musicVolume = 100;    // percent
    int effectsVolume = 100;  // percent
    // Text size in percent of the standard, in steps of kTextSizeStep.
    static constexpr int kTextSizeStep = 25;
    static constexpr int kLargestText = 150;
    int textSize = 100;
    bool reducedMotion = false;
    bool obstacleMarks = false;  // outlines and symbols on every obstacle
    bool readAloud = false;
    int extraHearts = 0;  // only a teacher gives one
    KeyBindings bindings;

    // What a speed step does to the hero's start speed and to each speed-up (1 = standard).
    struct SpeedCurve {
        float start;
        float increase;
    };
    static SpeedCurve CurveFor(int step);

    // The device's own choices.
    static AccessSettings Load(const engine::PreferenceStore& prefs);
    void Save(engine::PreferenceStore& prefs) const;
    // The device's choices with the teacher's accommodations over them.
    static AccessSettings Effective(const engine::PreferenceStore& prefs);
};

}  // namespace game
