#include "pages.h"

#include <sodium.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <sstream>

#include "accounts.h"
#include "answers.h"
#include "csv.h"
#include "easy_words.h"
#include "totp.h"

namespace portal::assets {
extern const std::string_view TEXTS_EN, TEXTS_DE, TEXTS_HR, TEXTS_BAQ, TEXTS_ES, STYLE_CSS;
}

namespace portal {
namespace {

// The game's language codes, and the Accept-Language prefixes that choose them.
struct Language {
    const char* code;
    const char* html;  // the lang attribute
    const std::string_view* table;
};
const std::array<Language, 5> LANGUAGES = {{
    {"EN", "en", &assets::TEXTS_EN},
    {"DE", "de", &assets::TEXTS_DE},
    {"HR", "hr", &assets::TEXTS_HR},
    {"BAQ", "eu", &assets::TEXTS_BAQ},
    {"ES", "es", &assets::TEXTS_ES},
}};

constexpr const char* PAGE_POLICY =
    "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";

std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/')) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

std::optional<Id> id_of(const std::string& text) {
    const auto n = parse_count(text);
    if (!n || *n < 1) return std::nullopt;
    return *n;
}

bool same_token(const std::string& a, const std::string& b) {
    return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// One page being made: the language, the teacher (when logged in) and the form token.
struct Page {
    const std::map<std::string, std::string>& texts;
    const Language& language;
    const PageRequest& request;
    const std::vector<std::string>& language_names;  // each in its own language
    std::optional<User> teacher;
    std::string csrf;
    TimeZone zone = TimeZone::utc();  // the teacher's school's
    bool limited = false;             // only the authenticator's step is open: no navigation

    // A time as the school's clocks show it, with the zone's name.
    std::string when(const std::optional<Seconds>& t, const std::string& never = "") const {
        return t ? zone.format(*t, "%Y-%m-%d %H:%M") : never;
    }

    // A text of the table, escaped, with {name} fields filled in (their values escaped too).
    std::string t(const std::string& key,
                  const std::vector<std::pair<const char*, std::string>>& fields = {}) const {
        const auto it = texts.find(key);
        std::string text = it == texts.end() ? key : it->second;
        text = escape_html(text);
        for (const auto& [name, value] : fields) {
            const std::string mark = std::string("{") + name + "}";
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
                const std::string escaped = escape_html(value);
                text.replace(at, mark.size(), escaped);
                at += escaped.size();
            }
        }
        return text;
    }

    // A text with a count in it ("{n} pupils"): the key's form for the count in this language
    // (key.one, key.few or key.many), the "many" form where the language has no other.
    std::string count(const std::string& key, std::int64_t n,
                      std::vector<std::pair<const char*, std::string>> fields = {}) const {
        std::string form = key + "." + plural_form(language.code, n);
        if (texts.find(form) == texts.end()) form = key + ".many";
        fields.emplace_back("n", std::to_string(n));
        return t(form, fields);
    }

    std::string token_field() const {
        return "<input type=\"hidden\" name=\"csrf\" value=\"" + escape_html(csrf) + "\">";
    }

    // A button that posts to `action` with the token and the given hidden fields.
    std::string post_button(const std::string& action, const std::string& label,
                            const std::string& css_class = "",
                            const std::vector<std::pair<std::string, std::string>>& fields = {},
                            const std::string& title = "") const {
        std::string html = "<form class=\"inline\" method=\"post\" action=\"" +
                           escape_html(action) + "\">" + token_field();
        for (const auto& [name, value] : fields) {
            html += "<input type=\"hidden\" name=\"" + escape_html(name) + "\" value=\"" +
                    escape_html(value) + "\">";
        }
        html += "<button type=\"submit\"";
        if (!css_class.empty()) html += " class=\"" + css_class + "\"";
        if (!title.empty()) html += " title=\"" + title + "\" aria-label=\"" + title + "\"";
        return html + ">" + label + "</button></form>";
    }

    Reply render(int status, const std::string& title, const std::string& body) const {
        std::string html = "<!DOCTYPE html>\n<html lang=\"" + std::string(language.html) +
                           "\"><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width, "
                           "initial-scale=1\"><title>" +
                           title + " · " + t("portal") +
                           "</title><link rel=\"stylesheet\" href=\"/teacher/style.css\">"
                           "</head><body><header><span class=\"brand\">" +
                           t("portal") + "</span>";
        if (teacher && !limited) {
            html += "<nav><a href=\"/teacher/\">" + t("nav.classes") +
                    "</a><a href=\"/teacher/leaderboard/1\">" + t("nav.leaderboards") +
                    "</a><a href=\"/teacher/setup\">" + t("nav.setup") + "</a>";
            if (teacher->is_admin) {
                html += "<a href=\"/teacher/school\">" + t("nav.school") + "</a>";
            }
            html += "<a href=\"/teacher/two-factor\">" + t("nav.two_factor") +
                    "</a><a href=\"/teacher/password\">" + t("nav.password") +
                    "</a><a href=\"/teacher/privacy\">" + t("nav.privacy") + "</a>" +
                    post_button("/teacher/logout", t("nav.logout"), "link") + "</nav>";
        }
        html += "</header><main><p class=\"languages\">";
        for (std::size_t i = 0; i < LANGUAGES.size(); ++i) {
            html += "<a href=\"?lang=" + std::string(LANGUAGES[i].code) + "\" hreflang=\"" +
                    LANGUAGES[i].html + "\">" + escape_html(language_names[i]) + "</a>";
        }
        html += "</p><h1>" + title + "</h1>" + body + "</main></body></html>\n";
        Reply reply{status, std::move(html), {}, "text/html; charset=utf-8"};
        reply.headers.emplace_back("Content-Security-Policy", PAGE_POLICY);
        reply.headers.emplace_back("X-Frame-Options", "DENY");
        reply.headers.emplace_back("Referrer-Policy", "same-origin");
        return reply;
    }

    Reply message(int status, const std::string& key) const {
        return render(status, t(key), "<p class=\"message\">" + t(key) + "</p>");
    }
};

Reply redirect(const std::string& to) {
    Reply reply{303, "", {}, "text/plain; charset=utf-8"};
    reply.headers.emplace_back("Location", to);
    return reply;
}

std::string problem_text(const Page& page, const std::vector<AccountProblem>& problems) {
    static const char* const KEYS[] = {
        "problem.BadUsername", "problem.BadName", "problem.Taken",    "problem.Twice",
        "problem.OpenQuote",   "problem.BadLine", "problem.NoPupils", "problem.TooMany"};
    std::string html = "<ul class=\"problems\">";
    for (const AccountProblem& p : problems) {
        html += "<li>";
        if (p.line > 0) html += page.t("problem.at", {{"line", std::to_string(p.line)}}) + " ";
        html += page.t(KEYS[p.kind], {{"name", p.subject},
                                      {"line", std::to_string(p.line)},
                                      {"n", p.subject},
                                      {"limit", std::to_string(MAX_PUPILS_PER_IMPORT)}}) +
                "</li>";
    }
    return html + "</ul>";
}

}  // namespace

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

TeacherPages::TeacherPages(PortalService& service) : service_(service) {
    for (const Language& l : LANGUAGES) {
        const nlohmann::json table = nlohmann::json::parse(*l.table);
        for (const auto& [key, value] : table.items()) {
            texts_[l.code][key] = value.get<std::string>();
        }
        language_names_.push_back(texts_[l.code]["lang.name"]);
    }
}

TimeZone TeacherPages::zone(const std::string& name) {
    const std::lock_guard lock(zones_mutex_);
    const auto found = zones_.find(name);
    if (found != zones_.end()) return found->second;
    const TimeZone zone = TimeZone::load(name).value_or(TimeZone::utc());
    zones_.emplace(name, zone);
    return zone;
}

namespace {

// The pages themselves. Each takes the page being made and what it needs from the store.
class Handler {
public:
    Handler(PortalService& service, Page& page, const QuestionTexts& questions)
        : s_(service), store_(service.store()), p_(page), questions_(questions) {}

    Reply login_form(const std::string& problem_key, int status) {
        const std::string token = new_session_token();
        std::string body;
        if (!problem_key.empty()) body += "<p class=\"message\">" + p_.t(problem_key) + "</p>";
        body +=
            "<section><form method=\"post\" action=\"/teacher/login\">"
            "<input type=\"hidden\" name=\"csrf\" value=\"" +
            token + "\"><label for=\"username\">" + p_.t("login.username") +
            "</label><input type=\"text\" id=\"username\" name=\"username\" "
            "autocomplete=\"username\" autocapitalize=\"none\" required>"
            "<label for=\"password\">" +
            p_.t("login.password") +
            "</label><input type=\"password\" id=\"password\" name=\"password\" "
            "autocomplete=\"current-password\" required><button type=\"submit\">" +
            p_.t("login.submit") + "</button></form></section>";
        Reply reply = p_.render(status, p_.t("login.title"), body);
        // The login form's token is checked against this cookie (there is no session yet).
        reply.headers.emplace_back("Set-Cookie", std::string(LOGIN_TOKEN_COOKIE) + "=" + token +
                                                     "; Path=/teacher; Max-Age=3600; Secure; "
                                                     "HttpOnly; SameSite=Strict");
        return reply;
    }

    Reply login(const PageRequest& r) {
        const auto cookie = cookie_value(r.cookie, LOGIN_TOKEN_COOKIE);
        const auto field = r.form.find("csrf");
        if (!cookie || field == r.form.end() || !same_token(*cookie, field->second)) {
            return login_form("error.csrf", 403);
        }
        const auto username = r.form.find("username");
        const auto password = r.form.find("password");
        if (username == r.form.end() || password == r.form.end()) {
            return login_form("error.bad", 400);
        }
        const LoginResult result =
            s_.authenticate(username->second, password->second, r.address, Role::Teacher);
        if (result.outcome == LoginOutcome::Throttled) return login_form("login.throttled", 429);
        if (result.outcome == LoginOutcome::Refused) return login_form("login.wrong", 200);
        // With an authenticator set up, the password opens only the step that asks its code.
        const bool second_step = !store_.two_factor(result.user->id).secret.empty();
        const std::string token =
            s_.open_session(result.user->id, second_step ? SECOND_STEP_SESSION : TEACHER_SESSION,
                            new_session_token(), second_step);
        Reply reply = redirect(second_step ? "/teacher/login/code" : "/teacher/");
        reply.headers.emplace_back("Set-Cookie", teacher_cookie(token));
        reply.headers.emplace_back("Set-Cookie", std::string(LOGIN_TOKEN_COOKIE) +
                                                     "=; Path=/teacher; Max-Age=0; Secure; "
                                                     "HttpOnly; SameSite=Strict");
        return reply;
    }

