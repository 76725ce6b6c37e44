// The "login" scene: the pupil's portal login (user name, masked password, Enter or the login
// button submits), the message label and the guest entry. A device that is already a pupil or a
// guest passes straight on (LoginController's skip check). With no portal address set the form says
// so and only the guest entry works.
//
// Keyboard and controller: the guest button has the first focus, so a new player's Enter (or A)
// plays at once; Tab (or an arrow) from there reaches the user-name field, which takes the typing,
// and Tab goes on to the password.
//
// Layout: one card of 680 x 420 layout units under a small logo, which fits every screen from a
// 9:16 phone held upright (720 units wide) to a 21:9 monitor (about 620 units high).

#include "scenes/login_scene.h"

#include "frontend/scene_controller.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "portal/login_controller.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"

namespace game {

using engine::SceneObject;
namespace pal = ui::palette;

namespace {

constexpr engine::Color kFieldFill = engine::Color::Hex(0xe8eef4);
constexpr engine::Color kPlaceholderInk = engine::Color::Hex(0x7c8a98);

engine::InputField& MakeField(SceneObject& card, const std::string& name, float y,
                              const std::string& placeholderKey, bool password) {
    SceneObject& box = ui::Panel(card, name, {0.5f, 1.0f}, {0, y}, {560, 62}, kFieldFill, 16);
    auto& field = box.Add<engine::InputField>();
    field.password = password;
    field.characterLimit = 64;
    const ui::TextStyle typed{28, pal::kInk, false, engine::Alignment::kLeft};
    const ui::TextStyle hint{26, kPlaceholderInk, false, engine::Alignment::kLeft};
    field.textLabel =
        &ui::Text(ui::Box(box, "Text", {0.5f, 0.5f}, {0, 0}, {524, 50}), "Text", "", typed);
    field.placeholder = &ui::Text(ui::Box(box, "Placeholder", {0.5f, 0.5f}, {0, 0}, {524, 50}),
                                  "Text", "", hint, placeholderKey);
    return field;
}

}  // namespace

void BuildLoginScene(engine::Engine& e) {
    SceneController* scenes = &BeginScreenScene(e);
    engine::World& world = e.world();
    const bool hasPortal = engine::HttpClient::Of(e).HasPortal();
    SceneObject& canvas = engine::CreateCanvas(world, "LoginCanvas");
    AddLogo(e, canvas, -8, 400);

    SceneObject& card =
        ui::Panel(canvas, "Card", {0.5f, 0.0f}, {0, 24}, {680, 420}, pal::kPaper, 40);
    ui::Text(ui::Box(card, "Title", {0.5f, 1.0f}, {0, -14}, {620, 54}), "Text", "",
             {40, pal::kInk, true}, "login.title");
    engine::InputField& user = MakeField(card, "Username", -78, "login.username", false);
    engine::InputField& pass = MakeField(card, "Password", -152, "login.password", true);
    engine::Label& message =
        ui::Text(ui::Box(card, "Message", {0.5f, 1.0f}, {0, -224}, {640, 74}), "LoginMessage", "",
                 {25, pal::kInk, false}, hasPortal ? "login.hint" : "login.noportal");

    SceneObject& controllerObject = world.Create("LoginController");
    auto& login = controllerObject.Add<LoginController>();
    login.username = &user;
    login.password = &pass;
    login.LoginMessage = &message;
    LoginController* controller = &login;

    engine::Button& loginButton =
        ui::MakeButton(card, "LoginButton", {0.5f, 0.0f}, {-160, 26}, {300, 88}, "login.button",
                       pal::kGreen, [controller] { controller->OnLoginButton(); });
    engine::Button& guestButton = ui::MakeButton(
        card, "GuestButton", {0.5f, 0.0f}, {160, 26}, {300, 88}, "login.guest", pal::kBlue,
        [scenes] { scenes->OnGuestButton(); }, 28.0f);
    guestButton.defaultFocus = !hasPortal;
    // The two ways in, labelled at one size.
    auto& buttonSizes = card.Add<ui::SameTextSize>();
    buttonSizes.AddButton(loginButton);
    buttonSizes.AddButton(guestButton);
    user.defaultFocus = hasPortal;
    // Enter in either field submits the form.
    for (engine::InputField* field : {&user, &pass})
        field->AddSubmitAction([controller](const std::string&) { controller->OnLoginButton(); });
    if (!hasPortal) {
        user.interactable = false;
        pass.interactable = false;
        loginButton.interactable = false;
    }
}

}  // namespace game
