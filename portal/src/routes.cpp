#include "routes.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "multipart.h"
#include "page_handlers.h"
#include "rules.h"
#include "static_files.h"

namespace portal {
namespace {

constexpr std::string_view PAGES = "/teacher";

std::vector<std::string> segments(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in{std::string(path)};
    while (std::getline(in, part, '/')) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

bool is_field(const std::string& segment) {
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

bool folder(Match m) {
    return m == Match::Below || m == Match::PagesBelow;
}

// Whether the row matches the path, and what it gets of it. `below` is the path's segments
// under /teacher/, when it is there.
bool matches(const Route& row, const std::string& path,
             const std::optional<std::vector<std::string>>& below, Found& found) {
    switch (row.match) {
        case Match::Exact:
            if (path != row.path) return false;
            found.rest.clear();
            return true;
        case Match::Segment:
            if (!path.starts_with(row.path) ||
                path.find('/', row.path.size()) != std::string::npos) {
                return false;
            }
            found.rest = path.substr(row.path.size());
            return true;
        case Match::Below:
            if (path.size() <= row.path.size() || !path.starts_with(row.path) ||
                path[row.path.size()] != '/') {
                return false;
            }
            found.rest = path.substr(row.path.size());
            return true;
        case Match::Page:
        case Match::PagesBelow: {
            if (!below) return false;
            const std::vector<std::string>& parts = *below;
            const std::vector<std::string>& pattern = row.pattern;
            if (row.match == Match::Page ? parts.size() != pattern.size()
                                         : parts.size() < pattern.size()) {
                return false;
            }
            found.fields.clear();
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                if (is_field(pattern[i])) {
                    found.fields.emplace_back(pattern[i].substr(1, pattern[i].size() - 2),
                                              parts[i]);
                } else if (pattern[i] != parts[i]) {
                    return false;
                }
            }
            found.rest = path.substr(PAGES.size());
            return true;
        }
    }
    return false;
}

std::optional<std::vector<std::string>> below_pages(const std::string& path) {
    if (!path.starts_with("/teacher/")) return std::nullopt;
    return segments(std::string_view(path).substr(PAGES.size()));
}

bool matches(const Route& row, const std::string& path) {
    Found ignored;
    return matches(row, path, below_pages(path), ignored);
}

// A path the row answers (a field taken as "1").
std::string sample(const Route& row) {
    switch (row.match) {
        case Match::Segment:
            return row.path + "1";
        case Match::Below:
            return row.path + "/1";
        case Match::Page:
        case Match::PagesBelow: {
            std::string path(PAGES);
            path += "/";
            for (const std::string& s : row.pattern) path += (is_field(s) ? "1" : s) + "/";
            return path;
        }
        case Match::Exact:
            break;
    }
    return row.path;
}

bool overlap(const Route& a, const Route& b) {
    if (a.method != b.method || folder(a.match) != folder(b.match)) return false;
    if (a.match == Match::Page && b.match == Match::Page) {
        if (a.pattern.size() != b.pattern.size()) return false;
        for (std::size_t i = 0; i < a.pattern.size(); ++i) {
            if (!is_field(a.pattern[i]) && !is_field(b.pattern[i]) && a.pattern[i] != b.pattern[i])
                return false;
        }
        return true;
    }
    if (folder(a.match)) {
        return a.match == b.match &&
               (a.match == Match::Below ? a.path == b.path : a.pattern == b.pattern);
    }
    return matches(a, sample(b)) || matches(b, sample(a));
}

std::string describe(const Route& row) {
    return row.method + " " + row.path;
}

Call call_of(const Incoming& in) {
    return Call{in.cookie, in.content_type, in.body, in.address};
}

PageRequest page_request(const Incoming& in, const std::string& path) {
    PageRequest r;
    r.method = in.method;
    r.path = path;
    r.cookie = in.cookie;
    r.address = in.address;
    r.host = in.host;
    r.accept_language = in.accept_language;
    if (const auto query = parse_form(in.query)) {
        const auto lang = query->find("lang");
        if (lang != query->end()) r.language = lang->second;
    }
    if (in.method != "POST") return r;
    if (const auto boundary = multipart_boundary(in.content_type)) {
        const auto parts = parse_multipart(in.body, *boundary);
        if (!parts) r.form_readable = false;
        for (const auto& [name, content] : parts.value_or(decltype(parts)::value_type{})) {
            if (!r.form.emplace(name, content).second || !valid_utf8(content)) {
                r.form_readable = false;
            }
        }
        return r;
    }
    const auto form = in.content_type.starts_with("application/x-www-form-urlencoded")
                          ? parse_form(in.body)
                          : std::nullopt;
    if (form) {
        r.form = *form;
    } else {
        r.form_readable = false;
    }
    return r;
}

// The game for the browser, from the play folder: its files go out in the compressed form the
// browser takes, as they lie beside each other in the folder.
Reply play_file(const StaticFiles& files, const Incoming& in, const std::string& path) {
    StaticReply r =
        files.serve(StaticRequest{in.method, path, in.accept_encoding, in.if_none_match});
    return Reply{r.status, std::move(r.body), std::move(r.headers), std::move(r.content_type)};
}

Route hashing(Route row) {
    row.hashes_passwords = true;
    return row;
}

}  // namespace

std::optional<Found> find_route(const std::vector<Route>& rows, const std::string& method,
                                const std::string& path, bool& known) {
    known = false;
    const auto below = below_pages(path);
    std::optional<Found> best;
    std::size_t best_depth = 0;
    for (const Route& row : rows) {
        Found found;
        if (!matches(row, path, below, found)) continue;
        if (row.method != method) {
            known = true;
            continue;
        }
        // A folder's row answers only what no closer row does, the deepest folder first.
        const std::size_t depth = !folder(row.match)          ? SIZE_MAX
                                  : row.match == Match::Below ? row.path.size()
                                                              : row.pattern.size();
        if (best && depth <= best_depth) continue;
        found.route = &row;
        best = std::move(found);
        best_depth = depth;
    }
    if (best) known = true;
    return best;
}

bool hashes_passwords(const std::vector<Route>& rows, const std::string& method,
                      const std::string& path) {
    bool known = false;
    const auto found = find_route(rows, method, path, known);
    return found && found->route->hashes_passwords;
}

Reply answer(const Found& found, const Incoming& in) {
    if (found.route->page) return found.route->page(page_request(in, found.rest), found.fields);
    return found.route->handle(in, found.rest);
}

std::vector<std::string> clashes(const std::vector<Route>& rows) {
    static const std::vector<std::string> FIELDS = {"class", "pupil", "level", "question",
                                                    "teacher"};
    std::vector<std::string> found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (const std::string& s : rows[i].pattern) {
            if (is_field(s) && std::find(FIELDS.begin(), FIELDS.end(), s.substr(1, s.size() - 2)) ==
                                   FIELDS.end()) {
                found.push_back(describe(rows[i]) + ": no page takes the field " + s);
            }
        }
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (overlap(rows[i], rows[j])) {
                found.push_back(describe(rows[i]) + " and " + describe(rows[j]) +
                                " answer the same request");
            }
        }
    }
    return found;
}

