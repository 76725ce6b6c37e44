#include "run/game_manager.h"

#include "frontend/score_texts.h"

#include "audio/sound_manager.h"
#include "challenge/answer_controller.h"
#include "frontend/ui_controller.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "portal/portal_api.h"
#include "portal/portal_outbox.h"
#include "portal/score_controller.h"
#include "run/camera_rig.h"
#include "run/player_motor.h"
#include "shared/number_format.h"
#include "shared/number_text.h"
#include "shared/pref_keys.h"
#include "shared/report_figures.h"
#include "world/scenery.h"

namespace game {

GameManager* GameManager::Instance(engine::Engine& engine) {
    return engine.instance<GameManager>();
}

using engine::Routine;
using engine::Seconds;

namespace {

void SetText(engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->text = text;
}
void SetText(engine::Ref<engine::RichLabel>& label, const std::string& text) {
    if (label) label->text = text;
}
void Fire(engine::Ref<engine::Animator>& anim, std::string_view trigger) {
    if (anim) anim->SetTrigger(trigger);
}
void SetActive(engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}
// "x2.0" ("x2,0" where the language writes a decimal comma): built by appending, because GCC 12
// at -O3 reads `"x" + s + ".0"` as an overlapping copy.
std::string ModifierText(std::string_view number, const numbertext::Style& style) {
    std::string decimal(number);
    decimal.append(".0");
    std::string text = "x";
    text.append(numbertext::Decimal(decimal, style));
    return text;
}

}  // namespace

// newBestBadge and motor are left out on purpose: the badge is optional, and OnCreate finds the
// motor by the hero's tag.
void GameManager::RequireRefs(engine::RequiredRefs& need) {
    need("uicontroller", uicontroller);
    need("deathMenuAnim", deathMenuAnim);
    need("gameCanvas", gameCanvas);
    need("menuAnim", menuAnim);
    need("diamondAnim", diamondAnim);
    need("deadScoreText", deadScoreText);
    need("deadCoinText", deadCoinText);
    need("postScoreText", postScoreText);
    need("globalHighScoreText", globalHighScoreText);
    need("highScoreText", highScoreText);
    need("countdownText", countdownText);
    need("QuestionPanel", QuestionPanel);
    need("pauseButton", pauseButton);
    need("resumeButton", resumeButton);
    need("scoreText", scoreText);
    need("coinText", coinText);
    need("modifierText", modifierText);
    need("heart1", heart1);
    need("heart2", heart2);
    need("heart3", heart3);
}

void GameManager::VisitRefs(engine::RefVisitor& visit) {
    visit(uicontroller, deathMenuAnim, gameCanvas, menuAnim, diamondAnim, deadScoreText,
          deadCoinText, postScoreText, globalHighScoreText, highScoreText, countdownText,
          QuestionPanel, pauseButton, resumeButton, scoreText, coinText, modifierText, heart1,
          heart2, heart3, newBestBadge, motor, deadSumText, heartExtra);
}

// ---- level start ------------------------------------------------------------------------------

void GameManager::OnCreate() {
    engine().SetInstance(*this);
    engine().SetInstance<LevelRun>(*this);
    if (engine::SceneObject* hero = world().FindWithTag("Player")) motor = hero->Get<PlayerMotor>();

    auto& prefs = engine().prefs();
    if (prefs.GetInt(prefkeys::Tutorial(levelID)) == 1) hadTutorial = true;
    if (prefkeys::HasRunToContinue(prefs)) {
        ContinueRun();
        return;
    }
    // A run left by another account (or one from before runs had owners) is never continued.
    if (prefs.GetInt(prefkeys::kRevival) > 0) prefkeys::ForgetRun(prefs);
    // A fresh run: the questions answered in it are reported under an id of its own.
    prefs.SetString(prefkeys::kRunId, PortalOutbox::NewId());
    if (hadTutorial) {
        ReadyToPlay();
    } else {
        engine().log().Info("Show Tutorial");
        if (uicontroller) uicontroller->ShowTutorial();
    }
}

void GameManager::ReadyToPlay() {
    hadTutorial = true;
    auto& prefs = engine().prefs();
    prefs.SetInt(prefkeys::Tutorial(levelID), 1);
    modifierScore = 1.0f;
    deathCount = 0;
    SetText(scoreText, std::to_string(WholeScore()));
    SetText(coinText, numbers::Whole(coinScore));
    SetText(modifierText,
            ModifierText(numbers::General(modifierScore), numbertext::ForPlayer(engine())));
    SetText(highScoreText, std::to_string(prefs.GetInt(prefkeys::HighScore(levelID))));
    if (ScoreController* scores = ScoreController::Instance(engine()))
        StartRoutine(scores->GetGlobalScore(globalHighScoreText, levelID));
    StartRoutine(StartDanceCountdown(8.0f));
}

void GameManager::ShowTutorial() {
    // Closes the gate in OnFrame, so a start flag set while the tutorial is up cannot launch the
    // run.
    hadTutorial = false;
    if (UIController* ui = UIController::instance(engine())) ui->ShowTutorial();
}

// Counts down in whole seconds and makes the hero dance if nobody has started the run by then.
// From 8 it waits eight times and reaches exactly 0; a start value with a fraction, such as 2.5,
// would stop at 0.5 without a dance.
Routine GameManager::StartDanceCountdown(float countdownValue) {
    currCountdownValue = countdownValue;
    while (currCountdownValue >= 1.0f) {
        co_await Seconds{1.0f};
        currCountdownValue -= 1.0f;
        if (currCountdownValue == 0.0f && !isGameStarted && motor) motor->Dance();
    }
}

// ---- every frame ------------------------------------------------------------------------------

void GameManager::OnFrame() {
    // isGameRevival holds a continued run back until its countdown lowers it, while noTap then
    // stands in for the player's tap.
    if (hadTutorial && !isGameStarted && !isGameRevival && (StartButton || noTap)) StartRun();

    if (isGameStarted && !IsDead) {
        // Ten points a second times the multiplier: at x2.0, half a second adds 10. The fraction
        // stays in score, so short frames still add up.
        score += engine().time().FrameTime() * 10.0f * modifierScore;
        const int whole = WholeScore();
        // The label is rewritten only when the whole number changes, not on each frame.
        if (whole != lastScore) {
            lastScore = whole;
            SetText(scoreText, std::to_string(whole));
        }
    }
}

void GameManager::StartRun() {
    // Set first and not lowered again in this class, so OnFrame calls StartRun once per scene
    // visit, even after a crash.
    isGameStarted = true;
    if (motor) motor->StartRunning();
    SetScrolling(true);
    SetCameraMoving(true);
    Fire(gameCanvas, "Show");
    SetActive(pauseButton, true);
    Fire(menuAnim, "Hide");
}

void GameManager::SetScrolling(bool scrolling) {
    if (GlacierSpawner* strip = world().FindOfType<GlacierSpawner>())
        strip->IsScrolling = scrolling;
}

void GameManager::SetCameraMoving(bool moving) {
    if (CameraMotor* camera = world().FindOfType<CameraMotor>()) camera->IsMoving = moving;
}

void GameManager::PlaySound(int index) {
    if (VornSoundManager* sound = VornSoundManager::instance(engine())) sound->PlaySound(index);
}

// ---- coins, multiplier, pause -----------------------------------------------------------------

void GameManager::GetCoin() {
    PlaySound(1);
    Fire(diamondAnim, "Collect");
    coinScore += 1.0f;
    SetText(coinText, numbers::Whole(coinScore));
    ReportFigures::Count(engine(), "coins");
}

void GameManager::UpdateModifier(float modifierAmount) {
    modifierScore = modifierAmount + 1.0f;
    SetText(modifierText,
            ModifierText(numbers::Whole(modifierScore), numbertext::ForPlayer(engine())));
}

// Pausing stops game time and swaps the two buttons. DesktopKeys reads which button is active to
// decide what Escape does, so the swap has to stay in step with the time scale here and in
// OnResume.
void GameManager::OnPauseButton() {
    engine().time().SetTimeScale(0.0f);
    SetActive(pauseButton, false);
    SetActive(resumeButton, true);
    if (uicontroller) uicontroller->ShowPause();
}

void GameManager::OnResume() {
    if (uicontroller) uicontroller->HidePause();
    engine().time().SetTimeScale(1.0f);
    SetActive(pauseButton, true);
    SetActive(resumeButton, false);
}

// ---- crashes, lives, the end of a run ---------------------------------------------------------

void GameManager::OnDeath() {
    IsDead = true;
    SetCameraMoving(false);
    SetScrolling(false);
    ++deathCount;
    engine().log().Info("Death");
    ReportFigures::Count(engine(), "crashes");
    PlaySound(3);
    if (deathCount > 3 + extraHearts) {
        AbsoluteDeath();
        return;
    }
    // The run so far, stored in one write: a crash frame waits for the disk once, not four
    // times, and a run cut off here never keeps its lives without its score.
    auto& prefs = engine().prefs();
    prefs.WriteTogether([&] {
        setLives(deathCount);
        prefs.SetInt(prefkeys::kScore, numbers::Truncate(score));
        prefs.SetInt(prefkeys::kCoinScore, numbers::Truncate(coinScore));
    });
    Fire(gameCanvas, "Hide");
    SetActive(pauseButton, false);
    SetScrolling(false);
    if (QuestionPanel) {
        QuestionPanel->SetActive(false);
        AnswerController* answers = QuestionPanel->Get<AnswerController>();
        if (answers && !answers->PopulateQuestions()) {
            // Without a question there is no way to revive: the run ends here.
            engine().log().Warning("No challenge could be built for level " +
                                   std::to_string(levelID) + "; the run ends");
            AbsoluteDeath();
            return;
        }
    }
    if (uicontroller) uicontroller->ShowChallengePanel();
}

void GameManager::setLives(int count) {
    auto hide = [](engine::Ref<engine::VectorImage>& heart) {
        if (heart) heart->owner().SetActive(false);
    };
    // The extra heart goes with the first crash; the three others follow as they always do.
    const int crashes = count;
    if (extraHearts > 0) {
        if (crashes >= 1) hide(heartExtra);
        count = crashes - 1;
    }
    switch (count) {
        case 0:
            if (extraHearts == 0) {
                engine().log().Info("Default case");
                return;
            }
            break;
        case 1:
            hide(heart1);
            break;
        case 2:
            hide(heart1);
            hide(heart2);
            break;
        case 3:
            hide(heart1);
            hide(heart2);
            hide(heart3);
            break;
        default:
            engine().log().Info("Default case");
            return;
    }
    auto& prefs = engine().prefs();
    prefs.SetInt(prefkeys::kRevival, crashes);
    prefs.SetInt(prefkeys::kRevivalLevel, levelID);
    prefs.SetString(prefkeys::kRevivalOwner, prefs.GetString(prefkeys::kAccount));
}

void GameManager::AbsoluteDeath() {
    IsDead = true;
    auto& prefs = engine().prefs();
    prefs.SetInt(prefkeys::kRevival, 0);
    Fire(deathMenuAnim, "Dead");
    Fire(gameCanvas, "Hide");
    SetActive(pauseButton, false);
    // One whole number for the score: shown here, compared with the device best, stored as the
    // new best and posted, truncated toward zero and held within the stored integer's range.
    const int finalScore = WholeScore();
    SetText(deadScoreText, std::to_string(finalScore));
    SetText(deadCoinText, numbers::Whole(coinScore));
    const int coins = portal::TruncateScore(coinScore);
    SetText(deadSumText,
            ScoreSumText(engine(), finalScore, coins, portal::TotalScore(finalScore, coins)));
    SetScrolling(false);
    ReportFigures::Count(engine(), "runsEnded");

    const std::string key = prefkeys::HighScore(levelID);
    if (finalScore > prefs.GetInt(key)) {
        prefs.SetInt(key, finalScore);
        SetActive(newBestBadge, true);
        engine().log().Info("Posting Score");
        // A guest has no account at the portal: nothing is sent.
        const bool guest = prefs.GetString(prefkeys::kLoginType) == prefkeys::kLoginTypeGuest;
        ScoreController* scores = guest ? nullptr : ScoreController::Instance(engine());
        if (scores)
            StartRoutine(scores->PostNewScore(levelID, finalScore, portal::TruncateScore(coinScore),
                                              postScoreText));
        engine().log().Info("Posting Score Complete");
    }
}

// ---- a continued run --------------------------------------------------------------------------

void GameManager::ContinueRun() {
    isGameRevival = true;
    noTap = false;
    // A continued run never shows the tutorial, so its gate opens here: otherwise a run continued
    // after the tutorial preference was deleted (logout, start from scratch) could never start.
    hadTutorial = true;
    if (uicontroller) uicontroller->SetRevivalTrue();
    // The countdown stands alone: the start panel (best, tap prompt) has no part in a continued
    // run.
    if (menuAnim) menuAnim->owner().SetActive(false);
    PlaySound(4);
    StartRoutine(StartRevivalCountdown(3.0f));
    auto& prefs = engine().prefs();
    score = static_cast<float>(prefs.GetInt(prefkeys::kScore));
    coinScore = static_cast<float>(prefs.GetInt(prefkeys::kCoinScore));
    modifierScore = 1.0f;
    SetText(scoreText, std::to_string(WholeScore()));
    SetText(coinText, numbers::Whole(coinScore));
    SetText(modifierText,
            ModifierText(numbers::General(modifierScore), numbertext::ForPlayer(engine())));
    deathCount = prefs.GetInt(prefkeys::kRevival);
    setLives(deathCount);
}

Routine GameManager::StartRevivalCountdown(float countdownValue) {
    if (uicontroller) uicontroller->RevivalPowerUp();
    currCountdownValue = countdownValue;
    for (;;) {
        if (currCountdownValue < 1.0f) {
            if (uicontroller) uicontroller->RevivalHide();
            co_return;
        }
        SetText(countdownText, numbertext::Decimal(numbers::General(currCountdownValue),
                                                   numbertext::ForPlayer(engine())));
        co_await Seconds{1.0f};
        currCountdownValue -= 1.0f;
        if (currCountdownValue <= 1.0f) {
            noTap = true;
            isGameRevival = false;
        }
    }
}

}  // namespace game
