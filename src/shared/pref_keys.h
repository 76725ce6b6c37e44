// Every key the game keeps in the preference store, with its type and meaning.
//
// Integers (I) and strings (S). "sessioncookie" is the one value kept in the protected credential
// store instead of the plain preference store, under the same name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/levels.h"

namespace engine {
class PreferenceStore;
class CredentialStore;
}  // namespace engine

namespace game::prefkeys {

// S: language code of the chosen table ("gc_EN", "gc_DE", "gc_HR", "gc_BAQ", "gc_ES").
inline constexpr std::string_view kLanguage = "language";
// The start-up read of "language" uses this default to mean "not chosen yet".
inline constexpr std::string_view kLanguageNotChosen = "null";
// S: "user" after a portal login, "guest" after the guest button.
inline constexpr std::string_view kLoginType = "logintype";
inline constexpr std::string_view kLoginTypeUser = "user";
inline constexpr std::string_view kLoginTypeGuest = "guest";
// S, protected: the portal session cookie (one name=value pair).
inline constexpr std::string_view kSessionCookie = "sessioncookie";
// S: the pupil's user name and avatar from the settings download.
inline constexpr std::string_view kPupilUsername = "ppusername";
inline constexpr std::string_view kPupilAvatar = "ppavatar";
// S: "true" once a settings download has been stored.
inline constexpr std::string_view kSettings = "settings";
inline constexpr std::string_view kSettingsStored = "true";
// I: crashes spent in the current run (0 = fresh run; 1..3 = continue after that many).
inline constexpr std::string_view kRevival = "Revival";
// I: the level (1..4) whose run "Revival" counts crashes of; the menu offers "Continue" there.
inline constexpr std::string_view kRevivalLevel = "RevivalLevel";
// I: the run's score and coins at the last survivable crash, truncated toward zero.
inline constexpr std::string_view kScore = "score";
inline constexpr std::string_view kCoinScore = "coinScore";
// S: the account whose run "Revival", "score" and "coinScore" hold (see Account below); a run is
// continued only by the account that crashed in it.
inline constexpr std::string_view kRevivalOwner = "RevivalOwner";
// S: the device's id of the run "Revival" counts crashes of (answered questions carry it); made
// when a fresh run starts, kept while it continues.
inline constexpr std::string_view kRunId = "runId";
// S: the account the device's own keys (high scores, tutorials, downloaded settings, the unfinished
// run) belong to: "user:" + the pupil's user name in lower case, or "guest". Missing on a device
// that has never logged in since these keys were kept.
inline constexpr std::string_view kAccount = "account";
// I: music and sound-effect switches: 0 or missing = never chosen, 1 = off, 2 = on.
inline constexpr std::string_view kMusic = "music";
inline constexpr std::string_view kSound = "sound";
inline constexpr int kSwitchNeverChosen = 0;
inline constexpr int kSwitchOff = 1;
inline constexpr int kSwitchOn = 2;
// S: the graphics quality the player chose in the settings, "low", "medium" or "high"; missing =
// chosen from the renderer at every start (see shared/graphics_quality.h).
inline constexpr std::string_view kGraphicsQuality = "graphicsQuality";

// ---- access settings, chosen on this device (the menu's access page; see shared/access.h) ----
// I: game speed step, 0 = standard, 1 calm, 2 slow, 3 slowest (a slower start and a gentler
// speed-up); missing = standard.
inline constexpr std::string_view kAccessSpeed = "accessSpeed";
// I: music and sound-effect volume in percent, 0..100; missing = 100. The "music" and "sound"
// switches still silence them.
inline constexpr std::string_view kAccessMusicVolume = "accessMusicVolume";
inline constexpr std::string_view kAccessEffectsVolume = "accessEffectsVolume";
// I: text size in percent, 100, 125 or 150; missing = 100. Labels grow where their boxes have
// room, never below their own size.
inline constexpr std::string_view kAccessTextSize = "accessTextSize";
// I: 1 = reduced motion (panels fade instead of sliding, nothing pulses or pops); missing = 0.
inline constexpr std::string_view kAccessReducedMotion = "accessReducedMotion";
// I: 1 = every obstacle outlined in near-black with a white symbol on its front ("^" jump over,
// "v" slide under, "X" go round), so none is told apart by colour alone.
inline constexpr std::string_view kAccessObstacleMarks = "accessObstacleMarks";
// I: 1 = lesson captions, the question, its answers and the feedback are read aloud as they come.
inline constexpr std::string_view kAccessReadAloud = "accessReadAloud";
// S: the run's four actions' keys, "left,right,jump,slide" as key names ("Left,Right,Up,Down");
// missing = the arrows (with W A S D beside them).
inline constexpr std::string_view kAccessKeys = "accessKeys";
// S: the same for a game controller's buttons ("DpadLeft,DpadRight,DpadUp,DpadDown").
inline constexpr std::string_view kAccessPadButtons = "accessPadButtons";

// ---- accommodations the teacher set for the pupil, from the settings download ----
// Stored only when the download carries them; a download without them deletes them. They apply
// over the device's own choices and go at logout.
// I: game speed step as kAccessSpeed.
inline constexpr std::string_view kTeacherSpeed = "accGameSpeed";
// I: 1 = one heart more (four crashes survived).
inline constexpr std::string_view kTeacherExtraHeart = "accExtraHeart";
// I: 1 = read aloud on.
inline constexpr std::string_view kTeacherReadAloud = "accReadAloud";

// S: the teachers' portal's base address and the file of the school's own certificate authority,
// kept once a classroom has given them with --portal / --portal-ca (never deleted by the game).
inline constexpr std::string_view kPortal = "portal";
inline constexpr std::string_view kPortalCa = "portalca";

// Levels are numbered as shared/levels.h lists them: 1 (arctic) to 4 (home).
inline constexpr int kLevelCount = levels::kCount;
// The settings download stores eight level permissions; the game applies the first four.
inline constexpr int kPupilLevelCount = 8;

// I: "pplevel1" ... "pplevel8": 1 = unlocked by the teacher, anything else = locked.
std::string PupilLevel(int level);
// I: "HighScore" + level: the best final score of that level on this device.
std::string HighScore(int level);
// I: "tutorial" + level: 1 = the tutorial of that level has been completed.
std::string Tutorial(int level);

// The keys a logout deletes, in the order it deletes them ("sessioncookie" included).
std::vector<std::string> LogoutKeys();
// The keys a start from scratch deletes, in order.
std::vector<std::string> StartFromScratchKeys();

// The account a pupil's login makes: "user:" + `username` in lower case (the portal takes a name
// whatever its letter case).
std::string PupilAccount(std::string_view username);
inline constexpr std::string_view kGuestAccount = "guest";

// Ends the unfinished run: "Revival" = 0, its level, score, coins and owner deleted. A logout and
// a change of account do this, so one player's run never carries on under another's name.
void ForgetRun(engine::PreferenceStore& prefs);
// True when "Revival" holds a run that the device's current account may continue.
bool HasRunToContinue(const engine::PreferenceStore& prefs);
// The device now plays as `account`. When that is not the account its keys belong to, the old
// account's run, high scores, tutorials and downloaded settings are forgotten first. The pupil's
// outbox is not touched: it carries its own owner.
void EnterAccount(std::string_view account, engine::PreferenceStore& prefs,
                  engine::CredentialStore& credentials);

// Deletes `keys` in order, each from the store it lives in.
void DeleteKeys(const std::vector<std::string>& keys, engine::PreferenceStore& prefs,
                engine::CredentialStore& credentials);

}  // namespace game::prefkeys
