// The "login" scene: a device that is already a pupil or a guest passes straight on; the form offers
// the guest entry (the pupil's portal login arrives with the portal client).

#include "scenes/login_scene.h"

#include "frontend/scene_controller.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"
#include "shared/pref_keys.h"

namespace game {

using engine::SceneObject;
namespace pal = ui::palette;

void BuildLoginScene(engine::Engine& e) {
    BeginScene(e);
    const std::string login = e.prefs().GetString(prefkeys::kLoginType);
    if (login == prefkeys::kLoginTypeUser || login == prefkeys::kLoginTypeGuest) {
        e.scenes().Load(scenes::kMenu);
        return;
    }
    AddSkyBackdrop(e);
    engine::World& world = e.world();
    SceneController* scenes = &world.Create("SceneController").Add<SceneController>();
    SceneObject& canvas = engine::CreateCanvas(world, "LoginCanvas");
    AddLogo(e, canvas, -30, 560);
    SceneObject& card = ui::Panel(canvas, "Card", {0.5f, 0.0f}, {0, 50}, {760, 360}, pal::kPaper, 40);
    ui::Text(ui::Box(card, "Title", {0.5f, 1.0f}, {0, -26}, {700, 60}), "Text", "", {44, pal::kInk, true},
             "login.title");
    ui::Text(ui::Box(card, "Hint", {0.5f, 1.0f}, {0, -100}, {680, 90}), "LoginMessage", "", {28, pal::kInk, false},
             "login.hint");
    ui::MakeButton(card, "GuestButton", {0.5f, 0.0f}, {0, 50}, {420, 96}, "login.guest", pal::kGreen,
                   [scenes] { scenes->OnGuestButton(); });
}

}  // namespace game
