// GameManager, the run manager of a level scene: the tutorial gate and the start tap, the score,
// coins and multiplier, the heads-up display, pause and resume, the waiting hero's dance, and what
// happens from the first crash to the end of a run (hearts, the challenge, the continued run after
// a right answer, the final death with the device high score).
//
// A run may span several visits of the level scene: a revival reloads the scene and the new run
// manager continues from the preferences "Revival", "score" and "coinScore".
#pragma once

#include "frontend/ui_controller.h"
#include "platform/anim.h"
#include "platform/core.h"
#include "platform/ui.h"
#include "run/player_motor.h"
#include "shared/level_run.h"
#include "shared/number_format.h"

namespace game {

class GameManager final : public engine::BehaviourOf<GameManager>, public LevelRun {
public:
    // The one of the engine (Engine::instance); null when there is none.
    static GameManager* Instance(engine::Engine& engine);

    // ---- set by the level's scene builder ----
    int levelID = 1;
    engine::Ref<UIController> uicontroller;
    engine::Ref<engine::Animator> deathMenuAnim;  // final-death menu: "Dead"
    engine::Ref<engine::Animator> gameCanvas;     // HUD: "Show", "Hide"
    engine::Ref<engine::Animator> menuAnim;       // start panel: "Hide"
    engine::Ref<engine::Animator> diamondAnim;    // HUD coin icon: "Collect"
    engine::Ref<engine::Label> deadScoreText;
    engine::Ref<engine::Label> deadCoinText;
    // Optional: the final menu's "Run 260 + coins 18 x 10 = 440", the figure the school sees.
    engine::Ref<engine::Label> deadSumText;
    engine::Ref<engine::Label> postScoreText;
    engine::Ref<engine::RichLabel> globalHighScoreText;
    engine::Ref<engine::RichLabel> highScoreText;
    engine::Ref<engine::RichLabel> countdownText;
    engine::Ref<engine::SceneObject> QuestionPanel;
    engine::Ref<engine::SceneObject> pauseButton;
    engine::Ref<engine::SceneObject> resumeButton;
    engine::Ref<engine::Label> scoreText;
    engine::Ref<engine::Label> coinText;
    engine::Ref<engine::Label> modifierText;
    engine::Ref<engine::VectorImage> heart1;
    engine::Ref<engine::VectorImage> heart2;
    engine::Ref<engine::VectorImage> heart3;
    // A teacher's accommodation: one heart more, lost first (set by the scene; 0 or 1).
    int extraHearts = 0;
    engine::Ref<engine::VectorImage> heartExtra;
    // Shown on the final-death menu when the run beat the device's best (optional).
    engine::Ref<engine::SceneObject> newBestBadge;

    // ---- run state ----
    int lastScore = 0;
    bool IsDead = false;
    bool isGameStarted = false;
    bool isGameRevival = false;
    bool noTap = false;
    bool hadTutorial = false;
    bool StartButton = false;
    engine::Ref<PlayerMotor> motor;
    float score = 0.0f;
    float coinScore = 0.0f;
    float modifierScore = 1.0f;
    int deathCount = 0;
    float currCountdownValue = 0.0f;

    // The score as one whole number: truncated toward zero, the largest stored integer at most.
    // The one number shown, stored, compared and posted.
    int WholeScore() const { return numbers::Truncate(score); }

    // ---- what the behaviours around the run tell it (LevelRun) ----
    int LevelId() const override { return levelID; }
    void GetCoin() override;
    void PressStart() override { StartButton = true; }
    void ReadyToPlay() override;

    void ShowTutorial();
    void UpdateModifier(float modifierAmount);
    void OnPauseButton();
    void OnResume();
    void OnDeath();
    void setLives(int deathCount);
    void AbsoluteDeath();

    engine::Routine StartDanceCountdown(float countdownValue);
    engine::Routine StartRevivalCountdown(float countdownValue);

    void OnCreate() override;
    void OnFrame() override;
    void VisitRefs(engine::RefVisitor& visit) override;
    void RequireRefs(engine::RequiredRefs& need) override;

private:
    void StartRun();
    void ContinueRun();
    void PlaySound(int index);
    void SetScrolling(bool scrolling);
    void SetCameraMoving(bool moving);
};

}  // namespace game
