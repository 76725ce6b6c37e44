#include "shared/access.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/prefs.h"
#include "shared/pref_keys.h"

namespace game {

using engine::Key;
using engine::PadButton;

namespace {

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) out.push_back(item);
    return out;
}

}  // namespace

bool KeyBindings::IsDefault() const {
    return keys == KeyBindings{}.keys && pad == KeyBindings{}.pad;
}

bool KeyBindings::Reserved(Key k) {
    switch (k) {
        case Key::kEscape:
        case Key::kEnter:
        case Key::kTab:
        case Key::kBackspace:
        case Key::kF11:
        case Key::kShift:
        case Key::kCtrl:
        case Key::kCount:
            return true;
        default:
            return false;
    }
}

bool KeyBindings::Bind(RunAction action, Key k) {
    const int a = static_cast<int>(action);
    if (a < 0 || a >= kRunActionCount || Reserved(k)) return false;
    for (int i = 0; i < kRunActionCount; ++i)
        if (i != a && keys[static_cast<size_t>(i)] == k) return false;
    keys[static_cast<size_t>(a)] = k;
    return true;
}

bool KeyBindings::BindPad(RunAction action, PadButton b) {
    const int a = static_cast<int>(action);
    // Start and B pause and go back.
    if (a < 0 || a >= kRunActionCount || b == PadButton::kCount || b == PadButton::kStart ||
        b == PadButton::kB)
        return false;
    for (int i = 0; i < kRunActionCount; ++i)
        if (i != a && pad[static_cast<size_t>(i)] == b) return false;
    pad[static_cast<size_t>(a)] = b;
    return true;
}

RunAction KeyBindings::ActionOfKey(Key k) const {
    for (int i = 0; i < kRunActionCount; ++i)
        if (keys[static_cast<size_t>(i)] == k) return static_cast<RunAction>(i);
    return RunAction::kCount;
}

AccessSettings::SpeedCurve AccessSettings::CurveFor(int step) {
    // Slower steps start slower and speed up more gently still, so a long run stays calm.
    static constexpr SpeedCurve kCurves[kSpeedSteps] = {
        {1.0f, 1.0f}, {0.85f, 0.6f}, {0.72f, 0.4f}, {0.6f, 0.25f}};
    return kCurves[std::clamp(step, 0, kSpeedSteps - 1)];
}

AccessSettings AccessSettings::Load(const engine::PreferenceStore& prefs) {
    AccessSettings s;
    s.speedStep = std::clamp(prefs.GetInt(prefkeys::kAccessSpeed), 0, kSpeedSteps - 1);
    s.musicVolume = std::clamp(prefs.GetInt(prefkeys::kAccessMusicVolume, 100), 0, 100);
    s.effectsVolume = std::clamp(prefs.GetInt(prefkeys::kAccessEffectsVolume, 100), 0, 100);
    s.textSize = std::clamp(prefs.GetInt(prefkeys::kAccessTextSize, 100), 100, kLargestText);
    s.reducedMotion = prefs.GetInt(prefkeys::kAccessReducedMotion) == 1;
    s.obstacleMarks = prefs.GetInt(prefkeys::kAccessObstacleMarks) == 1;
    s.readAloud = prefs.GetInt(prefkeys::kAccessReadAloud) == 1;
    // A list that names an unknown key, too few keys or one key twice is not used at all.
    const std::vector<std::string> keys = Split(prefs.GetString(prefkeys::kAccessKeys));
    if (keys.size() == static_cast<size_t>(kRunActionCount)) {
        KeyBindings b;
        bool ok = true;
        for (int i = 0; i < kRunActionCount && ok; ++i)
            ok = b.Bind(static_cast<RunAction>(i), engine::KeyNamed(keys[static_cast<size_t>(i)]));
        if (ok) s.bindings.keys = b.keys;
    }
    const std::vector<std::string> pad = Split(prefs.GetString(prefkeys::kAccessPadButtons));
    if (pad.size() == static_cast<size_t>(kRunActionCount)) {
        KeyBindings b;
        bool ok = true;
        for (int i = 0; i < kRunActionCount && ok; ++i)
            ok = b.BindPad(static_cast<RunAction>(i),
                           engine::PadButtonNamed(pad[static_cast<size_t>(i)]));
        if (ok) s.bindings.pad = b.pad;
    }
    return s;
}

void AccessSettings::Save(engine::PreferenceStore& prefs) const {
    prefs.SetInt(prefkeys::kAccessSpeed, speedStep);
    prefs.SetInt(prefkeys::kAccessMusicVolume, musicVolume);
    prefs.SetInt(prefkeys::kAccessEffectsVolume, effectsVolume);
    prefs.SetInt(prefkeys::kAccessTextSize, textSize);
    prefs.SetInt(prefkeys::kAccessReducedMotion, reducedMotion ? 1 : 0);
    prefs.SetInt(prefkeys::kAccessObstacleMarks, obstacleMarks ? 1 : 0);
    prefs.SetInt(prefkeys::kAccessReadAloud, readAloud ? 1 : 0);
    std::string keys, pad;
    for (int i = 0; i < kRunActionCount; ++i) {
        if (i > 0) {
            keys += ",";
            pad += ",";
        }
        keys += engine::KeyName(bindings.keys[static_cast<size_t>(i)]);
        pad += engine::PadButtonName(bindings.pad[static_cast<size_t>(i)]);
    }
    prefs.SetString(prefkeys::kAccessKeys, keys);
    prefs.SetString(prefkeys::kAccessPadButtons, pad);
}

AccessSettings AccessSettings::Effective(const engine::PreferenceStore& prefs) {
    AccessSettings s = Load(prefs);
    if (prefs.HasKey(prefkeys::kTeacherSpeed))
        s.speedStep = std::clamp(prefs.GetInt(prefkeys::kTeacherSpeed), 0, kSpeedSteps - 1);
    if (prefs.HasKey(prefkeys::kTeacherExtraHeart))
        s.extraHearts = prefs.GetInt(prefkeys::kTeacherExtraHeart) == 1 ? 1 : 0;
    if (prefs.HasKey(prefkeys::kTeacherReadAloud))
        s.readAloud = s.readAloud || prefs.GetInt(prefkeys::kTeacherReadAloud) == 1;
    return s;
}

}  // namespace game
