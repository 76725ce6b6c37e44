// The teacher's way in and their own account: login and the authenticator's step, setting an
// authenticator up and turning it off, logout, changing the password; and the pages anyone may
// read (the set-up help, privacy, the style sheet).
#include "page_handlers.h"
#include "totp.h"

namespace portal::assets {
extern const std::string_view STYLE_CSS;
}

namespace portal {

Cookie teacher_cookie(const std::string& token) {
    Cookie c{TEACHER_COOKIE, token, "/teacher"};
    c.max_age = TEACHER_SESSION;
    return c;
}

Reply Pages::style(R, A) {
    Reply css{200, std::string(assets::STYLE_CSS), {}, "text/css; charset=utf-8"};
    css.headers.emplace_back("Cache-Control", "max-age=3600");
    return css;
}

Reply Pages::not_found(R, A) {
    return p_.message(404, "error.notfound");
}

// ---- login ----

Reply Pages::login_view(const std::string& problem, int status) {
    const std::string token = new_session_token();
    const Html body = p_.problem(problem) +
                      "<section><form method=\"post\" action=\"/teacher/login\">"
                      "<input type=\"hidden\" name=\"csrf\" value=\"" +
                      Html::escape(token) + "\"><label for=\"username\">" + p_.t("login.username") +
                      "</label><input type=\"text\" id=\"username\" name=\"username\" "
                      "autocomplete=\"username\" autocapitalize=\"none\" required>"
                      "<label for=\"password\">" +
                      p_.t("login.password") +
                      "</label><input type=\"password\" id=\"password\" name=\"password\" "
                      "autocomplete=\"current-password\" required><button type=\"submit\">" +
                      p_.t("login.submit") + "</button></form></section>";
    Reply reply = p_.render(status, p_.t("login.title"), body);
    // The login form's token is checked against this cookie (there is no session yet).
    Cookie form_token{LOGIN_TOKEN_COOKIE, token, "/teacher"};
    form_token.max_age = 3600;
    reply.set_cookie(form_token);
    return reply;
}

Reply Pages::login_form(R, A) {
    return login_view("", 200);
}

Reply Pages::login(R r, A) {
    if (!r.form_readable) return login_view("error.bad", 400);
    const auto cookie = cookie_value(r.cookie, LOGIN_TOKEN_COOKIE);
    const auto token = r.form.find("csrf");
    if (!cookie || token == r.form.end() || !same_token(*cookie, token->second)) {
        return login_view("error.csrf", 403);
    }
    const auto username = r.form.find("username");
    const auto password = r.form.find("password");
    if (username == r.form.end() || password == r.form.end()) return login_view("error.bad", 400);
    const LoginResult result =
        s_.authenticate(username->second, password->second, r.address, Role::Teacher);
    if (result.outcome == LoginOutcome::Throttled) return login_view("login.throttled", 429);
    if (result.outcome == LoginOutcome::Refused) return login_view("login.wrong", 200);
    // With an authenticator set up, the password opens only the step that asks its code.
    const bool second_step = !teachers_.two_factor(*result.user).secret.empty();
    const std::string session =
        s_.open_session(result.user->id, second_step ? SECOND_STEP_SESSION : TEACHER_SESSION,
                        new_session_token(), second_step);
    Reply reply = redirect(second_step ? "/teacher/login/code" : "/teacher/");
    reply.set_cookie(teacher_cookie(session));
    reply.set_cookie(Cookie::cleared(LOGIN_TOKEN_COOKIE, "/teacher"));
    return reply;
}

// ---- the authenticator ----

Reply Pages::code_view(const std::string& problem, int status) {
    const Html body =
        p_.problem(problem) + "<section><form method=\"post\" action=\"/teacher/login/code\">" +
        p_.token_field() + "<label for=\"code\">" + p_.t("totp.code") +
        "</label><input type=\"text\" id=\"code\" name=\"code\" "
        "autocomplete=\"one-time-code\" inputmode=\"numeric\" required maxlength=\"20\">"
        "<p class=\"muted\">" +
        p_.t("totp.recovery_help") + "</p><button type=\"submit\">" + p_.t("login.submit") +
        "</button></form>" +
        p_.post_button(Html("/teacher/logout"), p_.t("confirm.cancel"), "link") + "</section>";
    return p_.render(status, p_.t("totp.title"), body);
}

Reply Pages::code_form(R, A) {
    return code_view();
}

Reply Pages::second_step(R r, A) {
    const TwoFactor tf = teachers_.two_factor(me());
    const LoginOutcome outcome = teachers_.check_code(me(), tf, field(r, "code"));
    if (outcome == LoginOutcome::Throttled) return code_view("login.throttled", 429);
    if (outcome != LoginOutcome::Accepted) return code_view("totp.wrong", 403);
    s_.close_session(r.cookie, TEACHER_COOKIE);
    const std::string token = s_.open_session(me().id, TEACHER_SESSION, new_session_token());
    Reply reply = redirect("/teacher/");
    reply.set_cookie(teacher_cookie(token));
    return reply;
}

Reply Pages::two_factor_view(const std::string& problem, int status) {
    const TwoFactor tf = teachers_.two_factor(me());
    Html body = p_.problem(problem);
    const bool required = teachers_.two_factor_required(me());
    if (!tf.secret.empty()) {
        body +=
            "<section><p>" + p_.t("totp.on", {{"n", std::to_string(tf.recovery_codes)}}) + "</p>";
        if (!required) {
            body += "<form method=\"post\" action=\"/teacher/two-factor/off\">" + p_.token_field() +
                    "<label for=\"code\">" + p_.t("totp.code") +
                    "</label><input type=\"text\" id=\"code\" name=\"code\" required "
                    "autocomplete=\"one-time-code\" inputmode=\"numeric\"><button "
                    "type=\"submit\" class=\"danger\">" +
                    p_.t("totp.turn_off") + "</button></form>";
        }
        body += "</section>";
        return p_.render(status, p_.t("totp.title"), body);
    }
    const std::string secret = teachers_.pending_secret(me(), tf);
    std::string grouped;
    for (std::size_t i = 0; i < secret.size(); i += 4) {
        grouped += (grouped.empty() ? "" : " ") + secret.substr(i, 4);
    }
    const std::string uri = totp_uri(secret, me().username, "Planet Runner portal");
    if (required) body += "<p class=\"message notice\">" + p_.t("totp.required") + "</p>";
    body += "<section><p>" + p_.t("totp.set_up") + "</p><p><code class=\"secret\">" +
            Html::escape(grouped) + "</code></p><p class=\"muted\">" + p_.t("totp.uri") +
            "</p><p><code>" + Html::escape(uri) +
            "</code></p><form method=\"post\" action=\"/teacher/two-factor\">" + p_.token_field() +
            "<label for=\"code\">" + p_.t("totp.code") +
            "</label><input type=\"text\" id=\"code\" name=\"code\" required "
            "autocomplete=\"one-time-code\" inputmode=\"numeric\" maxlength=\"10\"><button "
            "type=\"submit\">" +
            p_.t("totp.turn_on") + "</button></form></section>";
    return p_.render(status, p_.t("totp.title"), body);
}

Reply Pages::two_factor(R, A) {
    return two_factor_view();
}

Reply Pages::turn_on_two_factor(R r, A) {
    const TwoFactor tf = teachers_.two_factor(me());
    if (tf.pending.empty() || !tf.secret.empty()) return two_factor_view("error.bad", 400);
    const auto codes = teachers_.turn_on_two_factor(me(), tf, field(r, "code"));
    if (!codes) return two_factor_view("totp.wrong", 403);
    Html body = "<p class=\"message notice\">" + p_.t("totp.codes_once") +
                "</p><section><ul class=\"recovery\">";
    for (const std::string& code : *codes) {
        body += "<li><span class=\"password\">" + Html::escape(code) + "</span></li>";
    }
    body += "</ul><p><a href=\"/teacher/\">" + p_.t("nav.classes") + "</a></p></section>";
    return p_.render(200, p_.t("totp.title"), body);
}

Reply Pages::turn_off_two_factor(R r, A) {
    if (teachers_.two_factor_required(me())) return two_factor_view("totp.required", 403);
    const TwoFactor tf = teachers_.two_factor(me());
    if (tf.secret.empty()) return redirect("/teacher/two-factor");
    const LoginOutcome outcome = teachers_.turn_off_two_factor(me(), tf, field(r, "code"));
    if (outcome != LoginOutcome::Accepted) return two_factor_view("totp.wrong", 403);
    return redirect("/teacher/two-factor");
}

Reply Pages::logout(R r, A) {
    s_.close_session(r.cookie, TEACHER_COOKIE);
    Reply reply = redirect("/teacher/login");
    reply.set_cookie(Cookie::cleared(TEACHER_COOKIE, "/teacher"));
    return reply;
}

// ---- the teacher's password ----

Reply Pages::password_view(const std::string& problem, int status) {
    const Html body =
        p_.problem(problem) + "<section><form method=\"post\" action=\"/teacher/password\">" +
        p_.token_field() + "<label for=\"old\">" + p_.t("password.old") +
        "</label><input type=\"password\" id=\"old\" name=\"old\" "
        "autocomplete=\"current-password\" required><label for=\"new\">" +
        p_.t("password.new") +
        "</label><input type=\"password\" id=\"new\" name=\"new\" "
        "autocomplete=\"new-password\" minlength=\"10\" required><label for=\"again\">" +
        p_.t("password.again") +
        "</label><input type=\"password\" id=\"again\" name=\"again\" "
        "autocomplete=\"new-password\" minlength=\"10\" required><p class=\"muted\">" +
        p_.t("password.help") + "</p><button type=\"submit\">" + p_.t("password.submit") +
        "</button></form></section>";
    return p_.render(status, p_.t("password.title"), body);
}

Reply Pages::password_form(R, A) {
    return password_view();
}

Reply Pages::change_password(R r, A) {
    const std::string fresh = field(r, "new");
    if (fresh.size() < 10 || fresh.size() > 200 || !valid_utf8(fresh)) {
        return password_view("password.short", 400);
    }
    if (fresh != field(r, "again")) return password_view("password.differ", 400);
    const LoginResult check =
        s_.authenticate(me().username, field(r, "old"), r.address, Role::Teacher);
    if (check.outcome == LoginOutcome::Throttled) return password_view("login.throttled", 429);
    if (check.outcome != LoginOutcome::Accepted) return password_view("password.wrong", 403);
    // Every session ends with the change, this one too; this browser gets a new one.
    teachers_.change_password(me(), fresh);
    const std::string token = s_.open_session(me().id, TEACHER_SESSION, new_session_token());
    Reply reply = redirect("/teacher/");
    reply.set_cookie(teacher_cookie(token));
    return reply;
}

// ---- pages to read ----

// What to type on the classroom's machines. The address is the one the server was told
// (--public-address), never the request's Host header, which whoever sends the request chooses.
Reply Pages::setup(R, A) {
    const std::string& configured = s_.settings_in_use().public_address;
    const Html a = Html::escape(configured.empty() ? "https://PORTAL-ADDRESS" : configured);
    Html body{"<section>"};
    if (configured.empty()) {
        body += "<p class=\"message notice\">" + p_.t("setup.no_address") + "</p>";
    }
    body += "<p>" + p_.t("setup.start") + "</p><pre><code>planet-runner --portal " + a +
            "</code></pre><p>" + p_.t("setup.ca") + "</p><pre><code>planet-runner --portal " + a +
            " --portal-ca school-ca.pem</code></pre><p>" + p_.t("setup.pupils") + "</p><p>" +
            p_.t("setup.address") + ": <code>" + a + "</code></p></section><section><h2>" +
            p_.t("setup.many.title") + "</h2><p>" + p_.t("setup.many") +
            "</p><pre><code># /etc/planet-runner/portal.conf\nportal = " + a +
            "\nportal-ca = /etc/planet-runner/school-ca.pem</code></pre><p class=\"muted\">" +
            p_.t("setup.many_order") + "</p></section><section><p>" + p_.t("setup.browser") +
            "</p><p><a href=\"/play/\"><code>" + a + "/play</code></a></p></section>";
    return p_.render(200, p_.t("setup.title"), body);
}

Reply Pages::privacy(R, A) {
    const std::optional<SchoolInfo> school =
        p_.teacher ? teachers_.school(me()) : std::optional<SchoolInfo>();
    const std::string days = std::to_string(school ? school->retention_days : 365);
    Html body{"<section>"};
    for (const char* part : {"stored", "not_stored", "kept", "who", "rights", "contact"}) {
        body += "<h2>" + p_.t(std::string("privacy.") + part + ".title") + "</h2><p>" +
                p_.t(std::string("privacy.") + part,
                     {{"days", days}, {"school", school ? school->name : ""}}) +
                "</p>";
    }
    body += "</section>";
    return p_.render(200, p_.t("privacy.title"), body);
}

}  // namespace portal
