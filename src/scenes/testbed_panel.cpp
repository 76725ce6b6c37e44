// The testbed's interface panel: one of every widget kind, so a new engineer sees them all at work
// (labels in the five languages, rich text, a button, a toggle, an input field, a paged scroll
// view, a radial fill at half, an SVG picture).

#include <memory>

#include "challenge/snap_pager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/testbed.h"
#include "scenes/ui_kit.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
namespace pal = ui::palette;

void BuildTestbedPanel(engine::Engine& e) {
    engine::World& world = e.world();
    SceneObject& canvas = engine::CreateCanvas(world, "TestbedCanvas");
    SceneObject& panel = ui::Panel(canvas, "WidgetPanel", {1, 0.5f}, {-24, 0}, {520, 680},
                                   Color{0.99f, 0.98f, 0.95f, 0.92f}, 32);

    ui::Text(ui::Box(panel, "Title", {0, 1}, {24, -16}, {472, 44}), "Text", "Widgets",
             {36, pal::kInk, true, engine::Alignment::kLeft});

    // Five languages, with every letter the game needs.
    const char* kLines[] = {
        "English: Save the planet!",
        "Deutsch: Grüße, schön, Spaß",
        "Hrvatski: Čist zrak, ćao, đak, šuma, život",
        "Euskara: Kaixo, mendia eta itsasoa",
        "Español: ¿Qué tal? ¡Olé! á é í ó ú ñ",
    };
    for (int i = 0; i < 5; ++i)
        ui::Text(ui::Box(panel, "Language" + std::to_string(i), {0, 1}, {24, -66.0f - 34.0f * i},
                         {472, 32}),
                 "Text", kLines[i], {24, pal::kInk, false, engine::Alignment::kLeft});
    ui::RichText(ui::Box(panel, "Rich", {0, 1}, {24, -240}, {472, 36}), "Text",
                 "<b>Bold</b>, <color=#e0523f>colour</color> and <size=34>size</size>",
                 {24, pal::kInk, false, engine::Alignment::kLeft});

    // A button that counts its presses.
    auto presses = std::make_shared<int>(0);
    engine::Label* pressLabel =
        &ui::Text(ui::Box(panel, "Presses", {0, 1}, {250, -300}, {246, 60}), "Text",
                  "Pressed 0 times", {22, pal::kInk, false, engine::Alignment::kLeft});
    engine::Ref<engine::Label> pressRef(pressLabel);
    auto& button = ui::MakeButton(
        panel, "Button", {0, 1}, {24, -296}, {210, 64}, "", pal::kGreen, [pressRef, presses] {
            ++*presses;
            if (pressRef) pressRef->text = "Pressed " + std::to_string(*presses) + " times";
        });
    if (auto* text = button.owner().FindChild("Label/Text"))
        text->Get<engine::Label>()->text = "Press me";

    // A toggle: a box with a check mark.
    SceneObject& toggleBox =
        ui::Panel(panel, "Toggle", {0, 1}, {24, -376}, {56, 56}, pal::kBlue, 14);
    auto& toggle = toggleBox.Add<engine::Toggle>();
    SceneObject& check = ui::Box(toggleBox, "Check", {0.5f, 0.5f}, {0, 0}, {34, 34});
    check.Add<engine::Image>(ui::Dot(pal::kGold)).raycastTarget = false;
    toggle.checkmark = &check;
    toggle.SetIsOnWithoutNotify(true);
    ui::Text(ui::Box(panel, "ToggleLabel", {0, 1}, {92, -376}, {160, 56}), "Text", "Music",
             {24, pal::kInk, false, engine::Alignment::kLeft});

    // An input field for a password: it shows dots.
    SceneObject& field =
        ui::Panel(panel, "Password", {0, 1}, {250, -376}, {246, 56}, Color::Hex(0xe8eef4), 14);
    auto& input = field.Add<engine::InputField>();
    input.password = true;
    input.text = "secret";
    input.textLabel = &ui::Text(ui::Box(field, "Text", {0, 0.5f}, {14, 0}, {220, 44}), "Text", "",
                                {26, pal::kInk, false, engine::Alignment::kLeft});
    input.placeholder =
        &ui::Text(ui::Box(field, "Placeholder", {0, 0.5f}, {14, 0}, {220, 44}), "Text", "Password",
                  {24, Color::Hex(0x8896a4), false, engine::Alignment::kLeft});

    // A scroll view with three pages, paged like the slides.
    SceneObject& view = ui::Box(panel, "Pages", {0, 0}, {24, 24}, {300, 200});
    view.Add<engine::Image>().color = Color::Hex(0xdfe8f0);
    view.Add<engine::Mask>();
    auto& scroll = view.Add<engine::ScrollView>();
    scroll.vertical = false;
    scroll.inertia = false;
    scroll.movement = engine::ScrollMovement::kUnrestricted;
    SceneObject& content = ui::Box(view, "Content", {0.5f, 0.5f}, {0, 0}, {300, 200});
    scroll.content = content.Get<engine::RectTransform>();
    const Color pageColours[] = {pal::kOrange, pal::kGreen, pal::kBlue};
    for (int i = 0; i < 3; ++i) {
        SceneObject& page = ui::Panel(content, "Page" + std::to_string(i), {0.5f, 0.5f}, {0, 0},
                                      {280, 180}, pageColours[i], 20);
        ui::Text(page, "Text", "Page " + std::to_string(i + 1) + " of 3 \xE2\x80\x94 swipe",
                 {28, pal::kPaper, true});
    }
    view.Add<TutorialSnapRect>();

    // A radial fill at half, and an SVG picture.
    SceneObject& ring = ui::Box(panel, "Radial", {1, 0}, {-24, 124}, {110, 110});
    auto& fill = ring.Add<engine::Image>(ui::Dot(pal::kGreen, 110));
    fill.type = engine::ImageType::kFilled;
    fill.fillAmount = 0.5f;
    fill.raycastTarget = false;
    ui::Text(ui::Box(panel, "RadialLabel", {1, 0}, {-24, 96}, {110, 30}), "Text", "50%",
             {22, pal::kInk, true});
    SceneObject& picture = ui::Box(panel, "Picture", {1, 0}, {-24, 14}, {150, 76});
    picture.Add<engine::VectorImage>(engine::Picture::Load(e, "Images/logo/logo_EN"))
        .raycastTarget = false;
}

}  // namespace game