    // ---- two-factor login ----

    Reply code_form(const std::string& problem = "", int status = 200) {
        std::string body;
        if (!problem.empty()) body += "<p class=\"message\">" + p_.t(problem) + "</p>";
        body += "<section><form method=\"post\" action=\"/teacher/login/code\">" +
                p_.token_field() + "<label for=\"code\">" + p_.t("totp.code") +
                "</label><input type=\"text\" id=\"code\" name=\"code\" "
                "autocomplete=\"one-time-code\" inputmode=\"numeric\" required maxlength=\"20\">"
                "<p class=\"muted\">" +
                p_.t("totp.recovery_help") + "</p><button type=\"submit\">" + p_.t("login.submit") +
                "</button></form>" +
                p_.post_button("/teacher/logout", p_.t("confirm.cancel"), "link") + "</section>";
        return p_.render(status, p_.t("totp.title"), body);
    }

    // The code of the teacher's app (or a recovery code), counted like a password.
    LoginOutcome check_code(const User& teacher, const TwoFactor& tf, const std::string& code,
                            const std::string& secret) {
        const std::string subject =
            "teacher:code:" + account_subject(Role::Teacher, teacher.username);
        if (store_.reserve_attempt(subject, s_.now(), Store::HoldPolicy{})) {
            return LoginOutcome::Throttled;
        }
        bool ok = false;
        if (const auto step = totp_step_of(secret, code, s_.now())) {
            ok = step > tf.last_step && store_.use_totp_step(teacher.id, *step);
        } else if (!tf.secret.empty()) {
            ok = store_.use_recovery_code(teacher.id, recovery_code_hash(code));
        }
        if (!ok) return LoginOutcome::Refused;
        store_.clear_hold(subject);
        return LoginOutcome::Accepted;
    }

    Reply second_step(const PageRequest& r) {
        const TwoFactor tf = store_.two_factor(p_.teacher->id);
        const LoginOutcome outcome = check_code(*p_.teacher, tf, field(r, "code"), tf.secret);
        if (outcome == LoginOutcome::Throttled) return code_form("login.throttled", 429);
        if (outcome != LoginOutcome::Accepted) return code_form("totp.wrong", 403);
        s_.close_session(r.cookie, TEACHER_COOKIE);
        const std::string token =
            s_.open_session(p_.teacher->id, TEACHER_SESSION, new_session_token());
        Reply reply = redirect("/teacher/");
        reply.headers.emplace_back("Set-Cookie", teacher_cookie(token));
        return reply;
    }

    bool two_factor_required() {
        if (p_.teacher->is_admin) return true;
        const auto school = store_.school(p_.teacher->school_id);
        return school && school->totp_required;
    }

    Reply two_factor_page(const std::string& problem = "", int status = 200) {
        const TwoFactor tf = store_.two_factor(p_.teacher->id);
        std::string body;
        if (!problem.empty()) body += "<p class=\"message\">" + p_.t(problem) + "</p>";
        const bool required = two_factor_required();
        if (!tf.secret.empty()) {
            body += "<section><p>" + p_.t("totp.on", {{"n", std::to_string(tf.recovery_codes)}}) +
                    "</p>";
            if (!required) {
                body += "<form method=\"post\" action=\"/teacher/two-factor/off\">" +
                        p_.token_field() + "<label for=\"code\">" + p_.t("totp.code") +
                        "</label><input type=\"text\" id=\"code\" name=\"code\" required "
                        "autocomplete=\"one-time-code\" inputmode=\"numeric\"><button "
                        "type=\"submit\" class=\"danger\">" +
                        p_.t("totp.turn_off") + "</button></form>";
            }
            body += "</section>";
            return p_.render(status, p_.t("totp.title"), body);
        }
        std::string secret = tf.pending;
        if (secret.empty()) {
            secret = new_totp_secret();
            store_.set_totp_pending(p_.teacher->id, secret);
        }
        std::string grouped;
        for (std::size_t i = 0; i < secret.size(); i += 4) {
            grouped += (grouped.empty() ? "" : " ") + secret.substr(i, 4);
        }
        const std::string uri = totp_uri(secret, p_.teacher->username, "Planet Runner portal");
        if (required) body += "<p class=\"message notice\">" + p_.t("totp.required") + "</p>";
        body += "<section><p>" + p_.t("totp.set_up") + "</p><p><code class=\"secret\">" +
                escape_html(grouped) + "</code></p><p class=\"muted\">" + p_.t("totp.uri") +
                "</p><p><code>" + escape_html(uri) +
                "</code></p><form method=\"post\" action=\"/teacher/two-factor\">" +
                p_.token_field() + "<label for=\"code\">" + p_.t("totp.code") +
                "</label><input type=\"text\" id=\"code\" name=\"code\" required "
                "autocomplete=\"one-time-code\" inputmode=\"numeric\" maxlength=\"10\"><button "
                "type=\"submit\">" +
                p_.t("totp.turn_on") + "</button></form></section>";
        return p_.render(status, p_.t("totp.title"), body);
    }

    Reply turn_on_two_factor(const PageRequest& r) {
        const TwoFactor tf = store_.two_factor(p_.teacher->id);
        if (tf.pending.empty() || !tf.secret.empty()) return two_factor_page("error.bad", 400);
        const auto step = totp_step_of(tf.pending, field(r, "code"), s_.now());
        if (!step) return two_factor_page("totp.wrong", 403);
        const std::vector<std::string> codes = new_recovery_codes();
        std::vector<std::string> hashes;
        for (const std::string& code : codes) hashes.push_back(recovery_code_hash(code));
        store_.activate_totp(p_.teacher->id, tf.pending, hashes, *step);
        audit("two-factor-on", p_.teacher->username);
        std::string body = "<p class=\"message notice\">" + p_.t("totp.codes_once") +
                           "</p><section><ul class=\"recovery\">";
        for (const std::string& code : codes) {
            body += "<li><span class=\"password\">" + escape_html(code) + "</span></li>";
        }
        body += "</ul><p><a href=\"/teacher/\">" + p_.t("nav.classes") + "</a></p></section>";
        return p_.render(200, p_.t("totp.title"), body);
    }

    Reply turn_off_two_factor(const PageRequest& r) {
        if (two_factor_required()) return two_factor_page("totp.required", 403);
        const TwoFactor tf = store_.two_factor(p_.teacher->id);
        if (tf.secret.empty()) return redirect("/teacher/two-factor");
        const LoginOutcome outcome = check_code(*p_.teacher, tf, field(r, "code"), tf.secret);
        if (outcome != LoginOutcome::Accepted) return two_factor_page("totp.wrong", 403);
        store_.clear_totp(p_.teacher->id);
        audit("two-factor-off", p_.teacher->username);
        return redirect("/teacher/two-factor");
    }

    Reply set_totp_required(const PageRequest& r) {
        const bool required = field(r, "required") == "1";
        store_.set_totp_required(p_.teacher->school_id, required);
        audit(required ? "two-factor-required" : "two-factor-optional", "");
        return redirect("/teacher/school");
    }

    Reply logout(const PageRequest& r) {
        s_.close_session(r.cookie, TEACHER_COOKIE);
        Reply reply = redirect("/teacher/login");
        reply.headers.emplace_back("Set-Cookie",
                                   std::string(TEACHER_COOKIE) +
                                       "=; Path=/teacher; Max-Age=0; Secure; HttpOnly; "
                                       "SameSite=Strict");
        return reply;
    }

    Reply classes(const std::string& problem_key = "", int status = 200) {
        const auto school = school_name();
        std::string body;
        if (!problem_key.empty()) body += "<p class=\"message\">" + p_.t(problem_key) + "</p>";
        body += "<section><div class=\"table\"><table>";
        const auto list = store_.classes_of(p_.teacher->school_id);
        if (list.empty()) body += "<tr><td>" + p_.t("classes.none") + "</td></tr>";
        for (const ClassInfo& c : list) {
            body +=
                "<tr><td><a href=\"/teacher/class/" + std::to_string(c.id) + "\">" +
                escape_html(c.name) + "</a>" +
                (c.archived_at
                     ? " <span class=\"muted\">" +
                           p_.t("classes.archived", {{"when", p_.when(c.archived_at)}}) + "</span>"
                     : std::string()) +
                "</td><td class=\"num\">" + p_.count("classes.pupils", c.pupils) + "</td></tr>";
        }
        body += "</table></div></section><section><h2>" + p_.t("classes.new") +
                "</h2><form method=\"post\" action=\"/teacher/classes\">" + p_.token_field() +
                "<label for=\"class-name\">" + p_.t("classes.name") +
                "</label><input type=\"text\" id=\"class-name\" name=\"name\" required "
                "maxlength=\"100\"><button type=\"submit\">" +
                p_.t("classes.create") + "</button></form></section>";
        return p_.render(status, p_.t("classes.title", {{"school", school}}), body);
    }

    Reply create_class(const PageRequest& r) {
        const auto name = r.form.find("name");
        if (name == r.form.end() || !valid_display_name(name->second)) {
            return classes("classes.bad_name", 400);
        }
        try {
            const Id id = store_.create_class(p_.teacher->school_id, name->second);
            return redirect("/teacher/class/" + std::to_string(id));
        } catch (const ConflictError&) {
            return classes("classes.exists", 409);
        }
    }

