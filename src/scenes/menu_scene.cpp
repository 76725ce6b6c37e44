// The "menu" scene: the four levels, with the guests' unlocking by high score, and the language
// change.

#include "scenes/menu_scene.h"

#include "frontend/scene_controller.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"
#include "shared/pref_keys.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
namespace pal = ui::palette;

// The guests' unlocking of levels 2 to 4 by the device's high scores of the level before.
bool GuestUnlocked(const engine::PreferenceStore& prefs, int level) {
    switch (level) {
        case 1: return true;
        case 2: return prefs.GetInt(prefkeys::HighScore(1)) > 500;
        case 3: return prefs.GetInt(prefkeys::HighScore(2)) > 600;
        case 4: return prefs.GetInt(prefkeys::HighScore(3)) > 800;
        default: return false;
    }
}

void BuildMenuScene(engine::Engine& e) {
    BeginScene(e);
    AddSkyBackdrop(e);
    engine::World& world = e.world();
    SceneController* scenes = &world.Create("SceneController").Add<SceneController>();
    SceneObject& canvas = engine::CreateCanvas(world, "MenuCanvas");
    AddLogo(e, canvas, -16, 480);
    SceneObject& card = ui::Panel(canvas, "LevelSelect", {0.5f, 0.0f}, {0, 30}, {1200, 470}, pal::kShade, 44);
    ui::Text(ui::Box(card, "Title", {0.5f, 1.0f}, {0, -20}, {1000, 56}), "Text", "", {40, pal::kPaper, true},
             "menu.levels.title");
    const Color colours[] = {Color::Hex(0x4aa3df), Color::Hex(0xf2b134), Color::Hex(0x8e9aa8), Color::Hex(0xc97b4a)};
    const bool guest = e.prefs().GetString(prefkeys::kLoginType) == prefkeys::kLoginTypeGuest;
    for (int level = 1; level <= 4; ++level) {
        const float x = -441.0f + 294.0f * static_cast<float>(level - 1);
        const std::string n = std::to_string(level);
        auto& button = ui::MakeButton(card, "Level" + n, {0.5f, 0.5f}, {x, 10}, {270, 250}, "menu.level" + n + ".name",
                                      colours[level - 1], [scenes, level] { scenes->LoadLevel(level, true); }, 40);
        SceneObject& about = ui::Box(button.owner(), "About", {0.5f, 0.0f}, {0, 24}, {240, 80});
        ui::Text(about, "Text", "", {22, pal::kPaper, false}, "menu.level" + n + ".about");
        if (guest && !GuestUnlocked(e.prefs(), level)) {
            button.interactable = false;
            SceneObject& lock = ui::Box(card, "Locked" + n, {0.5f, 0.0f}, {x, 40}, {270, 60});
            ui::Text(lock, "Text", "", {20, pal::kPaper, true}, "menu.level" + n + ".locked");
        }
    }
    ui::MakeButton(canvas, "LanguageButton", {1, 1}, {-24, -24}, {260, 76}, "menu.language", pal::kBlue,
                   [scenes] { scenes->OnLanguageButton(); }, 28);
}

}  // namespace game
