#include "pages.h"

#include <sodium.h>
#include <nlohmann/json.hpp>

#include <array>
#include <sstream>

#include "accounts.h"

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

std::string when(const std::optional<Seconds>& t, const std::string& never) {
    return t ? utc_text(*t, "%Y-%m-%d %H:%M") : never;
}

// One page being made: the language, the teacher (when logged in) and the form token.
struct Page {
    const std::map<std::string, std::string>& texts;
    const Language& language;
    const PageRequest& request;
    const std::vector<std::string>& language_names;  // each in its own language
    std::optional<User> teacher;
    std::string csrf;

    // A text of the table, escaped, with {name} fields filled in (their values escaped too).
    std::string t(const std::string& key,
                  std::initializer_list<std::pair<const char*, std::string>> fields = {}) const {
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
    std::string count(const std::string& key, std::int64_t n) const {
        std::string form = key + "." + plural_form(language.code, n);
        if (texts.find(form) == texts.end()) form = key + ".many";
        return t(form, {{"n", std::to_string(n)}});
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
        if (teacher) {
            html += "<nav><a href=\"/teacher/\">" + t("nav.classes") +
                    "</a><a href=\"/teacher/leaderboard/1\">" + t("nav.leaderboards") +
                    "</a><a href=\"/teacher/setup\">" + t("nav.setup") + "</a>" +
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

std::string problem_text(const Page& page, const AccountProblem& p) {
    static const char* const KEYS[] = {
        "problem.BadUsername", "problem.BadName", "problem.Taken",   "problem.Twice",
        "problem.OpenQuote",   "problem.BadLine", "problem.NoPupils"};
    return page.t(KEYS[p.kind], {{"name", p.subject}, {"line", std::to_string(p.line)}});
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

namespace {

// The pages themselves. Each takes the page being made and what it needs from the store.
class Handler {
public:
    Handler(PortalService& service, Page& page) : s_(service), store_(service.store()), p_(page) {}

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
        const std::string token =
            s_.open_session(result.user->id, TEACHER_SESSION, new_session_token());
        Reply reply = redirect("/teacher/");
        reply.headers.emplace_back(
            "Set-Cookie", std::string(TEACHER_COOKIE) + "=" + token +
                              "; Path=/teacher; Max-Age=" + std::to_string(TEACHER_SESSION) +
                              "; Secure; HttpOnly; SameSite=Strict");
        reply.headers.emplace_back("Set-Cookie", std::string(LOGIN_TOKEN_COOKIE) +
                                                     "=; Path=/teacher; Max-Age=0; Secure; "
                                                     "HttpOnly; SameSite=Strict");
        return reply;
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
            body += "<tr><td><a href=\"/teacher/class/" + std::to_string(c.id) + "\">" +
                    escape_html(c.name) + "</a></td><td class=\"num\">" +
                    p_.count("classes.pupils", c.pupils) + "</td></tr>";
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

    std::string level_toggle(const std::string& action, int level, bool open) {
        const std::string title = p_.t("level." + std::to_string(level)) + ": " +
                                  p_.t(open ? "state.open" : "state.locked");
        return p_.post_button(action + "/level/" + std::to_string(level), std::to_string(level),
                              open ? "toggle on" : "toggle off", {{"unlocked", open ? "0" : "1"}},
                              title);
    }

    Reply class_page(const ClassInfo& c, const std::string& problem = "", int status = 200) {
        const std::string base = "/teacher/class/" + std::to_string(c.id);
        std::string body;
        if (!problem.empty()) body += "<p class=\"message\">" + problem + "</p>";
        body += "<section><h2>" + p_.t("class.pupils") +
                "</h2><div class=\"table\"><table><tr><th>" + p_.t("class.username") +
                "</th><th class=\"wide\">" + p_.t("class.name") + "</th><th>" + p_.t("class.last") +
                "</th>";
        for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
            body += "<th class=\"num wide\">" + p_.t("level." + std::to_string(level)) + "</th>";
        }
        body += "<th>" + p_.t("class.levels") + "</th><th></th></tr>";
        const auto pupils = store_.class_summary(c.id);
        if (pupils.empty()) body += "<tr><td colspan=\"9\">" + p_.t("class.none") + "</td></tr>";
        for (const PupilSummary& pupil : pupils) {
            const std::string pupil_base = "/teacher/pupil/" + std::to_string(pupil.user.id);
            body += "<tr><td>" + escape_html(pupil.user.username) + "</td><td class=\"wide\">" +
                    escape_html(pupil.user.display_name) + "</td><td>" +
                    escape_html(when(pupil.last_played, p_.t("class.never"))) + "</td>";
            for (const auto& best : pupil.best) {
                body += "<td class=\"num wide\">" + (best ? std::to_string(*best) : "–") + "</td>";
            }
            body += "<td>";
            for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
                body += level_toggle(pupil_base, level, pupil.levels[level - 1]);
            }
            body += "</td><td>" +
                    p_.post_button(pupil_base + "/reset", p_.t("class.reset"), "secondary") +
                    "</td></tr>";
        }
        body += "</table></div><p class=\"whole\">" + p_.t("class.whole") + ": ";
        for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
            const std::string name = p_.t("level." + std::to_string(level));
            body += p_.post_button(base + "/level/" + std::to_string(level),
                                   p_.t("class.open") + " " + std::to_string(level), "toggle on",
                                   {{"unlocked", "1"}}, name) +
                    p_.post_button(base + "/level/" + std::to_string(level),
                                   p_.t("class.lock") + " " + std::to_string(level),
                                   "toggle secondary", {{"unlocked", "0"}}, name);
        }
        body += "</p><p><a href=\"" + base + "/scores\">" + p_.t("class.scores") +
                "</a> · <a href=\"" + base + "/scores.csv\">" + p_.t("scores.export") +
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
                "required><button type=\"submit\">" +
                p_.t("class.import_submit") + "</button></form></section>";
        return p_.render(status, escape_html(c.name), body);
    }

    Reply passwords_page(const ClassInfo& c, const std::vector<Login>& logins) {
        std::string body = "<p class=\"message notice\">" + p_.t("passwords.once") +
                           "</p><section><div class=\"table\"><table><tr><th>" +
                           p_.t("class.username") + "</th><th>" + p_.t("login.password") +
                           "</th></tr>";
        for (const Login& login : logins) {
            body += "<tr><td>" + escape_html(login.username) +
                    "</td><td><span class=\"password\">" + escape_html(login.password) +
                    "</span></td></tr>";
        }
        body += "</table></div><p><a href=\"/teacher/class/" + std::to_string(c.id) + "\">" +
                p_.t("passwords.back") + "</a></p></section>";
        return p_.render(200, p_.t("passwords.title"), body);
    }

    Reply add_pupils(const ClassInfo& c, const std::vector<PupilLine>& lines) {
        try {
            return passwords_page(c,
                                  create_pupils(store_, s_.passwords(), c.school_id, c.id, lines));
        } catch (const AccountError& e) {
            return class_page(c, problem_text(p_, e.problem), 400);
        }
    }

    Reply add_pupil(const ClassInfo& c, const PageRequest& r) {
        const auto username = r.form.find("username");
        if (username == r.form.end()) return p_.message(400, "error.bad");
        const auto name = r.form.find("name");
        const std::string display =
            name == r.form.end() || name->second.empty() ? username->second : name->second;
        return add_pupils(c, {PupilLine{username->second, display}});
    }

    Reply import_pupils(const ClassInfo& c, const PageRequest& r) {
        const auto file = r.form.find("csv");
        if (file == r.form.end()) return p_.message(400, "error.bad");
        try {
            return add_pupils(c, read_pupil_csv(file->second));
        } catch (const AccountError& e) {
            return class_page(c, problem_text(p_, e.problem), 400);
        }
    }

    Reply reset(const User& pupil) {
        const auto c = pupil.class_id ? store_.class_info(*pupil.class_id) : std::nullopt;
        if (!c) return p_.message(404, "error.notfound");
        const std::string password = reset_password(store_, s_.passwords(), pupil.id);
        return passwords_page(*c, {Login{pupil.username, password}});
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
        for (auto it = scores.rbegin(); it != scores.rend(); ++it) {
            body += "<tr><td>" + escape_html(it->username) + "</td><td>" +
                    p_.t("level." + std::to_string(it->score.level)) +
                    "</td><td class=\"num wide\">" + std::to_string(it->score.total_run) +
                    "</td><td class=\"num wide\">" + std::to_string(it->score.total_collectibles) +
                    "</td><td class=\"num\">" + std::to_string(it->score.total_score) +
                    "</td><td>" + escape_html(when(it->created_at, "")) + "</td></tr>";
        }
        body += "</table></div></section>";
        return p_.render(200, p_.t("scores.title", {{"class", c.name}}), body);
    }

    Reply scores_csv(const ClassInfo& c) {
        std::ostringstream out;
        write_scores_csv(out, store_.export_scores(c.school_id, c.id));
        Reply reply{200, out.str(), {}, "text/csv; charset=utf-8"};
        reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"scores-class-" +
                                                              std::to_string(c.id) + ".csv\"");
        return reply;
    }

    Reply leaderboard(const std::string& level_text) {
        const auto level = parse_count(level_text);
        if (!level || *level < 1 || *level > PLAYABLE_LEVELS)
            return p_.message(404, "error.notfound");
        std::string body = "<p>";
        for (int l = 1; l <= PLAYABLE_LEVELS; ++l) {
            body += "<a href=\"/teacher/leaderboard/" + std::to_string(l) + "\">" +
                    p_.t("level." + std::to_string(l)) + "</a> ";
        }
        body += "</p><section><div class=\"table\"><table><tr><th class=\"num\">" +
                p_.t("board.rank") + "</th><th>" + p_.t("class.username") +
                "</th><th class=\"num\">" + p_.t("scores.total") + "</th></tr>";
        const auto rows = store_.leaderboard(p_.teacher->school_id, static_cast<int>(*level), 100);
        if (rows.empty()) body += "<tr><td colspan=\"3\">" + p_.t("board.none") + "</td></tr>";
        for (const RankedScore& row : rows) {
            body += "<tr><td class=\"num\">" + std::to_string(row.rank) + "</td><td>" +
                    escape_html(row.username) + "</td><td class=\"num\">" +
                    std::to_string(row.total_score) + "</td></tr>";
        }
        body += "</table></div></section>";
        return p_.render(
            200, p_.t("board.title", {{"level", p_.texts.at("level." + std::to_string(*level))}}),
            body);
    }

    Reply setup(const PageRequest& r) {
        const std::string address = "https://" + (r.host.empty() ? "PORTAL" : r.host);
        const std::string body =
            "<section><p>" + p_.t("setup.start") + "</p><p><code>game --portal " +
            escape_html(address) + "</code></p><p>" + p_.t("setup.ca") +
            "</p><p><code>game --portal " + escape_html(address) +
            " --portal-ca cert.pem</code></p><p>" + p_.t("setup.pupils") + "</p><p>" +
            p_.t("setup.address") + ": <code>" + escape_html(address) + "</code></p></section>";
        return p_.render(200, p_.t("setup.title"), body);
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
        Handler h(service_, page);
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

        if (auto session = service_.session_of(r.cookie, TEACHER_COOKIE, Role::Teacher)) {
            page.teacher = std::move(session->first);
            page.csrf = session->second.csrf;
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

        if (parts.empty() && get) return h.classes();
        if (parts.size() == 1) {
            if (parts[0] == "logout" && post) return h.logout(r);
            if (parts[0] == "classes" && post) return h.create_class(r);
            if (parts[0] == "setup" && get) return h.setup(r);
        }
        if (parts.size() == 2 && parts[0] == "leaderboard" && get) return h.leaderboard(parts[1]);
        if (parts.size() >= 2 && parts[0] == "class") {
            const auto c = h.own_class(parts[1]);
            if (!c) return page.message(404, "error.notfound");
            if (parts.size() == 2 && get) return h.class_page(*c);
            if (parts.size() == 3 && parts[2] == "pupils" && post) return h.add_pupil(*c, r);
            if (parts.size() == 3 && parts[2] == "import" && post) return h.import_pupils(*c, r);
            if (parts.size() == 3 && parts[2] == "scores" && get) return h.scores_page(*c);
            if (parts.size() == 3 && parts[2] == "scores.csv" && get) return h.scores_csv(*c);
            if (parts.size() == 4 && parts[2] == "level" && post) {
                const auto change = h.level_change(parts[3], r);
                if (!change) return page.message(400, "error.bad");
                service_.store().set_level_for_class(c->id, change->first, change->second);
                return redirect("/teacher/class/" + std::to_string(c->id));
            }
        }
        if (parts.size() >= 3 && parts[0] == "pupil" && post) {
            const auto pupil = h.own_pupil(parts[1]);
            if (!pupil) return page.message(404, "error.notfound");
            if (parts.size() == 3 && parts[2] == "reset") return h.reset(*pupil);
            if (parts.size() == 4 && parts[2] == "level") {
                const auto change = h.level_change(parts[3], r);
                if (!change) return page.message(400, "error.bad");
                service_.store().set_level(pupil->id, change->first, change->second);
                return redirect("/teacher/class/" + std::to_string(pupil->class_id.value_or(0)));
            }
        }
        return page.message(404, "error.notfound");
    });
}

}  // namespace portal