    // The class, when it is one of the teacher's school.
    std::optional<ClassInfo> own_class(const std::string& id_text) {
        const auto id = id_of(id_text);
        if (!id) return std::nullopt;
        auto info = store_.class_info(*id);
        if (!info || info->school_id != p_.teacher->school_id) return std::nullopt;
        return info;
    }

    std::optional<User> own_pupil(const std::string& id_text) {
        const auto id = id_of(id_text);
        if (!id) return std::nullopt;
        auto user = store_.user(*id);
        if (!user || user->role != Role::Pupil || user->school_id != p_.teacher->school_id) {
            return std::nullopt;
        }
        return user;
    }

    std::string level_toggle(const std::string& action, int level, bool open,
                             const std::string& pupil) {
        const std::string title =
            p_.t(open ? "class.pupil_open" : "class.pupil_locked",
                 {{"level", p_.texts.at("level." + std::to_string(level))}, {"name", pupil}});
        return p_.post_button(action + "/level/" + std::to_string(level), std::to_string(level),
                              open ? "toggle on" : "toggle off", {{"unlocked", open ? "0" : "1"}},
                              title);
    }

    std::string accommodated_mark() const {
        return "<abbr title=\"" + p_.t("acc.marked") + "\">*</abbr>";
    }

    // The pupil's accommodations as one small form: the game speed, an extra heart, read-aloud.
    std::string accommodations_form(const std::string& pupil_base, const Accommodations& a) {
        std::string html = "<form class=\"inline acc\" method=\"post\" action=\"" + pupil_base +
                           "/accommodations\">" + p_.token_field() +
                           "<select name=\"game_speed\" "
                           "aria-label=\"" +
                           p_.t("acc.speed") + "\" title=\"" + p_.t("acc.speed") + "\">";
        for (int step = 0; step < Accommodations::SPEED_STEPS; ++step) {
            html += "<option value=\"" + std::to_string(step) + "\"" +
                    (step == a.game_speed ? " selected" : "") + ">" +
                    p_.t("acc.speed." + std::to_string(step)) + "</option>";
        }
        html += "</select>";
        for (const auto& [name, on, key] : {std::tuple{"extra_heart", a.extra_heart, "acc.heart"},
                                            std::tuple{"read_aloud", a.read_aloud, "acc.read"}}) {
            html += std::string("<label><input type=\"checkbox\" name=\"") + name +
                    "\" value=\"1\"" + (on ? " checked" : "") + "> " + p_.t(key) + "</label>";
        }
        return html + "<button type=\"submit\" class=\"secondary\">" + p_.t("acc.save") +
               "</button></form>";
    }

    std::optional<Accommodations> accommodations_change(const PageRequest& r) {
        Accommodations a;
        const auto speed = r.form.find("game_speed");
        if (speed == r.form.end()) return std::nullopt;
        const auto step = parse_count(speed->second);
        if (!step || *step >= Accommodations::SPEED_STEPS) return std::nullopt;
        a.game_speed = static_cast<int>(*step);
        // A checkbox sends its value only when ticked.
        for (const auto& [name, field] :
             {std::pair{"extra_heart", &a.extra_heart}, std::pair{"read_aloud", &a.read_aloud}}) {
            const auto it = r.form.find(name);
            if (it == r.form.end()) continue;
            if (it->second != "1") return std::nullopt;
            *field = true;
        }
        return a;
    }

