#include "frontend/ui_controller.h"

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "shared/level_run.h"

namespace game {

UIController* UIController::instance(engine::Engine& engine) {
    return engine.instance<UIController>();
}

namespace {
// A reference that is not set, or no longer resolves, makes the call do nothing.
void Fire(engine::Ref<engine::Animator>& anim, std::string_view trigger) {
    if (anim) anim->SetTrigger(trigger);
}
void SetLabel(engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void UIController::RequireRefs(engine::RequiredRefs& need) {
    // The dev labels are left out because their setters accept a missing label.
    need("tutorialAnimator", tutorialAnimator);
    need("pauseMenu", pauseMenu);
    need("revivalPanel", revivalPanel);
    need("revivalAnimator", revivalAnimator);
    need("challengeAnimator", challengeAnimator);
    need("educationalContent", educationalContent);
    need("loadingImage", loadingImage);
}

void UIController::VisitRefs(engine::RefVisitor& visit) {
    visit(tutorialAnimator, pauseMenu, revivalPanel, revivalAnimator, challengeAnimator,
          educationalContent, loadingImage, devX, devY, devZ, devString);
}

void UIController::OnCreate() {
    // The first live controller keeps the registration; a later one leaves it alone.
    if (!instance(engine())) engine().SetInstance(*this);
}

void UIController::OnDestroy() {
    HoldSceneBehindPanel(false);  // the next scene draws its own
}

void UIController::HoldSceneBehindPanel(bool hold) {
    if (engine::Renderer* renderer = engine().module<engine::Renderer>()) renderer->HoldScene(hold);
}

void UIController::ShowPause() {
    Fire(pauseMenu, "show");
}
void UIController::HidePause() {
    Fire(pauseMenu, "hide");
}

void UIController::StartTheGame() {
    engine().log().Info("Click Splash Panel");
    if (LevelRun* run = LevelRun::Of(engine())) run->PressStart();
}

void UIController::SetRevivalTrue() {
    if (revivalPanel) revivalPanel->SetActive(true);
}
void UIController::SetRevivalFalse() {
    if (revivalPanel) revivalPanel->SetActive(false);
}
void UIController::RevivalPowerUp() {
    Fire(revivalAnimator, "powerup");
}
void UIController::RevivalHide() {
    Fire(revivalAnimator, "hide");
}
void UIController::ShowTutorial() {
    Fire(tutorialAnimator, "show");
}

void UIController::HideTutorial() {
    Fire(tutorialAnimator, "hide");
    if (LevelRun* run = LevelRun::Of(engine())) run->ReadyToPlay();
}

void UIController::ShowChallengePanel() {
    Fire(challengeAnimator, "show");
    StartRoutine(ShowEducationalContent());
}

void UIController::HideChallengePanel() {
    HoldSceneBehindPanel(false);
    Fire(challengeAnimator, "hide");
}

engine::Routine UIController::ShowEducationalContent() {
    int counter = 2;
    do {
        co_await engine::Seconds{0.9f};
        // By now the panel is up and the crash has played out behind it.
        HoldSceneBehindPanel(true);
        --counter;
        engine().log().Info(std::to_string(counter));
    } while (counter > 0);
    if (educationalContent) educationalContent->SetActive(true);
    if (loadingImage) loadingImage->SetActive(false);
}

void UIController::TextDevUI(engine::Label& textField, const std::string& DevString) {
    textField.text = DevString;
}
void UIController::TextDevUI(const std::string& DevString) {
    SetLabel(devString, DevString);
}
void UIController::TextDevXUI(const std::string& DevString) {
    SetLabel(devX, DevString);
}
void UIController::TextDevYUI(const std::string& DevString) {
    SetLabel(devY, DevString);
}
void UIController::TextDevZUI(const std::string& DevString) {
    SetLabel(devZ, DevString);
}

}  // namespace game
