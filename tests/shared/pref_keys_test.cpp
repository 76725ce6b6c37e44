// The preference key schema and the deletion lists.

#include "shared/pref_keys.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/prefs.h"

namespace {

using namespace game::prefkeys;

// Pins the text of the keys built from a level number and the lists of keys deleted at logout and
// on starting from scratch. The second test also runs a deletion on in-memory stores: it fills
// listed and unlisted keys, deletes the logout list and checks what is left.
TEST(PrefKeysTest, RunTimeKeyFamiliesAppendThePlainLevelNumber) {
    EXPECT_EQ(HighScore(1), "HighScore1");
    EXPECT_EQ(Tutorial(4), "tutorial4");
    EXPECT_EQ(PupilLevel(8), "pplevel8");
}

TEST(PrefKeysTest, LogoutDeletesTheAccountKeysInOrderAndKeepsTheRest) {
    const std::vector<std::string> expected = {
        "logintype",  "sessioncookie", "ppusername",    "ppavatar",    "pplevel1",
        "pplevel2",   "pplevel3",      "pplevel4",      "pplevel5",    "pplevel6",
        "pplevel7",   "pplevel8",      "settings",      "HighScore1",  "HighScore2",
        "HighScore3", "HighScore4",    "tutorial1",     "tutorial2",   "tutorial3",
        "tutorial4",  "accGameSpeed",  "accExtraHeart", "accReadAloud"};
    EXPECT_EQ(LogoutKeys(), expected);
    EXPECT_EQ(StartFromScratchKeys(),
              (std::vector<std::string>{"tutorial1", "tutorial2", "tutorial3", "tutorial4"}));

    engine::Log log;
    log.SetEcho(false);
    auto prefs = engine::PreferenceStore::InMemory(log);
    auto secrets = engine::CredentialStore::InMemory(log);
    for (const auto& k : {"language", "Revival", "score", "coinScore", "music", "sound"})
        prefs->SetInt(k, 1);
    for (const auto& k : LogoutKeys()) prefs->SetInt(k, 1);
    secrets->Set(kSessionCookie, "sid=1");
    DeleteKeys(LogoutKeys(), *prefs, *secrets);
    for (const auto& k : LogoutKeys()) EXPECT_FALSE(prefs->HasKey(k) && k != "sessioncookie") << k;
    EXPECT_EQ(secrets->Get(kSessionCookie), "");
    for (const auto& k : {"language", "Revival", "score", "coinScore", "music", "sound"})
        EXPECT_TRUE(prefs->HasKey(k)) << k;
}

}  // namespace
