#include "run/desktop_keys.h"

#include "frontend/scene_controller.h"
#include "frontend/ui_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/game_manager.h"

namespace game {

using engine::Key;

void DesktopKeys::OnFrame() {
    GameManager* run = GameManager::Instance(engine());
    if (!run) return;
    const engine::Input& input = engine().input();
    // The arrow keys steer the hero while the run is played, and move the focus between buttons
    // whenever a panel is up (tutorial, pause, challenge, final death).
    if (auto* ui = engine().module<engine::Interface>())
        ui->navigationEnabled =
            !(run->isGameStarted && !run->IsDead && engine().time().TimeScale() > 0.0f);

    if (input.KeyWentDown(Key::kEscape)) {
        // The buttons on screen say which of the two is possible now.
        if (run->resumeButton && run->resumeButton->ActiveInHierarchy())
            run->OnResume();
        else if (run->pauseButton && run->pauseButton->ActiveInHierarchy())
            run->OnPauseButton();
        else if (!run->isGameStarted && !run->StartButton && !run->isGameRevival && !run->noTap)
            // Before the run, as the start panel's back button: back to the menu.
            if (SceneController* scenes = world().FindOfType<SceneController>())
                scenes->OnMainMenuButton();
        return;
    }

    if (run->isGameStarted || run->StartButton || run->isGameRevival || run->noTap) return;
    for (const Key k : {Key::kLeft, Key::kRight, Key::kUp, Key::kDown, Key::kA, Key::kD, Key::kW,
                        Key::kS, Key::kSpace, Key::kEnter}) {
        if (input.KeyWentDown(k)) {
            if (UIController* ui = UIController::instance(engine())) ui->StartTheGame();
            return;
        }
    }
}

void DesktopKeys::OnDestroy() {
    if (auto* ui = engine().module<engine::Interface>()) ui->navigationEnabled = true;
}

}  // namespace game