    Reply class_page(const ClassInfo& c, const std::string& problem = "", int status = 200) {
        const std::string base = "/teacher/class/" + std::to_string(c.id);
        std::string body;
        if (!problem.empty()) body += "<p class=\"message\">" + problem + "</p>";
        body += "<section><h2>" + p_.t("class.pupils") +
                "</h2><div class=\"table\"><table class=\"pupils\"><tr><th>" +
                p_.t("class.username") + "</th><th class=\"wide\">" + p_.t("class.name") +
                "</th><th class=\"wide\">" + p_.t("class.last") + "</th>";
        for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
            body += "<th class=\"num wide\">" + p_.t("level." + std::to_string(level)) + "</th>";
        }
        body += "<th>" + p_.t("class.levels") + "</th><th></th></tr>";
        const auto pupils = store_.class_summary(c.id);
        if (pupils.empty()) body += "<tr><td colspan=\"9\">" + p_.t("class.none") + "</td></tr>";
        bool marked = false;
        for (const PupilSummary& pupil : pupils) {
            const std::string pupil_base = "/teacher/pupil/" + std::to_string(pupil.user.id);
            body += "<tr id=\"pupil-" + std::to_string(pupil.user.id) +
                    "\"><td class=\"who\"><a href=\"" + pupil_base + "\">" +
                    escape_html(pupil.user.username) + "</a>";
            // Set on the pupil's own page; the class sees only that there are some.
            if (pupil.accommodations.any())
                body += " <span class=\"eased\">" + p_.t("acc.title") + "</span>";
            if (pupil.held_until > s_.now()) {
                body += " <span class=\"held\">" +
                        p_.t("class.held", {{"time", p_.when(pupil.held_until)}}) + "</span>";
            }
            body += "</td><td class=\"wide\">" + escape_html(pupil.user.display_name) +
                    "</td><td class=\"wide\">" +
                    escape_html(p_.when(pupil.last_played, p_.t("class.never"))) + "</td>";
            for (int level = 0; level < PLAYABLE_LEVELS; ++level) {
                const auto& best = pupil.best[level];
                const bool eased = best && pupil.best_accommodated[level];
                marked = marked || eased;
                body += "<td class=\"num wide\">" + (best ? std::to_string(*best) : "–") +
                        (eased ? accommodated_mark() : "") + "</td>";
            }
            body += "<td>";
            for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
                body +=
                    level_toggle(pupil_base, level, pupil.levels[level - 1], pupil.user.username);
            }
            body += "</td><td><a class=\"button secondary\" href=\"" + pupil_base +
                    "/reset\" aria-label=\"" +
                    p_.t("class.reset_for", {{"name", pupil.user.username}}) + "\">" +
                    p_.t("class.reset") + "</a></td></tr>";
        }
        body += "</table></div>";
        if (marked) body += "<p class=\"muted\">* " + p_.t("acc.marked") + "</p>";
        body += "<p class=\"whole\">" + p_.t("class.whole") + ": ";
        for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
            const std::string name = p_.texts.at("level." + std::to_string(level));
            body += p_.post_button(base + "/level/" + std::to_string(level),
                                   p_.t("class.open") + " " + std::to_string(level), "toggle on",
                                   {{"unlocked", "1"}},
                                   p_.t("class.open_for", {{"level", name}, {"class", c.name}})) +
                    p_.post_button(base + "/level/" + std::to_string(level),
                                   p_.t("class.lock") + " " + std::to_string(level),
                                   "toggle secondary", {{"unlocked", "0"}},
                                   p_.t("class.lock_for", {{"level", name}, {"class", c.name}}));
        }
        body += "</p><p><a href=\"" + base + "/scores\">" + p_.t("class.scores") +
                "</a> · <a href=\"" + base + "/scores.csv\">" + p_.t("scores.export") +
                "</a> · <a href=\"/teacher/leaderboard/1/class/" + std::to_string(c.id) + "\">" +
                p_.t("nav.leaderboards") + "</a> · <a href=\"" + base + "/settings\">" +
                p_.t("class.settings") + "</a></p><p>" + p_.t("class.questions") + ": ";
        for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
            body += "<a href=\"" + base + "/questions/" + std::to_string(level) + "\">" +
                    p_.t("level." + std::to_string(level)) + "</a> ";
        }
        body += "· <a href=\"" + base + "/answers.csv\">" + p_.t("class.answers_csv") +
                "</a></p></section>";
        body += "<section><h2>" + p_.t("class.add") + "</h2><form method=\"post\" action=\"" +
                base + "/pupils\">" + p_.token_field() + "<label for=\"pupil-username\">" +
                p_.t("class.username") +
                "</label><input type=\"text\" id=\"pupil-username\" name=\"username\" required "
                "maxlength=\"64\" autocapitalize=\"none\"><label for=\"pupil-name\">" +
                p_.t("class.name") +
                "</label><input type=\"text\" id=\"pupil-name\" name=\"name\" maxlength=\"100\">"
                "<button type=\"submit\">" +
                p_.t("class.add_submit") + "</button></form></section>";
        body += "<section><h2>" + p_.t("class.import") + "</h2><p class=\"muted\">" +
                p_.t("class.import_help") + "</p><form method=\"post\" action=\"" + base +
                "/import\" enctype=\"multipart/form-data\">" + p_.token_field() +
                "<input type=\"file\" id=\"csv\" name=\"csv\" accept=\".csv,text/csv,text/plain\" "
                "required>" +
                words_choice() + "<button type=\"submit\">" + p_.t("class.import_submit") +
                "</button></form></section>";
        body += "<section><h2>" + p_.t("class.logins") + "</h2><p class=\"muted\">" +
                p_.t("class.logins_help") + "</p><form method=\"post\" action=\"" + base +
                "/logins\">" + p_.token_field() + words_choice() + "<button type=\"submit\">" +
                p_.t("class.logins") + "</button></form></section>";
        return p_.render(status, escape_html(c.name), body);
    }

    // The new logins, shown once: a table on screen, and printed (A4 or Letter) a sheet of cards
    // to cut out, each with the pupil's name, user name and password, the portal's address and
    // how to start the game.
    Reply passwords_page(const ClassInfo& c, const std::vector<Login>& logins) {
        std::string body =
            "<p class=\"message notice\">" + p_.t("passwords.once") +
            "</p><p class=\"screen-only\">" + p_.t("passwords.print") +
            "</p><section class=\"screen-only\"><div class=\"table\"><table><tr><th>" +
            p_.t("class.username") + "</th><th>" + p_.t("login.password") +
            "</th><th class=\"wide\">" + p_.t("class.name") + "</th></tr>";
        for (const Login& login : logins) {
            body += "<tr><td>" + escape_html(login.username) +
                    "</td><td><span class=\"password\">" + escape_html(login.password) +
                    "</span></td><td class=\"wide\">" + escape_html(login.name) + "</td></tr>";
        }
        body += "</table></div><p><a href=\"/teacher/class/" + std::to_string(c.id) + "\">" +
                p_.t("passwords.back") + "</a></p></section>";
        const std::string& address = s_.settings_in_use().public_address;
        body += "<div class=\"cards\">";
        for (const Login& login : logins) {
            body += "<div class=\"login-card\"><p class=\"card-name\">" + escape_html(login.name) +
                    " · " + escape_html(c.name) + "</p><dl><dt>" + p_.t("class.username") +
                    "</dt><dd>" + escape_html(login.username) + "</dd><dt>" +
                    p_.t("login.password") + "</dt><dd>" + escape_html(login.password) + "</dd>";
            if (!address.empty()) {
                body +=
                    "<dt>" + p_.t("setup.address") + "</dt><dd>" + escape_html(address) + "</dd>";
            }
            body += "</dl><p class=\"card-how\">" + p_.t("card.how") + "</p></div>";
        }
        body += "</div>";
        return p_.render(200, p_.t("passwords.title"), body);
    }

    PasswordMaker password_maker(const PageRequest& r) const {
        if (field(r, "words") != "1") return new_password;
        std::string language = field(r, "words_language");
        if (!has_easy_words(language)) language = p_.language.code;
        return [language] { return easy_password(language); };
    }

    // The choice of easy words, for a form making new passwords.
    std::string words_choice() const {
        std::string html =
            "<p><label class=\"inline-label\"><input type=\"checkbox\" name=\"words\" "
            "value=\"1\"> " +
            p_.t("words.choose") +
            "</label> <select name=\"words_language\" "
            "aria-label=\"" +
            p_.t("words.language") + "\">";
        for (std::size_t i = 0; i < LANGUAGES.size(); ++i) {
            html += "<option value=\"" + std::string(LANGUAGES[i].code) + "\"" +
                    (&LANGUAGES[i] == &p_.language ? " selected" : "") + ">" +
                    escape_html(p_.language_names[i]) + "</option>";
        }
        return html + "</select></p><p class=\"muted\">" + p_.t("words.help") + "</p>";
    }

    Reply class_logins(const ClassInfo& c, const PageRequest& r) {
        const auto pupils = store_.pupils_of_class(c.id);
        if (!confirmed(r)) {
            return confirm_page(
                p_.t("class.logins"),
                p_.count("confirm.logins", static_cast<std::int64_t>(pupils.size()),
                         {{"class", c.name}}),
                "/teacher/class/" + std::to_string(c.id) + "/logins", p_.t("class.logins"),
                "/teacher/class/" + std::to_string(c.id),
                {{"words", field(r, "words")}, {"words_language", field(r, "words_language")}});
        }
        const PasswordMaker make = password_maker(r);
        std::vector<Login> logins;
        for (const User& pupil : pupils) {
            logins.push_back(Login{pupil.username,
                                   reset_password(store_, s_.passwords(), pupil.id, make),
                                   pupil.display_name});
        }
        audit("new-logins", c.name, std::to_string(logins.size()));
        return passwords_page(c, logins);
    }

    Reply add_pupils(const ClassInfo& c, const std::vector<PupilLine>& lines,
                     const PageRequest& r) {
        try {
            const std::vector<Login> logins =
                create_pupils(store_, s_.passwords(), c.school_id, c.id, lines, password_maker(r));
            audit("add-pupils", c.name, std::to_string(logins.size()));
            return passwords_page(c, logins);
        } catch (const AccountError& e) {
            return class_page(c, problem_text(p_, e.problems), 400);
        }
    }

    Reply add_pupil(const ClassInfo& c, const PageRequest& r) {
        const auto username = r.form.find("username");
        if (username == r.form.end()) return p_.message(400, "error.bad");
        const auto name = r.form.find("name");
        const std::string display =
            name == r.form.end() || name->second.empty() ? username->second : name->second;
        return add_pupils(c, {PupilLine{username->second, display}}, r);
    }

    Reply import_pupils(const ClassInfo& c, const PageRequest& r) {
        const auto file = r.form.find("csv");
        if (file == r.form.end()) return p_.message(400, "error.bad");
        try {
            return add_pupils(c, read_pupil_csv(file->second), r);
        } catch (const AccountError& e) {
            return class_page(c, problem_text(p_, e.problems), 400);
        }
    }

    // Asks before an action that cannot be undone, naming whom it is for; the answer posts
    // `action` with confirm=1 and the given fields.
    Reply confirm_page(const std::string& title, const std::string& question,
                       const std::string& action, const std::string& button,
                       const std::string& back,
                       const std::vector<std::pair<std::string, std::string>>& fields = {},
                       const std::string& extra = "") {
        std::vector<std::pair<std::string, std::string>> all = fields;
        all.emplace_back("confirm", "1");
        const std::string body = "<section><p class=\"message notice\">" + question + "</p>" +
                                 extra + p_.post_button(action, button, "danger", all) +
                                 " <a href=\"" + escape_html(back) + "\">" +
                                 p_.t("confirm.cancel") + "</a></section>";
        return p_.render(200, title, body);
    }

    Reply reset(const User& pupil, const PageRequest& r) {
        const auto c = pupil.class_id ? store_.class_info(*pupil.class_id) : std::nullopt;
        if (!c) return p_.message(404, "error.notfound");
        if (!confirmed(r)) {
            return confirm_page(
                p_.t("class.reset"),
                p_.t("confirm.reset", {{"name", pupil.display_name}, {"username", pupil.username}}),
                "/teacher/pupil/" + std::to_string(pupil.id) + "/reset", p_.t("class.reset"),
                "/teacher/class/" + std::to_string(c->id));
        }
        const std::string password = reset_password(store_, s_.passwords(), pupil.id);
        audit("reset", pupil.username);
        return passwords_page(*c, {Login{pupil.username, password, pupil.display_name}});
    }

    static bool confirmed(const PageRequest& r) {
        const auto it = r.form.find("confirm");
        return r.method == "POST" && it != r.form.end() && it->second == "1";
    }

    std::optional<std::pair<int, bool>> level_change(const std::string& level_text,
                                                     const PageRequest& r) {
        const auto level = parse_count(level_text);
        const auto unlocked = r.form.find("unlocked");
        if (!level || *level < 1 || *level > LEVEL_PERMISSIONS || unlocked == r.form.end() ||
            (unlocked->second != "0" && unlocked->second != "1")) {
            return std::nullopt;
        }
        return std::make_pair(static_cast<int>(*level), unlocked->second == "1");
    }

    Reply scores_page(const ClassInfo& c) {
        std::string body = "<section><p><a href=\"/teacher/class/" + std::to_string(c.id) +
                           "/scores.csv\">" + p_.t("scores.export") +
                           "</a></p><div class=\"table\"><table><tr><th>" + p_.t("class.username") +
                           "</th><th>" + p_.t("scores.level") + "</th><th class=\"num wide\">" +
                           p_.t("scores.run") + "</th><th class=\"num wide\">" +
                           p_.t("scores.coins") + "</th><th class=\"num\">" + p_.t("scores.total") +
                           "</th><th>" + p_.t("scores.when") + "</th></tr>";
        const auto scores = store_.export_scores(c.school_id, c.id);
        if (scores.empty()) body += "<tr><td colspan=\"6\">" + p_.t("scores.none") + "</td></tr>";
        bool marked = false;
        for (auto it = scores.rbegin(); it != scores.rend(); ++it) {
            body += "<tr><td>" + escape_html(it->username) + "</td><td>" +
                    p_.t("level." + std::to_string(it->score.level)) +
                    "</td><td class=\"num wide\">" + std::to_string(it->score.total_run) +
                    "</td><td class=\"num wide\">" + std::to_string(it->score.total_collectibles) +
                    "</td><td class=\"num\">" + std::to_string(it->score.total_score) +
                    (it->score.accommodated ? accommodated_mark() : "") + "</td><td>" +
                    escape_html(p_.when(it->created_at, "")) + "</td></tr>";
            marked = marked || it->score.accommodated;
        }
        body += "</table></div>";
        if (marked) body += "<p class=\"muted\">* " + p_.t("acc.marked") + "</p>";
        body += "</section>";
        return p_.render(200, p_.t("scores.title", {{"class", c.name}}), body);
    }

    Reply scores_csv(const ClassInfo& c) {
        std::ostringstream out;
        write_scores_csv(out, store_.export_scores(c.school_id, c.id));
        audit("export-scores", c.name);
        Reply reply{200, out.str(), {}, "text/csv; charset=utf-8"};
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"scores-class-" +
                                                              std::to_string(c.id) + ".csv\"");
        return reply;
    }

    // The question as the teacher reads it: its wording in the page's language, else its id.
    std::string question_text(const std::string& id) {
        const auto text = questions_.question(id, p_.language.code);
        return escape_html(text ? *text : id);
    }
    // An answer by its place in the file, in the page's language; else as the pupil saw it.
    std::string answer_text(const std::string& id, int place, const std::string& seen) {
        const auto text = questions_.answer(id, place, p_.language.code);
        return escape_html(text ? *text : seen);
    }
    // The wrong answer chosen most, in the page's language; else as a pupil saw it.
    std::string common_wrong_text(Id class_id, int level, const QuestionStats& q) {
        if (const auto text = questions_.answer(q.question_id, *q.common_wrong, p_.language.code))
            return escape_html(*text);
        return escape_html(AnswerStore(store_.database())
                               .answer_seen(class_id, level, q.question_id, *q.common_wrong));
    }
    static std::string seconds_text(std::int64_t millis) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(millis) / 1000.0);
        return buf;
    }

    Reply questions_page(const ClassInfo& c, const std::string& level_text) {
        const auto level = parse_count(level_text);
        if (!level || *level < 1 || *level > PLAYABLE_LEVELS)
            return p_.message(404, "error.notfound");
        const std::string base = "/teacher/class/" + std::to_string(c.id);
        std::string body = "<p>";
        for (int l = 1; l <= PLAYABLE_LEVELS; ++l) {
            body += "<a href=\"" + base + "/questions/" + std::to_string(l) + "\">" +
                    p_.t("level." + std::to_string(l)) + "</a> ";
        }
        body += "· <a href=\"" + base + "\">" + escape_html(c.name) +
                "</a></p><section><div class=\"table\"><table class=\"questions\"><tr><th>" +
                p_.t("questions.question") + "</th><th class=\"num\">" + p_.t("questions.wrong") +
                "</th><th class=\"num wide\">" + p_.t("questions.answers") + "</th><th>" +
                p_.t("questions.first") + "</th><th class=\"wide\">" + p_.t("questions.common") +
                "</th><th class=\"num\">" + p_.t("questions.median") + "</th><th></th></tr>";
        const int lvl = static_cast<int>(*level);
        const auto stats = AnswerStore(store_.database()).class_questions(c.id, lvl);
        if (stats.empty()) body += "<tr><td colspan=\"7\">" + p_.t("questions.none") + "</td></tr>";
        for (const QuestionStats& q : stats) {
            const std::int64_t share =
                q.pupils > 0 ? (q.right_first_time * 100 + q.pupils / 2) / q.pupils : 0;
            body +=
                "<tr><td>" + question_text(q.question_id) + "</td><td class=\"num\">" +
                std::to_string(q.wrong) + "</td><td class=\"num wide\">" +
                std::to_string(q.answers) + "</td><td>" +
                p_.t("questions.of", {{"right", std::to_string(q.right_first_time)},
                                      {"pupils", std::to_string(q.pupils)},
                                      {"share", std::to_string(share)}}) +
                "</td><td class=\"wide\">" +
                (q.common_wrong ? common_wrong_text(c.id, lvl, q) + " (" +
                                      std::to_string(q.common_wrong_count) + ")"
                                : std::string("–")) +
                "</td><td class=\"num\">" +
                p_.t("questions.seconds", {{"n", seconds_text(q.median_millis)}}) + "</td><td>" +
                (q.wrong > 0
                     ? "<a href=\"" + base + "/questions/" + std::to_string(lvl) + "/" +
                           escape_html(q.question_id) + "\">" + p_.t("questions.missed") + "</a>"
                     : std::string()) +
                "</td></tr>";
        }
        body += "</table></div></section>";
        return p_.render(
            200,
            p_.t("questions.title",
                 {{"class", c.name}, {"level", p_.texts.at("level." + std::to_string(lvl))}}),
            body);
    }

    Reply missed_page(const ClassInfo& c, const std::string& level_text,
                      const std::string& question_id) {
        const auto level = parse_count(level_text);
        if (!level || *level < 1 || *level > PLAYABLE_LEVELS || !valid_question_id(question_id))
            return p_.message(404, "error.notfound");
        std::string body = "<section><div class=\"table\"><table><tr><th>" +
                           p_.t("class.username") + "</th><th class=\"wide\">" +
                           p_.t("class.name") + "</th><th class=\"num\">" + p_.t("missed.times") +
                           "</th></tr>";
        for (const PupilName& pupil : AnswerStore(store_.database())
                                          .missed_by(c.id, static_cast<int>(*level), question_id)) {
            body += "<tr><td><a href=\"/teacher/pupil/" + std::to_string(pupil.id) + "/answers\">" +
                    escape_html(pupil.username) + "</a></td><td class=\"wide\">" +
                    escape_html(pupil.display_name) + "</td><td class=\"num\">" +
                    std::to_string(pupil.wrong) + "</td></tr>";
        }
        body += "</table></div><p><a href=\"/teacher/class/" + std::to_string(c.id) +
                "/questions/" + std::to_string(*level) + "\">" + p_.t("passwords.back") +
                "</a></p></section>";
        const auto text = questions_.question(question_id, p_.language.code);
        return p_.render(200, p_.t("missed.title", {{"question", text ? *text : question_id}}),
                         body);
    }

    Reply pupil_answers(const User& pupil) {
        std::string body = "<section><div class=\"table\"><table><tr><th>" + p_.t("answers.when") +
                           "</th><th>" + p_.t("scores.level") + "</th><th>" +
                           p_.t("questions.question") + "</th><th class=\"wide\">" +
                           p_.t("answers.chosen") + "</th><th>" + p_.t("answers.result") +
                           "</th><th class=\"num\">" + p_.t("answers.time") +
                           "</th><th class=\"num wide\">" + p_.t("answers.slides") + "</th></tr>";
        const auto answers = AnswerStore(store_.database()).of_pupil(pupil.id, 500);
        if (answers.empty()) body += "<tr><td colspan=\"7\">" + p_.t("answers.none") + "</td></tr>";
        for (const AnsweredQuestion& row : answers) {
            const Answer& a = row.answer;
            body += "<tr><td>" + escape_html(p_.when(row.answered_at)) + "</td><td>" +
                    p_.t("level." + std::to_string(a.level)) + "</td><td>" +
                    question_text(a.question_id) + "</td><td class=\"wide\">" +
                    answer_text(a.question_id, a.answer, a.answer_text) + "</td><td>" +
                    p_.t(a.correct ? "answers.right" : "answers.wrong") +
                    "</td><td class=\"num\">" +
                    p_.t("questions.seconds", {{"n", seconds_text(a.millis)}}) +
                    "</td><td class=\"num wide\">" + std::to_string(a.slides) + "</td></tr>";
        }
        body += "</table></div>";
        if (pupil.class_id) {
            body += "<p><a href=\"/teacher/class/" + std::to_string(*pupil.class_id) + "\">" +
                    p_.t("passwords.back") + "</a></p>";
        }
        body += "</section>";
        return p_.render(200, p_.t("answers.title", {{"name", pupil.display_name}}), body);
    }

    Reply answers_csv(const ClassInfo& c) {
        std::string out =
            "class,username,name,level,question,language,answer,answer_text,correct,seconds,"
            "slides,run,answered_at\r\n";
        for (const ExportedAnswer& e :
             AnswerStore(store_.database()).export_answers(c.school_id, c.id)) {
            const Answer& a = e.row.answer;
            const std::vector<std::string> fields = {
                e.class_name,
                e.username,
                e.display_name,
                std::to_string(a.level),
                a.question_id,
                a.language,
                std::to_string(a.answer),
                a.answer_text,
                a.correct ? "1" : "0",
                seconds_text(a.millis),
                std::to_string(a.slides),
                a.run_id,
                utc_text(e.row.answered_at, "%Y-%m-%d %H:%M:%S")};
            for (std::size_t i = 0; i < fields.size(); ++i)
                out += (i ? "," : "") + csv_field(fields[i]);
            out += "\r\n";
        }
        Reply reply{200, std::move(out), {}, "text/csv; charset=utf-8"};
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"answers-class-" +
                                                              std::to_string(c.id) + ".csv\"");
        return reply;
    }

    Reply leaderboard(const std::string& level_text, const std::optional<ClassInfo>& klass) {
        const auto level = parse_count(level_text);
        if (!level || *level < 1 || *level > PLAYABLE_LEVELS)
            return p_.message(404, "error.notfound");
        const std::string suffix = klass ? "/class/" + std::to_string(klass->id) : "";
        std::string body = "<p>";
        for (int l = 1; l <= PLAYABLE_LEVELS; ++l) {
            body += "<a href=\"/teacher/leaderboard/" + std::to_string(l) + suffix + "\">" +
                    p_.t("level." + std::to_string(l)) + "</a> ";
        }
        body += "</p><p class=\"classes-filter\">" + p_.t("board.class") + ": <a href=\"" +
                "/teacher/leaderboard/" + std::to_string(*level) + "\">" + p_.t("board.all") +
                "</a>";
        for (const ClassInfo& k : store_.classes_of(p_.teacher->school_id)) {
            if (k.archived_at) continue;
            body += " <a href=\"/teacher/leaderboard/" + std::to_string(*level) + "/class/" +
                    std::to_string(k.id) + "\"" +
                    (klass && klass->id == k.id ? " aria-current=\"page\"" : "") + ">" +
                    escape_html(k.name) + "</a>";
        }
        body += "</p><section><div class=\"table\"><table><tr><th class=\"num\">" +
                p_.t("board.rank") + "</th><th>" + p_.t("class.username") +
                "</th><th class=\"num\">" + p_.t("scores.total") + "</th></tr>";
        std::vector<RankedScore> rows;
        if (klass) {
            rows = store_.class_leaderboard(klass->id, static_cast<int>(*level), 100);
        } else {
            rows = store_.leaderboard(p_.teacher->school_id, static_cast<int>(*level), 100);
        }
        if (rows.empty()) body += "<tr><td colspan=\"3\">" + p_.t("board.none") + "</td></tr>";
        for (const RankedScore& row : rows) {
            body += "<tr><td class=\"num\">" + std::to_string(row.rank) + "</td><td>" +
                    escape_html(row.username) + "</td><td class=\"num\">" +
                    std::to_string(row.total_score) + "</td></tr>";
        }
        body += "</table></div></section>";
        const std::string level_name = p_.texts.at("level." + std::to_string(*level));
        return p_.render(
            200,
            klass ? p_.t("board.title_class", {{"level", level_name}, {"class", klass->name}})
                  : p_.t("board.title", {{"level", level_name}}),
            body);
    }

    // What to type on the classroom's machines. The address is the one the server was told
    // (--public-address), never the request's Host header, which whoever sends the request
    // chooses.
    Reply setup() {
        const std::string& configured = s_.settings_in_use().public_address;
        const std::string address = configured.empty() ? "https://PORTAL-ADDRESS" : configured;
        const std::string a = escape_html(address);
        std::string body = "<section>";
        if (configured.empty())
            body += "<p class=\"message notice\">" + p_.t("setup.no_address") + "</p>";
        body += "<p>" + p_.t("setup.start") + "</p><pre><code>planet-runner --portal " + a +
                "</code></pre><p>" + p_.t("setup.ca") + "</p><pre><code>planet-runner --portal " +
                a + " --portal-ca school-ca.pem</code></pre><p>" + p_.t("setup.pupils") +
                "</p><p>" + p_.t("setup.address") + ": <code>" + a +
                "</code></p></section><section><h2>" + p_.t("setup.many.title") + "</h2><p>" +
                p_.t("setup.many") +
                "</p><pre><code># /etc/planet-runner/portal.conf\nportal = " + a +
                "\nportal-ca = /etc/planet-runner/school-ca.pem</code></pre><p class=\"muted\">" +
                p_.t("setup.many_order") + "</p></section><section><p>" + p_.t("setup.browser") +
                "</p><p><a href=\"/play/\"><code>" + a + "/play</code></a></p></section>";
        return p_.render(200, p_.t("setup.title"), body);
    }

    // ---- the year's work ----

    // `subject` is a user name alone (so removing the pupil can blank it) or a class's name;
    // `detail` what else the entry says (a level, a class moved to).
    void audit(const std::string& action, const std::string& subject,
               const std::string& detail = "") {
        store_.audit(p_.teacher->school_id, s_.now(), p_.teacher->username,
                     detail.empty() ? action : action + ":" + detail, subject);
    }

    std::string audit_action(const std::string& stored) const {
        const auto colon = stored.find(':');
        std::string text = p_.t("audit." + stored.substr(0, colon));
        if (colon != std::string::npos) text += " · " + escape_html(stored.substr(colon + 1));
        return text;
    }

    std::string field(const PageRequest& r, const std::string& name) const {
        const auto it = r.form.find(name);
        return it == r.form.end() ? std::string() : it->second;
    }

    // A select of the school's current classes, `except` left out.
    std::string class_choice(const std::string& name, std::optional<Id> except) {
        std::string html = "<select id=\"" + name + "\" name=\"" + name + "\">";
        for (const ClassInfo& k : store_.classes_of(p_.teacher->school_id)) {
            if ((except && k.id == *except) || k.archived_at) continue;
            html += "<option value=\"" + std::to_string(k.id) + "\">" + escape_html(k.name) +
                    "</option>";
        }
        return html + "</select>";
    }

    Reply pupil_page(const User& pupil, const std::string& problem = "", int status = 200) {
        const std::string base = "/teacher/pupil/" + std::to_string(pupil.id);
        const auto c = pupil.class_id ? store_.class_info(*pupil.class_id) : std::nullopt;
        std::string body;
        if (!problem.empty()) body += "<p class=\"message\">" + p_.t(problem) + "</p>";
        body += "<section><p>" + p_.t("class.username") + ": <strong>" +
                escape_html(pupil.username) + "</strong></p>";
        if (c) {
            body += "<p><a href=\"/teacher/class/" + std::to_string(c->id) + "\">" +
                    escape_html(c->name) + "</a></p>";
        }
        body += "<p><a href=\"" + base + "/answers\">" + p_.t("answers.link") + "</a></p>";
        body += "</section><section><h2>" + p_.t("pupil.move") + "</h2><form method=\"post\" " +
                "action=\"" + base + "/move\">" + p_.token_field() + "<label for=\"to\">" +
                p_.t("pupil.move_to") + "</label>" + class_choice("to", pupil.class_id) +
                " <button type=\"submit\">" + p_.t("pupil.move_submit") + "</button></form>" +
                "</section><section><h2>" + p_.t("acc.title") + "</h2><p>" +
                accommodations_form(base, store_.accommodations(pupil.id)) + "</p>" +
                "</section><section><h2>" + p_.t("pupil.data") + "</h2><p>" +
                p_.t("pupil.data_help") + "</p><p><a href=\"" + base + "/data.json\">" +
                p_.t("pupil.export_json") + "</a> · <a href=\"" + base + "/data.csv\">" +
                p_.t("pupil.export_csv") + "</a></p><p><a class=\"button danger\" href=\"" + base +
                "/remove\">" + p_.t("pupil.remove_for", {{"name", pupil.display_name}}) +
                "</a></p></section>";
        return p_.render(status, escape_html(pupil.display_name), body);
    }

    Reply remove_pupil(const User& pupil, const PageRequest& r) {
        const std::string back = "/teacher/class/" + std::to_string(pupil.class_id.value_or(0));
        if (!confirmed(r)) {
            return confirm_page(p_.t("pupil.remove"),
                                p_.t("confirm.remove",
                                     {{"name", pupil.display_name}, {"username", pupil.username}}),
                                "/teacher/pupil/" + std::to_string(pupil.id) + "/remove",
                                p_.t("pupil.remove"), back);
        }
        const auto c = pupil.class_id ? store_.class_info(*pupil.class_id) : std::nullopt;
        s_.remove_pupil(pupil);
        audit("remove-pupil", "#" + std::to_string(pupil.id), c ? c->name : "");
        return redirect(back);
    }

    Reply set_accommodations(const User& pupil, const PageRequest& r) {
        const auto change = accommodations_change(r);
        if (!change) return p_.message(400, "error.bad");
        store_.set_accommodations(pupil.id, *change);
        audit("accommodations", pupil.username);
        return redirect("/teacher/pupil/" + std::to_string(pupil.id));
    }

    Reply move_pupil(const User& pupil, const PageRequest& r) {
        const auto to = own_class(field(r, "to"));
        if (!to || to->archived_at) return pupil_page(pupil, "error.bad", 400);
        store_.move_user(pupil.id, to->id);
        audit("move-pupil", pupil.username, to->name);
        return redirect("/teacher/class/" + std::to_string(to->id));
    }

    Reply pupil_export(const User& pupil, bool json) {
        audit("export-pupil", pupil.username);
        Reply reply{200,
                    json ? pupil_data_json(store_, pupil) : pupil_data_csv(store_, pupil),
                    {},
                    json ? "application/json; charset=utf-8" : "text/csv; charset=utf-8"};
        const std::string file = "pupil-" + pupil.username + (json ? ".json" : ".csv");
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + file + "\"");
        return reply;
    }

    Reply class_settings(const ClassInfo& c, const std::string& problem = "", int status = 200) {
        const std::string base = "/teacher/class/" + std::to_string(c.id);
        std::string body;
        if (!problem.empty()) body += "<p class=\"message\">" + p_.t(problem) + "</p>";
        body += "<section><h2>" + p_.t("class.rename") + "</h2><form method=\"post\" action=\"" +
                base + "/rename\">" + p_.token_field() + "<label for=\"class-name\">" +
                p_.t("classes.name") +
                "</label><input type=\"text\" id=\"class-name\" name=\"name\" required "
                "maxlength=\"100\" value=\"" +
                escape_html(c.name) + "\"><button type=\"submit\">" + p_.t("class.rename") +
                "</button></form></section><section><h2>" + p_.t("class.delete") +
                "</h2><form method=\"post\" action=\"" + base + "/delete\">" + p_.token_field() +
                "<p><label><input type=\"radio\" name=\"pupils\" value=\"move\" checked> " +
                p_.t("class.delete_move") + "</label>" + class_choice("to", c.id) +
                "</p><p><label><input type=\"radio\" name=\"pupils\" value=\"remove\"> " +
                p_.count("class.delete_remove", c.pupils) +
                "</label></p><button type=\"submit\" class=\"danger\">" + p_.t("class.delete") +
                "</button></form></section>";
        return p_.render(status, escape_html(c.name), body);
    }

    Reply rename_class(const ClassInfo& c, const PageRequest& r) {
        const std::string name = field(r, "name");
        if (!valid_display_name(name)) return class_settings(c, "classes.bad_name", 400);
        try {
            store_.rename_class(c.id, name);
        } catch (const ConflictError&) {
            return class_settings(c, "classes.exists", 409);
        }
        audit("rename-class", c.name, name);
        return redirect("/teacher/class/" + std::to_string(c.id));
    }

    Reply delete_class(const ClassInfo& c, const PageRequest& r) {
        const bool remove = field(r, "pupils") == "remove";
        std::optional<ClassInfo> to;
        if (!remove && c.pupils > 0) {
            to = own_class(field(r, "to"));
            if (!to || to->id == c.id || to->archived_at) {
                return class_settings(c, "class.delete_needs_class", 400);
            }
        }
        if (!confirmed(r)) {
            const std::string question =
                remove ? p_.count("confirm.delete_remove", c.pupils, {{"class", c.name}})
                       : p_.t("confirm.delete_move",
                              {{"class", c.name}, {"to", to ? to->name : std::string()}});
            return confirm_page(p_.t("class.delete"), question,
                                "/teacher/class/" + std::to_string(c.id) + "/delete",
                                p_.t("class.delete"), "/teacher/class/" + std::to_string(c.id),
                                {{"pupils", remove ? "remove" : "move"},
                                 {"to", to ? std::to_string(to->id) : std::string()}});
        }
        store_.delete_class(c.id, to ? std::optional<Id>(to->id) : std::nullopt);
        s_.forget_boards(c.school_id);
        audit(remove ? "delete-class-and-pupils" : "delete-class", c.name);
        return redirect("/teacher/");
    }

    Reply password_form(const std::string& problem = "", int status = 200) {
        std::string body;
        if (!problem.empty()) body += "<p class=\"message\">" + p_.t(problem) + "</p>";
        body += "<section><form method=\"post\" action=\"/teacher/password\">" + p_.token_field() +
                "<label for=\"old\">" + p_.t("password.old") +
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

    Reply change_password(const PageRequest& r) {
        const std::string fresh = field(r, "new");
        if (fresh.size() < 10 || fresh.size() > 200 || !valid_utf8(fresh)) {
            return password_form("password.short", 400);
        }
        if (fresh != field(r, "again")) return password_form("password.differ", 400);
        const LoginResult check =
            s_.authenticate(p_.teacher->username, field(r, "old"), r.address, Role::Teacher);
        if (check.outcome == LoginOutcome::Throttled) return password_form("login.throttled", 429);
        if (check.outcome != LoginOutcome::Accepted) return password_form("password.wrong", 403);
        // Every session ends with the change, this one too; this browser gets a new one.
        store_.set_password(p_.teacher->id, s_.passwords().hash(fresh));
        audit("change-own-password", p_.teacher->username);
        const std::string token =
            s_.open_session(p_.teacher->id, TEACHER_SESSION, new_session_token());
        Reply reply = redirect("/teacher/");
        reply.headers.emplace_back("Set-Cookie", teacher_cookie(token));
        return reply;
    }

    static std::string teacher_cookie(const std::string& token) {
        return std::string(TEACHER_COOKIE) + "=" + token +
               "; Path=/teacher; Max-Age=" + std::to_string(TEACHER_SESSION) +
               "; Secure; HttpOnly; SameSite=Strict";
    }

    // ---- the school admin's pages ----

    Reply school_page(const std::string& problem = "", int status = 200,
                      const std::vector<Login>& new_teacher = {}) {
        const auto school = store_.school(p_.teacher->school_id);
        std::string body;
        if (!problem.empty()) body += "<p class=\"message\">" + p_.t(problem) + "</p>";
        if (!new_teacher.empty()) {
            body += "<p class=\"message notice\">" + p_.t("passwords.once") + "</p><p>" +
                    escape_html(new_teacher[0].username) + ": <span class=\"password\">" +
                    escape_html(new_teacher[0].password) + "</span></p>";
        }
        body += "<section><h2>" + p_.t("school.teachers") + "</h2><div class=\"table\"><table>";
        for (const User& t : store_.teachers_of(p_.teacher->school_id)) {
            body += "<tr><td class=\"who\">" + escape_html(t.username) + "</td><td>" +
                    escape_html(t.display_name) + (t.is_admin ? " · " + p_.t("school.admin") : "") +
                    "</td><td>";
            if (t.id != p_.teacher->id) {
                body += "<a class=\"button secondary\" href=\"/teacher/school/teacher/" +
                        std::to_string(t.id) + "/remove\">" + p_.t("school.remove_teacher") +
                        "</a>";
            }
            body += "</td></tr>";
        }
        body += "</table></div><h3>" + p_.t("school.add_teacher") +
                "</h3><form method=\"post\" action=\"/teacher/school/teachers\">" +
                p_.token_field() + "<label for=\"teacher-username\">" + p_.t("class.username") +
                "</label><input type=\"text\" id=\"teacher-username\" name=\"username\" "
                "required maxlength=\"64\" autocapitalize=\"none\"><label for=\"teacher-name\">" +
                p_.t("class.name") +
                "</label><input type=\"text\" id=\"teacher-name\" name=\"name\" "
                "maxlength=\"100\"><label><input type=\"checkbox\" name=\"admin\" value=\"1\"> " +
                p_.t("school.make_admin") + "</label><button type=\"submit\">" +
                p_.t("school.add_submit") + "</button></form></section>";
        body += "<section><h2>" + p_.t("school.retention") + "</h2><form method=\"post\" " +
                "action=\"/teacher/school/retention\">" + p_.token_field() +
                "<label for=\"days\">" + p_.t("school.retention_days") +
                "</label><input type=\"number\" id=\"days\" name=\"days\" min=\"" +
                std::to_string(MIN_RETENTION_DAYS) + "\" max=\"" +
                std::to_string(MAX_RETENTION_DAYS) + "\" value=\"" +
                std::to_string(school ? school->retention_days : 365) +
                "\" required><button type=\"submit\">" + p_.t("school.save") +
                "</button></form><p class=\"muted\">" + p_.t("school.retention_help") +
                "</p></section>";
        body += "<section><h2>" + p_.t("school.time_zone") + "</h2><form method=\"post\" " +
                "action=\"/teacher/school/time-zone\">" + p_.token_field() +
                "<label for=\"zone\">" + p_.t("school.time_zone_name") +
                "</label><input type=\"text\" id=\"zone\" name=\"zone\" required "
                "maxlength=\"64\" value=\"" +
                escape_html(school ? school->time_zone : "UTC") + "\"><button type=\"submit\">" +
                p_.t("school.save") + "</button></form><p class=\"muted\">" +
                p_.t("school.time_zone_help", {{"now", p_.when(s_.now())}}) + "</p></section>";
        const bool all = school && school->totp_required;
        body += "<section><h2>" + p_.t("totp.title") + "</h2><p>" + p_.t("totp.school_help") +
                "</p>" +
                p_.post_button("/teacher/school/two-factor",
                               p_.t(all ? "totp.make_optional" : "totp.require_all"), "secondary",
                               {{"required", all ? "0" : "1"}}) +
                "</section>";
        const YearSummary y = store_.year_summary(p_.teacher->school_id);
        body += "<section><h2>" + p_.t("year.title") + "</h2><p>" +
                p_.t("year.summary", {{"classes", std::to_string(y.classes)},
                                      {"pupils", std::to_string(y.pupils)},
                                      {"scores", std::to_string(y.scores)}}) +
                "</p><p>" + p_.t("year.help") + "</p>" +
                p_.post_button("/teacher/school/year/archive", p_.t("year.archive"), "secondary") +
                " " + p_.post_button("/teacher/school/year/delete", p_.t("year.delete"), "danger") +
                "</section>";
        body += "<section><h2>" + p_.t("audit.title") + "</h2><p class=\"muted\">" +
                p_.t("audit.help") + "</p><div class=\"table\"><table><tr><th>" +
                p_.t("scores.when") + "</th><th>" + p_.t("audit.who") + "</th><th>" +
                p_.t("audit.what") + "</th><th>" + p_.t("audit.subject") + "</th></tr>";
        for (const AuditEntry& e : store_.audit_log(p_.teacher->school_id, 200)) {
            body += "<tr><td>" + escape_html(p_.when(e.at, "")) + "</td><td>" +
                    escape_html(e.actor) + "</td><td>" + audit_action(e.action) + "</td><td>" +
                    escape_html(e.subject) + "</td></tr>";
        }
        body += "</table></div></section>";
        return p_.render(status, p_.t("school.title", {{"school", school ? school->name : ""}}),
                         body);
    }

    Reply add_teacher(const PageRequest& r) {
        const std::string username = field(r, "username");
        std::string name = field(r, "name");
        if (name.empty()) name = username;
        if (!valid_username(username)) return school_page("school.bad_username", 400);
        if (!valid_display_name(name)) return school_page("problem.BadName", 400);
        const std::string password = new_password();
        try {
            store_.create_user(
                NewUser{p_.teacher->school_id, std::nullopt, Role::Teacher, username, name,
                        s_.passwords().hash(password), field(r, "admin") == "1"},
                s_.now());
        } catch (const ConflictError&) {
            return school_page("school.taken", 409);
        }
        audit("add-teacher", username);
        return school_page("", 200, {Login{username, password, name}});
    }

    Reply remove_teacher(const std::string& id_text, const PageRequest& r) {
        const auto id = id_of(id_text);
        const auto t = id ? store_.user(*id) : std::nullopt;
        if (!t || t->role != Role::Teacher || t->school_id != p_.teacher->school_id ||
            t->id == p_.teacher->id) {
            return p_.message(404, "error.notfound");
        }
        if (!confirmed(r)) {
            return confirm_page(p_.t("school.remove_teacher"),
                                p_.t("confirm.remove_teacher",
                                     {{"name", t->display_name}, {"username", t->username}}),
                                "/teacher/school/teacher/" + std::to_string(t->id) + "/remove",
                                p_.t("school.remove_teacher"), "/teacher/school");
        }
        store_.delete_user(t->id);
        audit("remove-teacher", t->username);
        return redirect("/teacher/school");
    }

    Reply set_retention(const PageRequest& r) {
        const auto days = parse_number(field(r, "days"), MIN_RETENTION_DAYS, MAX_RETENTION_DAYS);
        if (!days) return school_page("school.bad_days", 400);
        store_.set_retention(p_.teacher->school_id, static_cast<int>(*days));
        audit("set-retention", std::to_string(*days));
        s_.purge_expired();
        return redirect("/teacher/school");
    }

    Reply set_time_zone(const PageRequest& r) {
        const std::string zone = field(r, "zone");
        if (!TimeZone::load(zone)) return school_page("school.bad_zone", 400);
        store_.set_time_zone(p_.teacher->school_id, zone);
        audit("set-time-zone", zone);
        return redirect("/teacher/school");
    }

    Reply end_of_year(bool remove, const PageRequest& r) {
        const Id school = p_.teacher->school_id;
        const YearSummary y = store_.year_summary(school);
        int archived_pupils = 0;
        for (const ClassInfo& k : store_.classes_of(school)) {
            if (k.archived_at) archived_pupils += k.pupils;
        }
        const std::string action =
            std::string("/teacher/school/year/") + (remove ? "delete" : "archive");
        if (!confirmed(r)) {
            const std::string question =
                remove ? p_.t("confirm.year_delete", {{"pupils", std::to_string(archived_pupils)}})
                       : p_.t("confirm.year_archive", {{"classes", std::to_string(y.classes)},
                                                       {"pupils", std::to_string(y.pupils)},
                                                       {"scores", std::to_string(y.scores)}});
            return confirm_page(p_.t("year.title"), question, action,
                                p_.t(remove ? "year.delete" : "year.archive"), "/teacher/school");
        }
        if (remove) {
            store_.delete_archived_classes(school);
            s_.forget_boards(school);
            audit("year-delete", std::to_string(archived_pupils));
        } else {
            store_.archive_classes(school, s_.now());
            audit("year-archive", std::to_string(y.classes));
        }
        return redirect("/teacher/school");
    }

    Reply privacy() {
        const std::optional<SchoolInfo> school =
            p_.teacher ? store_.school(p_.teacher->school_id) : std::nullopt;
        const std::string days = std::to_string(school ? school->retention_days : 365);
        std::string body = "<section>";
        for (const char* part : {"stored", "not_stored", "kept", "who", "rights", "contact"}) {
            body += "<h2>" + p_.t(std::string("privacy.") + part + ".title") + "</h2><p>" +
                    p_.t(std::string("privacy.") + part,
                         {{"days", days}, {"school", school ? school->name : ""}}) +
                    "</p>";
        }
        body += "</section>";
        return p_.render(200, p_.t("privacy.title"), body);
    }

    std::string school_name() {
        std::string name;
        store_.database().with_connection([&](Connection& c) {
            const Rows rows =
                c.query("SELECT name FROM schools WHERE id = $1", {p_.teacher->school_id});
            if (!rows.empty()) name = rows[0].text(0);
        });
        return name;
    }

private:
    PortalService& s_;
    Store& store_;
    Page& p_;
    const QuestionTexts& questions_;
};

}  // namespace

