// UIController opens and closes the panels laid over the running game (pause menu, tutorial,
// challenge, revival overlay) by firing their animation triggers, delays the challenge's slides,
// and takes the start panel's tap.
#pragma once

#include <string>

#include "platform/anim.h"
#include "platform/core.h"
#include "platform/ui.h"

namespace game {

class UIController final : public engine::BehaviourOf<UIController> {
public:
    // The registered controller; a new one registers only when no live one is registered.
    // The one of the engine (Engine::instance); null when there is none.
    static UIController* instance(engine::Engine& engine);

    engine::Ref<engine::Animator> tutorialAnimator;  // "show", "hide"
    engine::Ref<engine::Animator> pauseMenu;         // "show", "hide"
    engine::Ref<engine::SceneObject> revivalPanel;
    engine::Ref<engine::Animator> revivalAnimator;    // "powerup", "hide"
    engine::Ref<engine::Animator> challengeAnimator;  // "show", "hide"
    engine::Ref<engine::SceneObject> educationalContent;
    engine::Ref<engine::SceneObject> loadingImage;
    engine::Ref<engine::Label> devX, devY, devZ, devString;  // optional

    void ShowPause();
    void HidePause();
    void StartTheGame();
    void SetRevivalTrue();
    void SetRevivalFalse();
    void RevivalPowerUp();
    void RevivalHide();
    void ShowTutorial();
    void HideTutorial();
    void ShowChallengePanel();
    void HideChallengePanel();
    void FlashFrame() {}
    void TextDevUI(engine::Label& textField, const std::string& DevString);
    void TextDevUI(const std::string& DevString);
    void TextDevXUI(const std::string& DevString);
    void TextDevYUI(const std::string& DevString);
    void TextDevZUI(const std::string& DevString);

    engine::Routine ShowEducationalContent();
    // While the lesson is up the run stands still behind its panel: the scene is shown as it was
    // drawn rather than drawn again every frame, so the lesson draws as fast as play.
    void HoldSceneBehindPanel(bool hold);

    void OnCreate() override;
    void OnDestroy() override;
    void VisitRefs(engine::RefVisitor& visit) override;
    void RequireRefs(engine::RequiredRefs& need) override;
};

}  // namespace game
