// The login form against an HTTPS portal: every answer the portal can give (and a few it should
// not), what is stored for each, the skip check, and the form's keyboard handling.

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/login_controller.h"
#include "portal_client/test_portal.h"
#include "scenes/scenes.h"

namespace {

using portal_testing::RunUntil;
using portal_testing::TestPortal;

// The game on the "login" scene, its web client pointed at `portal`.
struct LoginScreen {
    testing_support::TestEngine t;
    engine::HttpClient* client = nullptr;

    explicit LoginScreen(const std::string& url,
                         const std::function<void(testing_support::TestEngine&)>& before = {})
        : t(portal_testing::PortalOptions(url)) {
        t.engine().input().SetScreenSize({1280, 720});
        client = &engine::HttpClient::Of(t.engine());
        // The hook runs before Start, so that what it stores is in place when the login scene
        // opens and decides whether to skip the form.
        if (before) before(t);
        game::RegisterScenes(t.engine().scenes());
        t.engine().Start("login");
        // After these steps the current scene need not be "login": with a stored guest or pupil
        // session the game has already moved on to the menu.
        t.Step(2);
    }
    std::string scene() { return t.engine().scenes().Current(); }
    // message() and Attempt use this pointer unchecked, so they are meant for the time the login
    // form is on screen. After an accepted login the scene is "menu", and only the stored values
    // are worth checking.
    game::LoginController* login() { return t.world().FindOfType<game::LoginController>(); }
    std::string message() { return login()->LoginMessage->text; }
    // Fills the fields directly, presses the button and waits for the answer. A failed ASSERT
    // leaves only this method and not the test that called it, so the test's later checks still
    // run.
    void Attempt(const std::string& user, const std::string& password) {
        login()->username->text = user;
        login()->password->text = password;
        t.world().FindByName("LoginButton")->Get<engine::Button>()->Press();
        ASSERT_TRUE(RunUntil(t, [this] { return client->PendingCount() == 0; }));
        // The answer has arrived by now; these steps let the controller act on it and a requested
        // scene change happen.
        t.Step(2);
    }
};

TEST(LoginTest, EachAnswerOfThePortalLeadsToTheMenuOrToItsMessageWithNothingStored) {
    const std::string deep = std::string(2000, '[') + std::string(2000, ']');
    struct Case {
        const char* name;
        int httpStatus;
        std::string body;
        const char* cookieHeader;  // header name, nullptr for none
        const char* cookieValue;
        const char* storedCookie;  // nullptr: nothing stored, the form stays with `message`
        const char* message;
    };
    const char* kRefused = "Wrong Username / Password";
    const char* kTimeout = "Server Timeout Error!";
    const char* kOdd = game::LoginController::kUnexpectedLogin;
    const Case cases[] = {
        {"accepted, cookie with attributes", 200, R"({"status":200,"username":"ana"})",
         "Set-Cookie", "sid=abc123; Path=/; HttpOnly", "sid=abc123", nullptr},
        {"accepted, cookie without attributes", 200, R"({"status":200})", "Set-Cookie",
         "sid=abc123", "sid=abc123", nullptr},
        {"accepted, header name in lower case", 200, R"({"status":200})", "set-cookie",
         "sid=x1;path=/", "sid=x1", nullptr},
        {"accepted without a cookie", 200, R"({"status":200})", nullptr, nullptr, nullptr, kOdd},
        {"accepted with an empty cookie", 200, R"({"status":200})", "Set-Cookie", "; Path=/",
         nullptr, kOdd},
        {"refused in the body", 200, R"({"status":401})", "Set-Cookie", "sid=no", nullptr,
         kRefused},
        {"status as a string", 200, R"({"status":"200"})", "Set-Cookie", "sid=no", nullptr,
         kRefused},
        {"status null", 200, R"({"status":null})", "Set-Cookie", "sid=no", nullptr, kRefused},
        {"status missing", 200, R"({"username":"ana"})", "Set-Cookie", "sid=no", nullptr, kRefused},
        {"status a huge number", 200, R"({"status":99999999999999999999})", "Set-Cookie", "sid=no",
         nullptr, kRefused},
        {"refused with HTTP 401", 401, R"({"status":401})", nullptr, nullptr, nullptr, kTimeout},
        {"server error", 500, "oops", nullptr, nullptr, nullptr, kTimeout},
        {"held back after wrong passwords", 429, R"({"status":429})", nullptr, nullptr, nullptr,
         "Too many tries, wait a minute"},
        {"body not JSON", 200, "<html>welcome</html>", "Set-Cookie", "sid=no", nullptr, kOdd},
        {"body an array", 200, R"([{"status":200}])", "Set-Cookie", "sid=no", nullptr, kOdd},
        {"body empty", 200, "", "Set-Cookie", "sid=no", nullptr, kOdd},
        {"body nested too deep", 200, deep, "Set-Cookie", "sid=no", nullptr, kOdd},
        {"body not UTF-8", 200, "{\"status\":200,\"username\":\"\xff\xfe\"}", "Set-Cookie",
         "sid=no", nullptr, kOdd},
    };
    for (const Case& c : cases) {
        TestPortal portal;
        portal.On("/app/login", [&c](const httplib::Request&, httplib::Response& res) {
            res.status = c.httpStatus;
            if (c.cookieHeader) res.set_header(c.cookieHeader, c.cookieValue);
            res.set_content(c.body, "application/json");
        });
        LoginScreen screen(portal.Url());
        screen.Attempt("ana", "pa55word");
        const auto seen = portal.Last("/app/login");
        EXPECT_EQ(seen.form.find("username")->second, "ana") << c.name;
        EXPECT_EQ(seen.form.find("password")->second, "pa55word") << c.name;
        EXPECT_EQ(seen.Header("Cookie"), "") << c.name;
        if (c.storedCookie) {
            EXPECT_EQ(screen.scene(), "menu") << c.name;
            EXPECT_EQ(screen.t.prefs().GetString("logintype"), "user") << c.name;
            EXPECT_EQ(screen.t.engine().credentials().Get("sessioncookie"), c.storedCookie)
                << c.name;
            EXPECT_TRUE(screen.t.captured().Contains("Correctly Logged In")) << c.name;
        } else {
            EXPECT_EQ(screen.scene(), "login") << c.name;
            EXPECT_EQ(screen.message(), c.message) << c.name;
            EXPECT_FALSE(screen.t.prefs().HasKey("logintype")) << c.name;
            EXPECT_EQ(screen.t.engine().credentials().Get("sessioncookie"), "") << c.name;
            EXPECT_TRUE(screen.login()->passwordString.empty())
                << c.name << ": the password is not kept";
        }
    }
}

TEST(LoginTest, AHeldBackAccountIsToldToWaitInThePlayersLanguage) {
    const std::pair<const char*, const char*> languages[] = {
        {"gc_DE", "Zu viele Versuche, warte eine Minute"},
        {"gc_HR", "Previše pokušaja, pričekaj minutu"},
        {"gc_BAQ", "Saiakera gehiegi, itxaron minutu bat"},
        {"gc_ES", "Demasiados intentos, espera un minuto"},
    };
    for (const auto& [code, text] : languages) {
        TestPortal portal;
        portal.On("/app/login", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "60");
            res.set_content(R"({"status":429})", "application/json");
        });
        LoginScreen screen(portal.Url(), [code = code](testing_support::TestEngine& t) {
            t.prefs().SetString("language", code);
        });
        screen.Attempt("ana", "guess");
        EXPECT_EQ(screen.message(), text) << code;
        EXPECT_EQ(screen.scene(), "login") << code;
    }
}