Reply TeacherPages::handle(const PageRequest& r) {
    return service_.guarded([&]() -> Reply {
        // The language: ?lang= (remembered in a cookie), else the cookie, else the browser's.
        const Language* language = nullptr;
        for (const Language& l : LANGUAGES) {
            if (r.language == l.code) language = &l;
        }
        if (language) {
            Reply reply = redirect("/teacher" + (r.path.empty() ? "/" : r.path));
            reply.headers.emplace_back("Set-Cookie", std::string(LANGUAGE_COOKIE) + "=" +
                                                         language->code +
                                                         "; Path=/teacher; Max-Age=31536000; "
                                                         "Secure; HttpOnly; SameSite=Strict");
            return reply;
        }
        const auto chosen = cookie_value(r.cookie, LANGUAGE_COOKIE);
        for (const Language& l : LANGUAGES) {
            if (chosen && *chosen == l.code) language = &l;
        }
        if (!language) {
            std::size_t best = std::string::npos;
            for (const Language& l : LANGUAGES) {
                const std::size_t at = r.accept_language.find(l.html);
                if (at != std::string::npos && at < best) {
                    best = at;
                    language = &l;
                }
            }
        }
        if (!language) language = &LANGUAGES[0];

        Page page{texts_.at(language->code), *language, r, language_names_, std::nullopt, ""};
        Handler h(service_, page, questions_);
        const std::vector<std::string> parts = split_path(r.path);
        const bool get = r.method == "GET";
        const bool post = r.method == "POST";

        if (get && parts.size() == 1 && parts[0] == "style.css") {
            Reply css{200, std::string(assets::STYLE_CSS), {}, "text/css; charset=utf-8"};
            css.headers.emplace_back("Cache-Control", "max-age=3600");
            return css;
        }
        if (parts.size() == 1 && parts[0] == "login") {
            if (get) return h.login_form("", 200);
            if (post) return r.form_readable ? h.login(r) : h.login_form("error.bad", 400);
        }

        bool second_step = false;
        if (auto session = service_.session_of(r.cookie, TEACHER_COOKIE, Role::Teacher)) {
            page.teacher = std::move(session->first);
            page.csrf = session->second.csrf;
            second_step = session->second.second_step;
            if (const auto school = service_.store().school(page.teacher->school_id)) {
                page.zone = zone(school->time_zone);
            }
        } else if (get && parts.size() == 1 && parts[0] == "privacy") {
            return h.privacy();  // for parents too, without a login
        } else {
            return redirect("/teacher/login");
        }
        if (post) {
            const auto token = r.form.find("csrf");
            if (!r.form_readable) return page.message(400, "error.bad");
            if (token == r.form.end() || !same_token(token->second, page.csrf)) {
                return page.message(403, "error.csrf");
            }
        }

        // A password without its authenticator's code reaches the code's form only.
        if (second_step) {
            page.limited = true;
            if (parts.size() == 2 && parts[0] == "login" && parts[1] == "code") {
                return post ? h.second_step(r) : h.code_form();
            }
            if (parts.size() == 1 && parts[0] == "logout" && post) return h.logout(r);
            return redirect("/teacher/login/code");
        }
        // A school admin (or every teacher, where the school says so) sets up an authenticator
        // before anything else.
        const bool must_enrol =
            h.two_factor_required() && service_.store().two_factor(page.teacher->id).secret.empty();
        page.limited = must_enrol;
        if (!parts.empty() && parts[0] == "two-factor") {
            if (parts.size() == 1) return post ? h.turn_on_two_factor(r) : h.two_factor_page();
            if (parts.size() == 2 && parts[1] == "off" && post) return h.turn_off_two_factor(r);
            return page.message(404, "error.notfound");
        }
        if (must_enrol) {
            if (parts.size() == 1 && parts[0] == "logout" && post) return h.logout(r);
            return redirect("/teacher/two-factor");
        }
        if (parts.empty() && get) return h.classes();
        if (parts.size() == 1) {
            if (parts[0] == "logout" && post) return h.logout(r);
            if (parts[0] == "classes" && post) return h.create_class(r);
            if (parts[0] == "setup" && get) return h.setup();
            if (parts[0] == "privacy" && get) return h.privacy();
            if (parts[0] == "password") return post ? h.change_password(r) : h.password_form();
        }
        if (!parts.empty() && parts[0] == "school") {
            if (!page.teacher->is_admin) return page.message(403, "error.admin");
            if (parts.size() == 1 && get) return h.school_page();
            if (parts.size() == 2 && parts[1] == "teachers" && post) return h.add_teacher(r);
            if (parts.size() == 2 && parts[1] == "retention" && post) return h.set_retention(r);
            if (parts.size() == 2 && parts[1] == "time-zone" && post) return h.set_time_zone(r);
            if (parts.size() == 2 && parts[1] == "two-factor" && post) {
                return h.set_totp_required(r);
            }
            if (parts.size() == 3 && parts[1] == "year" && post) {
                if (parts[2] == "archive") return h.end_of_year(false, r);
                if (parts[2] == "delete") return h.end_of_year(true, r);
            }
            if (parts.size() == 4 && parts[1] == "teacher" && parts[3] == "remove") {
                return h.remove_teacher(parts[2], r);
            }
            return page.message(404, "error.notfound");
        }
        if (parts.size() == 2 && parts[0] == "leaderboard" && get) {
            return h.leaderboard(parts[1], std::nullopt);
        }
        if (parts.size() == 4 && parts[0] == "leaderboard" && parts[2] == "class" && get) {
            const auto c = h.own_class(parts[3]);
            if (!c) return page.message(404, "error.notfound");
            return h.leaderboard(parts[1], c);
        }
        if (parts.size() >= 2 && parts[0] == "class") {
            const auto c = h.own_class(parts[1]);
            if (!c) return page.message(404, "error.notfound");
            if (parts.size() == 2 && get) return h.class_page(*c);
            if (parts.size() == 3 && parts[2] == "pupils" && post) return h.add_pupil(*c, r);
            if (parts.size() == 3 && parts[2] == "import" && post) return h.import_pupils(*c, r);
            if (parts.size() == 3 && parts[2] == "scores" && get) return h.scores_page(*c);
            if (parts.size() == 3 && parts[2] == "scores.csv" && get) return h.scores_csv(*c);
            if (parts.size() == 3 && parts[2] == "answers.csv" && get) return h.answers_csv(*c);
            if (parts.size() == 4 && parts[2] == "questions" && get)
                return h.questions_page(*c, parts[3]);
            if (parts.size() == 5 && parts[2] == "questions" && get)
                return h.missed_page(*c, parts[3], parts[4]);
            if (parts.size() == 3 && parts[2] == "settings" && get) return h.class_settings(*c);
            if (parts.size() == 3 && parts[2] == "rename" && post) return h.rename_class(*c, r);
            if (parts.size() == 3 && parts[2] == "logins" && post) return h.class_logins(*c, r);
            if (parts.size() == 3 && parts[2] == "delete" && post) return h.delete_class(*c, r);
            if (parts.size() == 4 && parts[2] == "level" && post) {
                const auto change = h.level_change(parts[3], r);
                if (!change) return page.message(400, "error.bad");
                service_.store().set_level_for_class(c->id, change->first, change->second);
                h.audit(change->second ? "unlock" : "lock", c->name, std::to_string(change->first));
                return redirect("/teacher/class/" + std::to_string(c->id));
            }
        }
        if (parts.size() == 3 && parts[0] == "pupil" && parts[2] == "answers" && get) {
            const auto pupil = h.own_pupil(parts[1]);
            if (!pupil) return page.message(404, "error.notfound");
            return h.pupil_answers(*pupil);
        }
        if (parts.size() >= 2 && parts[0] == "pupil") {
            const auto pupil = h.own_pupil(parts[1]);
            if (!pupil) return page.message(404, "error.notfound");
            if (parts.size() == 2 && get) return h.pupil_page(*pupil);
            if (parts.size() == 2) return page.message(404, "error.notfound");
            if (parts.size() == 3 && parts[2] == "reset") return h.reset(*pupil, r);
            if (parts.size() == 3 && parts[2] == "remove") return h.remove_pupil(*pupil, r);
            if (parts.size() == 3 && parts[2] == "data.json" && get) {
                return h.pupil_export(*pupil, true);
            }
            if (parts.size() == 3 && parts[2] == "data.csv" && get) {
                return h.pupil_export(*pupil, false);
            }
            if (!post) return page.message(404, "error.notfound");
            if (parts.size() == 3 && parts[2] == "move") return h.move_pupil(*pupil, r);
            if (parts.size() == 3 && parts[2] == "accommodations") {
                return h.set_accommodations(*pupil, r);
            }
            if (parts.size() == 4 && parts[2] == "level") {
                const auto change = h.level_change(parts[3], r);
                if (!change) return page.message(400, "error.bad");
                service_.store().set_level(pupil->id, change->first, change->second);
                h.audit(change->second ? "unlock" : "lock", pupil->username,
                        std::to_string(change->first));
                return redirect("/teacher/class/" + std::to_string(pupil->class_id.value_or(0)));
            }
        }
        return page.message(404, "error.notfound");
    });
}

}  // namespace portal