Route page_row(const char* method, const char* path, Access access, PageAction action,
               TeacherPages& pages, Match match) {
    Route row{method, path, match, nullptr, nullptr, {}, false};
    if (match == Match::Page || match == Match::PagesBelow) {
        row.pattern = segments(std::string_view(path).substr(PAGES.size()));
    }
    row.page = [&pages, access, action](const PageRequest& r, const PathFields& fields) {
        return pages.serve(r, access, fields, action);
    };
    return row;
}

std::vector<Route> page_rows(TeacherPages& pages) {
    using P = Pages;
    const auto row = [&pages](const char* method, const char* path, Access access,
                              PageAction action, Match match = Match::Page) {
        return page_row(method, path, access, action, pages, match);
    };
    constexpr Access OPEN = Access::Open;
    constexpr Access ANY = Access::AnySession;
    constexpr Access ENROL = Access::Enrolling;
    constexpr Access TEACHER = Access::Teacher;
    constexpr Access ADMIN = Access::Admin;
    constexpr Match BELOW = Match::PagesBelow;
    return {
        // The way in, and what anyone may read.
        row("GET", "/teacher/style.css", OPEN, &P::style),
        row("GET", "/teacher/login", Access::LoggedOut, &P::login_form),
        hashing(row("POST", "/teacher/login", Access::LoggedOut, &P::login)),
        row("GET", "/teacher/privacy", Access::Parents, &P::privacy),
        row("GET", "/teacher/login/code", Access::SecondStep, &P::code_form),
        row("POST", "/teacher/login/code", Access::SecondStep, &P::second_step),
        row("POST", "/teacher/logout", ANY, &P::logout),
        // The teacher's authenticator, open also to one who must set it up first.
        row("GET", "/teacher/two-factor", ENROL, &P::two_factor),
        row("POST", "/teacher/two-factor", ENROL, &P::turn_on_two_factor),
        row("POST", "/teacher/two-factor/off", ENROL, &P::turn_off_two_factor),
        row("GET", "/teacher/two-factor", ENROL, &P::not_found, BELOW),
        row("POST", "/teacher/two-factor", ENROL, &P::not_found, BELOW),
        // The teacher's own pages.
        row("GET", "/teacher", TEACHER, &P::classes, Match::Exact),
        row("GET", "/teacher/", TEACHER, &P::classes),
        row("POST", "/teacher/classes", TEACHER, &P::create_class),
        row("GET", "/teacher/setup", TEACHER, &P::setup),
        row("GET", "/teacher/password", TEACHER, &P::password_form),
        hashing(row("POST", "/teacher/password", TEACHER, &P::change_password)),
        row("GET", "/teacher/leaderboard/{level}", TEACHER, &P::leaderboard),
        row("GET", "/teacher/leaderboard/{level}/class/{class}", TEACHER, &P::leaderboard),
        // A class.
        row("GET", "/teacher/class/{class}", TEACHER, &P::class_page),
        hashing(row("POST", "/teacher/class/{class}/pupils", TEACHER, &P::add_pupil)),
        hashing(row("POST", "/teacher/class/{class}/import", TEACHER, &P::import_pupils)),
        hashing(row("POST", "/teacher/class/{class}/logins", TEACHER, &P::class_logins)),
        row("POST", "/teacher/class/{class}/level/{level}", TEACHER, &P::class_level),
        row("GET", "/teacher/class/{class}/settings", TEACHER, &P::class_settings),
        row("POST", "/teacher/class/{class}/rename", TEACHER, &P::rename_class),
        row("POST", "/teacher/class/{class}/delete", TEACHER, &P::delete_class),
        row("GET", "/teacher/class/{class}/scores", TEACHER, &P::scores),
        row("GET", "/teacher/class/{class}/scores.csv", TEACHER, &P::scores_csv),
        row("GET", "/teacher/class/{class}/answers.csv", TEACHER, &P::answers_csv),
        row("GET", "/teacher/class/{class}/questions/{level}", TEACHER, &P::questions),
        row("GET", "/teacher/class/{class}/questions/{level}/{question}", TEACHER, &P::missed),
        // A pupil. Reset and remove ask first (GET) and act on the confirmed POST.
        row("GET", "/teacher/pupil/{pupil}", TEACHER, &P::pupil),
        row("GET", "/teacher/pupil/{pupil}/answers", TEACHER, &P::pupil_answers),
        row("GET", "/teacher/pupil/{pupil}/reset", TEACHER, &P::reset),
        hashing(row("POST", "/teacher/pupil/{pupil}/reset", TEACHER, &P::reset)),
        row("GET", "/teacher/pupil/{pupil}/remove", TEACHER, &P::remove_pupil),
        row("POST", "/teacher/pupil/{pupil}/remove", TEACHER, &P::remove_pupil),
        row("POST", "/teacher/pupil/{pupil}/move", TEACHER, &P::move_pupil),
        row("POST", "/teacher/pupil/{pupil}/accommodations", TEACHER, &P::set_accommodations),
        row("POST", "/teacher/pupil/{pupil}/level/{level}", TEACHER, &P::pupil_level),
        row("GET", "/teacher/pupil/{pupil}/data.json", TEACHER, &P::pupil_json),
        row("GET", "/teacher/pupil/{pupil}/data.csv", TEACHER, &P::pupil_csv),
        // The school admin's.
        row("GET", "/teacher/school", ADMIN, &P::school),
        hashing(row("POST", "/teacher/school/teachers", ADMIN, &P::add_teacher)),
        row("POST", "/teacher/school/retention", ADMIN, &P::set_retention),
        row("POST", "/teacher/school/time-zone", ADMIN, &P::set_time_zone),
        row("POST", "/teacher/school/two-factor", ADMIN, &P::set_totp_required),
        row("POST", "/teacher/school/year/archive", ADMIN, &P::archive_year),
        row("POST", "/teacher/school/year/delete", ADMIN, &P::delete_year),
        row("GET", "/teacher/school/teacher/{teacher}/remove", ADMIN, &P::remove_teacher),
        row("POST", "/teacher/school/teacher/{teacher}/remove", ADMIN, &P::remove_teacher),
        row("GET", "/teacher/school", ADMIN, &P::not_found, BELOW),
        row("POST", "/teacher/school", ADMIN, &P::not_found, BELOW),
        // Any other page: not found, once the teacher's login has been checked.
        row("GET", "/teacher", TEACHER, &P::not_found, BELOW),
        row("POST", "/teacher", TEACHER, &P::not_found, BELOW),
    };
}