TEST(LoginTest, ConnectionFailuresShowTheTimeoutMessage) {
    const portal_testing::SilentServer silent;
    // The closed port refuses the connection, while the silent server takes it and never replies,
    // so that attempt ends through the client's time-out. The player sees the same message for
    // both. The list of strings lives for the whole loop, so holding `url` by reference is fine.
    for (const std::string& url :
         {"https://127.0.0.1:" + std::to_string(portal_testing::ClosedPort()),
          "https://127.0.0.1:" + std::to_string(silent.port())}) {
        LoginScreen screen(url);
        screen.Attempt("ana", "pw");
        EXPECT_EQ(screen.message(), "Server Timeout Error!") << url;
        EXPECT_EQ(screen.scene(), "login");
    }
}

TEST(LoginTest, AfterARefusedLoginTheNextAttemptCarriesNoCookie) {
    TestPortal portal;
    int attempts = 0;
    portal.On("/app/login", [&attempts](const httplib::Request&, httplib::Response& res) {
        ++attempts;
        res.set_header("Set-Cookie", "tracker=left-behind; Path=/");
        // The first attempt is refused and later ones are accepted. Both answers set the cookie,
        // because the accepted login needs one to store; without it the second attempt would end
        // in the unexpected-answer message and never reach the menu.
        res.set_content(attempts == 1 ? R"({"status":403})" : R"({"status":200})",
                        "application/json");
    });
    LoginScreen screen(portal.Url());
    screen.Attempt("ana", "wrong");
    EXPECT_EQ(screen.message(), "Wrong Username / Password");
    screen.Attempt("ana", "right");
    // Last is the second attempt's request, which was sent before the second answer could set its
    // cookie again. A cookie here could only come from the refusal.
    EXPECT_EQ(portal.Last("/app/login").Header("Cookie"), "") << "the refusal's cookie was cleared";
    EXPECT_EQ(screen.scene(), "menu");
}

TEST(LoginTest, EmptyFieldsArePostedAsTwoEmptyFields) {
    TestPortal portal;
    portal.Json("/app/login", R"({"status":400})");
    LoginScreen screen(portal.Url());
    screen.Attempt("", "");
    const auto seen = portal.Last("/app/login");
    // Both names must be present even with nothing typed. The form does not hold such an attempt
    // back: it is posted, and the refusal comes from the portal's status 400.
    ASSERT_EQ(seen.form.count("username"), 1u);
    ASSERT_EQ(seen.form.count("password"), 1u);
    EXPECT_EQ(seen.form.find("username")->second, "");
    EXPECT_EQ(screen.message(), "Wrong Username / Password");
}

