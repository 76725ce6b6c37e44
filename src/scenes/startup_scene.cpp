/*
 * Builds the scene the game opens on: sound, localisation manager, backdrop, logo and two panels
 * at the bottom of the canvas. One panel offers the languages, the other shows an ellipsis while
 * something loads. Pressing a language button asks the localisation manager to load that
 * language's table. Both panels are handed to a StartupManager at the end, so they must exist
 * before it is wired up.
 */
#include "scenes/startup_scene.h"

#include "frontend/startup_manager.h"
#include "localisation/localisation_manager.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
namespace pal = ui::palette;

void BuildStartupScene(engine::Engine& e) {
    engine::World& world = e.world();
    AddSoundManager(e);

    // The localisation manager lives in this scene and survives the later ones.
    world.Create("LocalisationManager").Add<localisationManager>();

    AddSkyBackdrop(e);

    SceneObject& canvas = engine::CreateCanvas(world, "StartupCanvas");
    canvas.Get<engine::Canvas>()->fitInside = true;  // whole on any screen shape
    SceneObject& logo = ui::Box(canvas, "Logo", {0.5f, 1.0f}, {0, -28}, {620, 242});
    auto& logoImage = logo.Add<engine::Image>(engine::Picture::Load(e, "Images/logo/logo_EN"));
    logoImage.preserveAspect = true;
    logoImage.raycastTarget = false;

    // No table is loaded yet, so this panel speaks every language at once.
    SceneObject& choose =
        ui::Panel(canvas, "LanguagePanel", {0.5f, 0.0f}, {0, 40}, {1160, 380}, pal::kShade, 44);
    ui::Text(ui::Box(choose, "Title", {0.5f, 1.0f}, {0, -18}, {1100, 60}), "Text",
             "Choose your language \xC2\xB7 Sprache w\xC3\xA4hlen \xC2\xB7 Odaberi jezik \xC2\xB7 "
             "Hizkuntza aukeratu \xC2\xB7 Elige tu idioma",
             {30, pal::kPaper, true});
    struct Choice {
        const char* code;
        const char* name;
        Color colour;
    };
    static const Choice kChoices[] = {
        {"gc_EN", "English", Color::Hex(0x2f7fd1)},
        {"gc_DE", "Deutsch", Color::Hex(0xe0523f)},
        {"gc_HR", "Hrvatski", Color::Hex(0x2fb36d)},
        {"gc_BAQ", "Euskara", Color::Hex(0xf39b2b)},
        {"gc_ES", "Espa\xC3\xB1ol", Color::Hex(0x8e5bd6)},
    };
    // The bound must match the number of entries in kChoices. Centres run from -440 to 440 in
    // steps of 220, so buttons 200 wide leave gaps of 20.
    for (int i = 0; i < 5; ++i) {
        const Choice& c = kChoices[i];
        const float x = -440.0f + 220.0f * static_cast<float>(i);
        SceneObject& b = ui::Panel(choose, std::string("Language_") + c.code, {0.5f, 0.5f},
                                   {x, -30}, {200, 150}, c.colour, 36);
        // The manager is looked up at press time, and a press does nothing if there is none. The
        // code is copied into the closure, while the engine is held by reference and must outlive
        // the button.
        b.Add<engine::Button>().AddPressAction([&e, code = std::string(c.code)] {
            if (localisationManager* manager = localisationManager::instance(e))
                manager->LoadLocalizedText(code);
        });
        ui::Text(ui::Box(b, "Name", {0.5f, 0.5f}, {0, 0}, {190, 70}), "Text", c.name,
                 {34, pal::kPaper, true});
    }
    // Starts hidden, while the loading panel below stays active; both occupy the same bottom area
    // and would overlap if shown together.
    choose.SetActive(false);

    SceneObject& loading =
        ui::Panel(canvas, "Loading", {0.5f, 0.0f}, {0, 120}, {420, 90}, pal::kShade, 44);
    ui::Text(loading, "Text", "\xE2\x80\xA6", {48, pal::kPaper, true});

    // The manager gets plain pointers to the panels, which live in the same world as it does.
    auto& startup = world.Create("Startup").Add<StartupManager>();
    startup.langSelect = &choose;
    startup.loadingPrep = &loading;
}

}  // namespace game
