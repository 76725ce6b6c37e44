#include "shared/pref_keys.h"

#include <cctype>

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

// High scores are left out, so they outlast a start from scratch.
std::vector<std::string> StartFromScratchKeys() {
    std::vector<std::string> keys;
    for (int i = 1; i <= kLevelCount; ++i) keys.push_back(Tutorial(i));
    return keys;
}

std::string PupilAccount(std::string_view username) {
    std::string account = "user:";
    for (const char c : username)
        account += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return account;
}

void ForgetRun(engine::PreferenceStore& prefs) {
    prefs.WriteTogether([&] {
        prefs.SetInt(kRevival, 0);
        prefs.DeleteKey(kRevivalLevel);
        prefs.DeleteKey(kScore);
        prefs.DeleteKey(kCoinScore);
        prefs.DeleteKey(kRevivalOwner);
        prefs.DeleteKey(kRunId);
    });
}

bool HasRunToContinue(const engine::PreferenceStore& prefs) {
    return prefs.GetInt(kRevival) > 0 &&
           prefs.GetString(kRevivalOwner) == prefs.GetString(kAccount);
}

void EnterAccount(std::string_view account, engine::PreferenceStore& prefs,
                  engine::CredentialStore& credentials) {
    // One write: a game stopped half-way never leaves the old account's keys under the new one.
    prefs.WriteTogether([&] {
        std::string current = prefs.GetString(kAccount);
        // A device that kept no account yet: the pupil its downloaded settings name, if any.
        if (current.empty() && !prefs.GetString(kPupilUsername).empty())
            current = PupilAccount(prefs.GetString(kPupilUsername));
        if (current != account) {
            std::vector<std::string> keys = {std::string(kPupilUsername),
                                             std::string(kPupilAvatar)};
            for (int i = 1; i <= kPupilLevelCount; ++i) keys.push_back(PupilLevel(i));
            keys.emplace_back(kSettings);
            for (int i = 1; i <= kLevelCount; ++i) keys.push_back(HighScore(i));
            for (int i = 1; i <= kLevelCount; ++i) keys.push_back(Tutorial(i));
            DeleteKeys(keys, prefs, credentials);
            ForgetRun(prefs);
        }
        prefs.SetString(kAccount, account);
    });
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
