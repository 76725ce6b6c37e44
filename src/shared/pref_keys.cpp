#include "shared/pref_keys.h"

#include "platform/prefs.h"

namespace game::prefkeys {

std::string PupilLevel(int level) {
    return "pplevel" + std::to_string(level);
}
std::string HighScore(int level) {
    return "HighScore" + std::to_string(level);
}
std::string Tutorial(int level) {
    return "tutorial" + std::to_string(level);
}

std::vector<std::string> LogoutKeys() {
    std::vector<std::string> keys = {std::string(kLoginType), std::string(kSessionCookie),
                                     std::string(kPupilUsername), std::string(kPupilAvatar)};
    for (int i = 1; i <= kPupilLevelCount; ++i) keys.push_back(PupilLevel(i));
    keys.emplace_back(kSettings);
    for (int i = 1; i <= kLevelCount; ++i) keys.push_back(HighScore(i));
    for (int i = 1; i <= kLevelCount; ++i) keys.push_back(Tutorial(i));
    // The teacher's accommodations belong to the pupil, not to the device.
    for (std::string_view k : {kTeacherSpeed, kTeacherExtraHeart, kTeacherReadAloud})
        keys.emplace_back(k);
    return keys;
}

std::vector<std::string> StartFromScratchKeys() {
    std::vector<std::string> keys;
    for (int i = 1; i <= kLevelCount; ++i) keys.push_back(Tutorial(i));
    return keys;
}

void DeleteKeys(const std::vector<std::string>& keys, engine::PreferenceStore& prefs,
                engine::CredentialStore& credentials) {
    for (const std::string& key : keys) {
        if (key == kSessionCookie)
            credentials.Delete(key);
        else
            prefs.DeleteKey(key);
    }
}

}  // namespace game::prefkeys
