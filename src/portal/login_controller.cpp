#include "portal/login_controller.h"

#include "frontend/localised_text.h"
#include "frontend/scene_controller.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/json.h"
#include "portal/portal_api.h"
#include "shared/pref_keys.h"

namespace game {

void LoginController::OnCreate() {
    const std::string login = engine().prefs().GetString(prefkeys::kLoginType);
    if (login == prefkeys::kLoginTypeUser || login == prefkeys::kLoginTypeGuest)
        engine().scenes().Load(scenes::kMenu);
}

void LoginController::OnFirstFrame() {
    // With a portal to log in to, the typing goes to the user name at once: Enter there never
    // plays as a guest.
    if (username && username->IsInteractable()) username->Focus();
}

void LoginController::OnLoginButton() {
    StartRoutine(PostForm());
}

engine::Routine LoginController::PostForm() {
    engine::Engine& e = engine();
    usernameString = username ? username->text : std::string();
    passwordString = password ? password->text : std::string();
    engine::HttpForm form;
    form.Add("username", usernameString);
    form.Add("password", passwordString);
    engine::HttpClient& client = engine::HttpClient::Of(e);
    const std::shared_ptr<engine::HttpRequest> request = client.Post(portal::kLoginPath, form);
    form = {};
    passwordString.clear();
    co_await request;

    auto say = [this](const std::string& message) {
        if (LoginMessage) LoginMessage->text = message;
    };
    if (request->isHttpError() && request->responseCode() == kTooManyTries) {
        // The portal holds the account back for a while after several wrong passwords: the
        // pupil is told to wait, in their own language, rather than that the server is down.
        say(LocalisedText(e, kTooManyTriesKey, kTooManyTriesEnglish));
        client.ClearCookies();
        co_return;
    }
    if (portal::Failed(*request)) {
        say("Server Timeout Error!");
        client.ClearCookies();
        co_return;
    }
    const engine::JsonDocument doc = engine::JsonDocument::Parse(request->text());
    const engine::JsonRecordReader reader(doc.root());
    if (!doc.ok() || !reader.IsObject()) {
        say(kUnexpectedLogin);
        client.ClearCookies();
        co_return;
    }
    LoginJSON answer;
    reader.Field("status", answer.status);
    reader.Field("username", answer.username);
    if (answer.status != 200) {
        say("Wrong Username / Password");
        client.ClearCookies();
        // A refused password goes: the next try starts from an empty field, the caret in it.
        if (password) {
            password->Clear();
            password->Focus();
        }
        co_return;
    }
    const std::string cookie = portal::SessionCookieFrom(*request);
    if (cookie.empty()) {
        say(kUnexpectedLogin);
        client.ClearCookies();
        co_return;
    }
    e.log().Info("Correctly Logged In");
    cookieString = cookie;
    // The portal's spelling of the name, else the one typed: either way the same account.
    prefkeys::EnterAccount(
        prefkeys::PupilAccount(answer.username.empty() ? usernameString : answer.username),
        e.prefs(), e.credentials());
    e.prefs().SetString(prefkeys::kLoginType, prefkeys::kLoginTypeUser);
    e.credentials().Set(prefkeys::kSessionCookie, cookieString);
    e.scenes().Load(scenes::kMenu);
}

}  // namespace game