std::vector<Route> routes_of(PortalService& s, TeacherPages* pages, const StaticFiles& play) {
    const auto game = [&s](Reply (PortalService::*op)(const Call&)) {
        return [&s, op](const Incoming& in, const std::string&) { return (s.*op)(call_of(in)); };
    };
    const auto by_level = [&s](Reply (PortalService::*op)(const Call&, const std::string&)) {
        return [&s, op](const Incoming& in, const std::string& level) {
            return (s.*op)(call_of(in), level);
        };
    };
    const auto game_files = [&play](const Incoming& in, const std::string& rest) {
        return play_file(play, in, rest);
    };
    const auto row = [](const char* method, const char* path, Match match,
                        std::function<Reply(const Incoming&, const std::string&)> handle) {
        return Route{method, path, match, std::move(handle), nullptr, {}, false};
    };
    std::vector<Route> routes = {
        hashing(row("POST", "/app/login", Match::Exact, game(&PortalService::login))),
        row("POST", "/app/logout", Match::Exact, game(&PortalService::logout)),
        row("GET", "/api/user/settings", Match::Exact, game(&PortalService::settings)),
        row("GET", "/api/users/school/highscore/level/", Match::Segment,
            by_level(&PortalService::school_highscore)),
        row("GET", "/api/users/scores/simple", Match::Exact, game(&PortalService::own_score)),
        row("GET", "/api/users/leaderboards/levels/", Match::Segment,
            by_level(&PortalService::leaderboard)),
        row("POST", "/api/users/newscore", Match::Exact, game(&PortalService::new_score)),
        row("POST", "/api/users/answers", Match::Exact, game(&PortalService::answers)),
        row("GET", "/play", Match::Exact, game_files),
        row("GET", "/play", Match::Below, game_files),
    };
    if (pages) {
        routes.insert(routes.end(), pages->rows().begin(), pages->rows().end());
        routes.push_back(row("GET", "/", Match::Exact, [](const Incoming&, const std::string&) {
            Reply r{303, "", {{"Location", "/teacher/"}}};
            r.content_type = "text/plain; charset=utf-8";
            return r;
        }));
    }
    return routes;
}

}  // namespace portal