TEST(LoginTest, TheSkipCheckPassesGuestsAndPupilsOn) {
    struct Case {
        const char* loginType;  // nullptr: none stored
        const char* cookie;
        const char* scene;
    };
    const Case cases[] = {
        {"guest", "", "menu"},
        {"user", "sid=1", "menu"},
        // The cookie was not kept: the menu finds the session refused and offers its Log in button.
        {"user", "", "menu"},
        {"", "sid=1", "login"},
        {nullptr, "", "login"},
        {"teacher", "sid=1", "login"},
    };
    for (const Case& c : cases) {
        LoginScreen screen("https://127.0.0.1:9", [&c](testing_support::TestEngine& t) {
            if (c.loginType) t.prefs().SetString("logintype", c.loginType);
            if (*c.cookie) t.engine().credentials().Set("sessioncookie", c.cookie);
        });
        EXPECT_EQ(screen.scene(), c.scene)
            << (c.loginType ? c.loginType : "(none)") << " / " << c.cookie;
    }
}

TEST(LoginTest, TabMovesThroughTheFormAndEnterSubmits) {
    TestPortal portal;
    portal.Json("/app/login", R"({"status":401})");
    LoginScreen screen(portal.Url());
    auto* ui = screen.t.engine().module<engine::Interface>();
    engine::Input& input = screen.t.engine().input();
    game::LoginController* login = screen.login();
    auto key = [&](engine::Key k, bool shift = false) {
        if (shift) input.InjectKeyDown(engine::Key::kShift);
        input.InjectKeyDown(k);
        screen.t.Step();
        input.InjectKeyUp(k);
        if (shift) input.InjectKeyUp(engine::Key::kShift);
    };
    // With a portal the user name takes the typing from the start: Enter there logs in, never
    // plays as a guest.
    screen.t.Step();
    EXPECT_EQ(ui->FocusedField(), login->username.get());
    input.InjectText("ana");
    screen.t.Step();
    key(engine::Key::kTab);
    EXPECT_EQ(ui->FocusedField(), login->password.get());
    input.InjectText("hunter2");
    screen.t.Step();
    EXPECT_EQ(login->password->DisplayText().find("hunter2"), std::string::npos)
        << "the password shows as dots";
    EXPECT_EQ(login->password->textLabel->text.find("hunter2"), std::string::npos);
    key(engine::Key::kTab);
    EXPECT_EQ(ui->FocusedField(), nullptr);
    EXPECT_EQ(&ui->NavigationFocus()->owner(), screen.t.world().FindByName("LoginButton"));
    key(engine::Key::kTab, true);
    key(engine::Key::kTab, true);
    EXPECT_EQ(ui->FocusedField(), login->username.get());
    EXPECT_EQ(login->username->text, "ana");
    input.InjectKeyDown(engine::Key::kEnter);
    screen.t.Step();
    input.InjectKeyUp(engine::Key::kEnter);
    ASSERT_TRUE(RunUntil(
        screen.t, [&] { return screen.client->PendingCount() == 0 && !portal.Seen().empty(); }));
    screen.t.Step(2);
    const auto seen = portal.Last("/app/login");
    EXPECT_EQ(seen.form.find("username")->second, "ana");
    EXPECT_EQ(seen.form.find("password")->second, "hunter2");
    EXPECT_EQ(screen.message(), "Wrong Username / Password");
    // The refused password is gone and the next try starts in its empty field.
    EXPECT_EQ(login->password->text, "");
    EXPECT_EQ(ui->FocusedField(), login->password.get());
    EXPECT_EQ(login->username->text, "ana");
}

TEST(LoginTest, WithNoPortalSetTheFormSaysSoAndTheGuestButtonStillWorks) {
    LoginScreen screen("");
    EXPECT_EQ(screen.scene(), "login");
    game::LoginController* login = screen.login();
    // With both fields and the login button disabled the player cannot start an attempt that has
    // nowhere to go.
    EXPECT_FALSE(login->username->interactable);
    EXPECT_FALSE(login->password->interactable);
    EXPECT_FALSE(screen.t.world().FindByName("LoginButton")->Get<engine::Button>()->interactable);
    // Only the word is looked for, so the sentence around it may be reworded.
    EXPECT_NE(screen.message().find("portal"), std::string::npos) << screen.message();
    screen.t.world().FindByName("GuestButton")->Get<engine::Button>()->Press();
    screen.t.Step();
    EXPECT_EQ(screen.scene(), "menu");
    // Stored as "guest", the choice is the one that the skip check lets straight through to the
    // menu at the next start.
    EXPECT_EQ(screen.t.prefs().GetString("logintype"), "guest");
}

}  // namespace
