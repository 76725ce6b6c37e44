// The teachers' pages as a whole: the texts of each language, and the checks every page
// passes before it is made (TeacherPages::serve): the language, the login, the form token, the
// authenticator's step, the school admin's pages. Then the helpers the pages share. The pages
// themselves are in account_pages.cpp, class_pages.cpp, pupil_pages.cpp and school_pages.cpp.
#include "pages.h"

#include <nlohmann/json.hpp>

#include "page_handlers.h"
#include "routes.h"

namespace portal {
namespace {

const Language& language_of(const PageRequest& r) {
    const auto chosen = cookie_value(r.cookie, LANGUAGE_COOKIE);
    for (const Language& l : LANGUAGES) {
        if (chosen && *chosen == l.code) return l;
    }
    const Language* language = nullptr;
    std::size_t best = std::string::npos;
    for (const Language& l : LANGUAGES) {
        const std::size_t at = r.accept_language.find(l.html);
        if (at != std::string::npos && at < best) {
            best = at;
            language = &l;
        }
    }
    return language ? *language : LANGUAGES[0];
}

}  // namespace

TeacherPages::TeacherPages(PortalService& service)
    : service_(service),
      teachers_(service),
      rows_(std::make_unique<std::vector<Route>>(page_rows(*this))) {
    for (const Language& l : LANGUAGES) {
        const nlohmann::json table = nlohmann::json::parse(*l.table);
        for (const auto& [key, value] : table.items()) {
            texts_[l.code][key] = value.get<std::string>();
        }
        language_names_.push_back(texts_[l.code]["lang.name"]);
    }
}

TeacherPages::~TeacherPages() = default;

TimeZone TeacherPages::zone(const std::string& name) {
    const std::lock_guard lock(zones_mutex_);
    const auto found = zones_.find(name);
    if (found != zones_.end()) return found->second;
    const TimeZone zone = TimeZone::load(name).value_or(TimeZone::utc());
    zones_.emplace(name, zone);
    return zone;
}

Reply TeacherPages::handle(const PageRequest& r) {
    bool known = false;
    const auto found = find_route(*rows_, r.method, std::string("/teacher") + r.path, known);
    if (!found) return serve(r, Access::Teacher, {}, &Pages::not_found);
    return found->route->page(r, found->fields);
}

Reply TeacherPages::serve(const PageRequest& r, Access access, const PathFields& fields,
                          PageAction action) {
    return service_.guarded([&]() -> Reply {
        // ?lang= chooses the language (remembered in a cookie); else the cookie, else the
        // browser's.
        for (const Language& l : LANGUAGES) {
            if (r.language != l.code) continue;
            Reply reply = redirect("/teacher" + (r.path.empty() ? "/" : r.path));
            Cookie chosen{LANGUAGE_COOKIE, l.code, "/teacher"};
            chosen.max_age = 365 * 24 * 3600;
            reply.set_cookie(chosen);
            return reply;
        }
        const Language& language = language_of(r);
        Page page{texts_.at(language.code), language, r, language_names_, std::nullopt, ""};
        Pages pages(service_, teachers_, page, questions_);
        const auto make = [&](PageAction a, const PageArgs& args = {}) {
            return (pages.*a)(r, args);
        };
        if (access == Access::Open || access == Access::LoggedOut) return make(action);

        bool second_step = false;
        if (auto session = service_.session_of(r.cookie, TEACHER_COOKIE, Role::Teacher)) {
            page.teacher = std::move(session->first);
            page.csrf = session->second.csrf;
            second_step = session->second.second_step;
            if (const auto school = teachers_.school(*page.teacher)) {
                page.zone = zone(school->time_zone);
            }
        } else if (access == Access::Parents) {
            return make(action);  // for parents too, without a login
        } else {
            return redirect("/teacher/login");
        }
        if (r.method == "POST") {
            const auto token = r.form.find("csrf");
            if (!r.form_readable) return page.message(400, "error.bad");
            if (token == r.form.end() || !same_token(token->second, page.csrf)) {
                return page.message(403, "error.csrf");
            }
        }

        // A password without its authenticator's code reaches the code's form only.
        if (second_step) {
            page.limited = true;
            if (access == Access::SecondStep || access == Access::AnySession) return make(action);
            return redirect("/teacher/login/code");
        }
        // The code's form after the code is like any page that is not there.
        if (access == Access::SecondStep) {
            access = Access::Teacher;
            action = &Pages::not_found;
        }
        // A school admin (or every teacher, where the school says so) sets up an authenticator
        // before anything else.
        const bool must_enrol = teachers_.must_enrol(*page.teacher);
        page.limited = must_enrol;
        if (access == Access::Enrolling || access == Access::AnySession) return make(action);
        if (must_enrol) return redirect("/teacher/two-factor");
        if (access == Access::Admin && !page.teacher->is_admin) {
            return page.message(403, "error.admin");
        }

        PageArgs args;
        for (const auto& [name, value] : fields) {
            if (name == "class") {
                args.klass = teachers_.own_class(*page.teacher, value);
                if (!args.klass) return page.message(404, "error.notfound");
            } else if (name == "pupil") {
                args.pupil = teachers_.own_pupil(*page.teacher, value);
                if (!args.pupil) return page.message(404, "error.notfound");
            } else if (name == "level") {
                args.level = value;
            } else if (name == "question") {
                args.question = value;
            } else if (name == "teacher") {
                args.teacher = value;
            }
        }
        return make(action, args);
    });
}

// ---- what the pages share ----

std::string Pages::field(R r, const std::string& name) {
    const auto it = r.form.find(name);
    return it == r.form.end() ? std::string() : it->second;
}

bool Pages::confirmed(R r) {
    const auto it = r.form.find("confirm");
    return r.method == "POST" && it != r.form.end() && it->second == "1";
}

std::optional<std::pair<int, bool>> Pages::level_change(const std::string& level_text, R r) {
    const auto level = parse_count(level_text);
    const auto unlocked = r.form.find("unlocked");
    if (!level || *level < 1 || *level > LEVEL_PERMISSIONS || unlocked == r.form.end() ||
        (unlocked->second != "0" && unlocked->second != "1")) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(*level), unlocked->second == "1");
}

Reply Pages::confirm_page(const Html& title, const Html& question, const Html& action,
                          const Html& button, const Html& back, const Hidden& fields,
                          const Html& extra) {
    Hidden all = fields;
    all.emplace_back("confirm", "1");
    const Html body = "<section><p class=\"message notice\">" + question + "</p>" + extra +
                      p_.post_button(action, button, "danger", all) + " <a href=\"" + back + "\">" +
                      p_.t("confirm.cancel") + "</a></section>";
    return p_.render(200, title, body);
}

Html Pages::problem_list(const std::vector<AccountProblem>& problems) const {
    static const char* const KEYS[] = {
        "problem.BadUsername", "problem.BadName", "problem.Taken",    "problem.Twice",
        "problem.OpenQuote",   "problem.BadLine", "problem.NoPupils", "problem.TooMany"};
    Html html{"<ul class=\"problems\">"};
    for (const AccountProblem& p : problems) {
        html += "<li>";
        if (p.line > 0) html += p_.t("problem.at", {{"line", std::to_string(p.line)}}) + " ";
        html += p_.t(KEYS[p.kind], {{"name", p.subject},
                                    {"line", std::to_string(p.line)},
                                    {"n", p.subject},
                                    {"limit", std::to_string(MAX_PUPILS_PER_IMPORT)}}) +
                "</li>";
    }
    return html + "</ul>";
}

}  // namespace portal
