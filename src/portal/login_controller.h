// LoginController, the behaviour of the "login" scene: the skip check for a device that is already
// a pupil or a guest, and the login form's attempts against the portal.
//
// A device marked "user" passes to the menu even when its session cookie is gone (the secret
// service was not there and the game has restarted since): the portal then refuses the session,
// and the menu offers its Log in button, which brings the pupil back to this form.
#pragma once

#include <string>

#include "platform/core.h"
#include "platform/ui.h"

namespace game {

class LoginController final : public engine::BehaviourOf<LoginController> {
public:
    // Shown when the portal answered but not as a login answers: status 200 without a session
    // cookie, or a body that is not a JSON object. Nothing is stored and the form stays.
    static constexpr const char* kUnexpectedLogin = "Unexpected answer from the portal!";
    // The portal's answer while it holds an account back after wrong passwords (HTTP 429), and
    // what the form then says: the table's text, or this English one without a table.
    static constexpr long kTooManyTries = 429;
    static constexpr const char* kTooManyTriesKey = "login.toomany";
    static constexpr const char* kTooManyTriesEnglish = "Too many tries, wait a minute";

    // ---- set by the scene's builder ----
    engine::Ref<engine::InputField> username;
    engine::Ref<engine::InputField> password;
    engine::Ref<engine::Label> LoginMessage;

    // ---- state ----
    std::string usernameString;
    // Held only while an attempt is sent; never stored, logged or shown.
    std::string passwordString;
    std::string cookieString;

    struct LoginJSON {
        int status = 0;
        std::string username;
    };

    void OnLoginButton();
    engine::Routine PostForm();

    void OnCreate() override;
    void OnFirstFrame() override;
    void VisitRefs(engine::RefVisitor& visit) override { visit(username, password, LoginMessage); }
};

}  // namespace game
