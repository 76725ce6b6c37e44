// The teacher's classes: the list, a class with its pupils and level switches, its settings
// (rename, delete), adding and importing pupils, new logins for the whole class, its scores,
// how its pupils answered the questions, and the leaderboards.
#include <cstdio>
#include <sstream>
#include <tuple>

#include "csv.h"
#include "easy_words.h"
#include "page_handlers.h"

namespace portal {

Html Pages::accommodated_mark() const {
    return "<abbr title=\"" + p_.t("acc.marked") + "\">*</abbr>";
}

Html Pages::level_toggle(const Html& pupil_base, int level, bool open, const std::string& pupil) {
    const Html title = p_.t(open ? "class.pupil_open" : "class.pupil_locked",
                            {{"level", p_.raw("level." + std::to_string(level))}, {"name", pupil}});
    return p_.post_button(pupil_base + "/level/" + Html::number(level), Html::number(level),
                          open ? Markup("toggle on") : Markup("toggle off"),
                          {{"unlocked", open ? "0" : "1"}}, title);
}

Html Pages::class_choice(Markup name, std::optional<Id> except) {
    Html html = "<select id=\"" + Html(name) + "\" name=\"" + Html(name) + "\">";
    for (const ClassInfo& k : teachers_.classes(me())) {
        if ((except && k.id == *except) || k.archived_at) continue;
        html +=
            "<option value=\"" + Html::number(k.id) + "\">" + Html::escape(k.name) + "</option>";
    }
    return html + "</select>";
}

// ---- the list of classes ----

Reply Pages::classes_view(const std::string& problem, int status) {
    const auto school = teachers_.school(me());
    Html body = p_.problem(problem) + "<section><div class=\"table\"><table>";
    const auto list = teachers_.classes(me());
    if (list.empty()) body += "<tr><td>" + p_.t("classes.none") + "</td></tr>";
    for (const ClassInfo& c : list) {
        body += "<tr><td><a href=\"/teacher/class/" + Html::number(c.id) + "\">" +
                Html::escape(c.name) + "</a>" +
                (c.archived_at
                     ? " <span class=\"muted\">" +
                           p_.t("classes.archived", {{"when", p_.when(c.archived_at)}}) + "</span>"
                     : Html()) +
                "</td><td class=\"num\">" + p_.count("classes.pupils", c.pupils) + "</td></tr>";
    }
    body += "</table></div></section><section><h2>" + p_.t("classes.new") +
            "</h2><form method=\"post\" action=\"/teacher/classes\">" + p_.token_field() +
            "<label for=\"class-name\">" + p_.t("classes.name") +
            "</label><input type=\"text\" id=\"class-name\" name=\"name\" required "
            "maxlength=\"100\"><button type=\"submit\">" +
            p_.t("classes.create") + "</button></form></section>";
    return p_.render(status, p_.t("classes.title", {{"school", school ? school->name : ""}}), body);
}

Reply Pages::classes(R, A) {
    return classes_view();
}

Reply Pages::create_class(R r, A) {
    const auto name = r.form.find("name");
    if (name == r.form.end() || !valid_display_name(name->second)) {
        return classes_view("classes.bad_name", 400);
    }
    try {
        const Id id = teachers_.create_class(me(), name->second);
        return redirect("/teacher/class/" + std::to_string(id));
    } catch (const ConflictError&) {
        return classes_view("classes.exists", 409);
    }
}

// ---- a class ----

Reply Pages::class_view(const ClassInfo& c, const Html& problem, int status) {
    const Html base = "/teacher/class/" + Html::number(c.id);
    Html body;
    if (!problem.empty()) body += "<p class=\"message\">" + problem + "</p>";
    body += "<section><h2>" + p_.t("class.pupils") +
            "</h2><div class=\"table\"><table class=\"pupils\"><tr><th>" + p_.t("class.username") +
            "</th><th class=\"wide\">" + p_.t("class.name") + "</th><th class=\"wide\">" +
            p_.t("class.last") + "</th>";
    for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
        body += "<th class=\"num wide\">" + p_.t("level." + std::to_string(level)) + "</th>";
    }
    body += "<th>" + p_.t("class.levels") + "</th><th></th></tr>";
    const auto pupils = teachers_.class_summary(c);
    if (pupils.empty()) body += "<tr><td colspan=\"9\">" + p_.t("class.none") + "</td></tr>";
    bool marked = false;
    for (const PupilSummary& pupil : pupils) {
        const Html pupil_base = "/teacher/pupil/" + Html::number(pupil.user.id);
        body += "<tr id=\"pupil-" + Html::number(pupil.user.id) +
                "\"><td class=\"who\"><a href=\"" + pupil_base + "\">" +
                Html::escape(pupil.user.username) + "</a>";
        // Set on the pupil's own page; the class sees only that there are some.
        if (pupil.accommodations.any()) {
            body += " <span class=\"eased\">" + p_.t("acc.title") + "</span>";
        }
        if (pupil.held_until > s_.now()) {
            body += " <span class=\"held\">" +
                    p_.t("class.held", {{"time", p_.when(pupil.held_until)}}) + "</span>";
        }
        body += "</td><td class=\"wide\">" + Html::escape(pupil.user.display_name) +
                "</td><td class=\"wide\">" +
                Html::escape(p_.when(pupil.last_played, p_.raw("class.never"))) + "</td>";
        for (int level = 0; level < PLAYABLE_LEVELS; ++level) {
            const auto& best = pupil.best[level];
            const bool eased = best && pupil.best_accommodated[level];
            marked = marked || eased;
            body += "<td class=\"num wide\">" + (best ? Html::number(*best) : Html("–")) +
                    (eased ? accommodated_mark() : Html()) + "</td>";
        }
        body += "<td>";
        for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
            body += level_toggle(pupil_base, level, pupil.levels[level - 1], pupil.user.username);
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
        const std::string& name = p_.raw("level." + std::to_string(level));
        const Html action = base + "/level/" + Html::number(level);
        body += p_.post_button(action, p_.t("class.open") + " " + Html::number(level), "toggle on",
                               {{"unlocked", "1"}},
                               p_.t("class.open_for", {{"level", name}, {"class", c.name}})) +
                p_.post_button(action, p_.t("class.lock") + " " + Html::number(level),
                               "toggle secondary", {{"unlocked", "0"}},
                               p_.t("class.lock_for", {{"level", name}, {"class", c.name}}));
    }
    body += "</p><p><a href=\"" + base + "/scores\">" + p_.t("class.scores") + "</a> · <a href=\"" +
            base + "/scores.csv\">" + p_.t("scores.export") +
            "</a> · <a href=\"/teacher/leaderboard/1/class/" + Html::number(c.id) + "\">" +
            p_.t("nav.leaderboards") + "</a> · <a href=\"" + base + "/settings\">" +
            p_.t("class.settings") + "</a></p><p>" + p_.t("class.questions") + ": ";
    for (int level = 1; level <= PLAYABLE_LEVELS; ++level) {
        body += "<a href=\"" + base + "/questions/" + Html::number(level) + "\">" +
                p_.t("level." + std::to_string(level)) + "</a> ";
    }
    body += "· <a href=\"" + base + "/answers.csv\">" + p_.t("class.answers_csv") +
            "</a></p></section>";
    body += "<section><h2>" + p_.t("class.add") + "</h2><form method=\"post\" action=\"" + base +
            "/pupils\">" + p_.token_field() + "<label for=\"pupil-username\">" +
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
    return p_.render(status, Html::escape(c.name), body);
}

Reply Pages::class_page(R, A a) {
    return class_view(*a.klass);
}

Reply Pages::class_level(R r, A a) {
    const auto change = level_change(a.level, r);
    if (!change) return p_.message(400, "error.bad");
    teachers_.set_class_level(me(), *a.klass, change->first, change->second);
    return redirect("/teacher/class/" + std::to_string(a.klass->id));
}

// ---- new pupils and new logins ----

// The new logins, shown once: a table on screen, and printed (A4 or Letter) a sheet of cards to
// cut out, each with the pupil's name, user name and password, the portal's address and how to
// start the game.
Reply Pages::passwords_page(const ClassInfo& c, const std::vector<Login>& logins) {
    Html body = "<p class=\"message notice\">" + p_.t("passwords.once") +
                "</p><p class=\"screen-only\">" + p_.t("passwords.print") +
                "</p><section class=\"screen-only\"><div class=\"table\"><table><tr><th>" +
                p_.t("class.username") + "</th><th>" + p_.t("login.password") +
                "</th><th class=\"wide\">" + p_.t("class.name") + "</th></tr>";
    for (const Login& login : logins) {
        body += "<tr><td>" + Html::escape(login.username) + "</td><td><span class=\"password\">" +
                Html::escape(login.password) + "</span></td><td class=\"wide\">" +
                Html::escape(login.name) + "</td></tr>";
    }
    body += "</table></div><p><a href=\"/teacher/class/" + Html::number(c.id) + "\">" +
            p_.t("passwords.back") + "</a></p></section>";
    const std::string& address = s_.settings_in_use().public_address;
    body += "<div class=\"cards\">";
    for (const Login& login : logins) {
        body += "<div class=\"login-card\"><p class=\"card-name\">" + Html::escape(login.name) +
                " · " + Html::escape(c.name) + "</p><dl><dt>" + p_.t("class.username") +
                "</dt><dd>" + Html::escape(login.username) + "</dd><dt>" + p_.t("login.password") +
                "</dt><dd>" + Html::escape(login.password) + "</dd>";
        if (!address.empty()) {
            body += "<dt>" + p_.t("setup.address") + "</dt><dd>" + Html::escape(address) + "</dd>";
        }
        body += "</dl><p class=\"card-how\">" + p_.t("card.how") + "</p></div>";
    }
    body += "</div>";
    return p_.render(200, p_.t("passwords.title"), body);
}

PasswordMaker Pages::password_maker(R r) const {
    if (field(r, "words") != "1") return new_password;
    std::string language = field(r, "words_language");
    if (!has_easy_words(language)) language = p_.language.code;
    return [language] { return easy_password(language); };
}

// The choice of easy words, for a form making new passwords.
Html Pages::words_choice() const {
    Html html =
        "<p><label class=\"inline-label\"><input type=\"checkbox\" name=\"words\" "
        "value=\"1\"> " +
        p_.t("words.choose") +
        "</label> <select name=\"words_language\" "
        "aria-label=\"" +
        p_.t("words.language") + "\">";
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i) {
        html += "<option value=\"" + Html::escape(LANGUAGES[i].code) + "\"" +
                (&LANGUAGES[i] == &p_.language ? Html(" selected") : Html()) + ">" +
                Html::escape(p_.language_names[i]) + "</option>";
    }
    return html + "</select></p><p class=\"muted\">" + p_.t("words.help") + "</p>";
}

Reply Pages::class_logins(R r, A a) {
    const ClassInfo& c = *a.klass;
    if (!confirmed(r)) {
        const Html action = "/teacher/class/" + Html::number(c.id) + "/logins";
        return confirm_page(
            p_.t("class.logins"),
            p_.count("confirm.logins", static_cast<std::int64_t>(teachers_.pupils(c).size()),
                     {{"class", c.name}}),
            action, p_.t("class.logins"), "/teacher/class/" + Html::number(c.id),
            {{"words", field(r, "words")}, {"words_language", field(r, "words_language")}});
    }
    return passwords_page(c, teachers_.new_logins(me(), c, password_maker(r)));
}

Reply Pages::add_pupils(const ClassInfo& c, const std::vector<PupilLine>& lines, R r) {
    try {
        return passwords_page(c, teachers_.add_pupils(me(), c, lines, password_maker(r)));
    } catch (const AccountError& e) {
        return class_view(c, problem_list(e.problems), 400);
    }
}

Reply Pages::add_pupil(R r, A a) {
    const auto username = r.form.find("username");
    if (username == r.form.end()) return p_.message(400, "error.bad");
    const auto name = r.form.find("name");
    const std::string display =
        name == r.form.end() || name->second.empty() ? username->second : name->second;
    return add_pupils(*a.klass, {PupilLine{username->second, display}}, r);
}

Reply Pages::import_pupils(R r, A a) {
    const auto file = r.form.find("csv");
    if (file == r.form.end()) return p_.message(400, "error.bad");
    try {
        return add_pupils(*a.klass, read_pupil_csv(file->second), r);
    } catch (const AccountError& e) {
        return class_view(*a.klass, problem_list(e.problems), 400);
    }
}

// ---- the class's settings ----

Reply Pages::settings_view(const ClassInfo& c, const std::string& problem, int status) {
    const Html base = "/teacher/class/" + Html::number(c.id);
    const Html body = p_.problem(problem) + "<section><h2>" + p_.t("class.rename") +
                      "</h2><form method=\"post\" action=\"" + base + "/rename\">" +
                      p_.token_field() + "<label for=\"class-name\">" + p_.t("classes.name") +
                      "</label><input type=\"text\" id=\"class-name\" name=\"name\" required "
                      "maxlength=\"100\" value=\"" +
                      Html::escape(c.name) + "\"><button type=\"submit\">" + p_.t("class.rename") +
                      "</button></form></section><section><h2>" + p_.t("class.delete") +
                      "</h2><form method=\"post\" action=\"" + base + "/delete\">" +
                      p_.token_field() +
                      "<p><label><input type=\"radio\" name=\"pupils\" value=\"move\" checked> " +
                      p_.t("class.delete_move") + "</label>" + class_choice("to", c.id) +
                      "</p><p><label><input type=\"radio\" name=\"pupils\" value=\"remove\"> " +
                      p_.count("class.delete_remove", c.pupils) +
                      "</label></p><button type=\"submit\" class=\"danger\">" +
                      p_.t("class.delete") + "</button></form></section>";
    return p_.render(status, Html::escape(c.name), body);
}

Reply Pages::class_settings(R, A a) {
    return settings_view(*a.klass);
}

Reply Pages::rename_class(R r, A a) {
    const ClassInfo& c = *a.klass;
    const std::string name = field(r, "name");
    if (!valid_display_name(name)) return settings_view(c, "classes.bad_name", 400);
    try {
        teachers_.rename_class(me(), c, name);
    } catch (const ConflictError&) {
        return settings_view(c, "classes.exists", 409);
    }
    return redirect("/teacher/class/" + std::to_string(c.id));
}

Reply Pages::delete_class(R r, A a) {
    const ClassInfo& c = *a.klass;
    const bool remove = field(r, "pupils") == "remove";
    std::optional<ClassInfo> to;
    if (!remove && c.pupils > 0) {
        to = teachers_.own_class(me(), field(r, "to"));
        if (!to || to->id == c.id || to->archived_at) {
            return settings_view(c, "class.delete_needs_class", 400);
        }
    }
    if (!confirmed(r)) {
        const Html question =
            remove ? p_.count("confirm.delete_remove", c.pupils, {{"class", c.name}})
                   : p_.t("confirm.delete_move",
                          {{"class", c.name}, {"to", to ? to->name : std::string()}});
        const Html base = "/teacher/class/" + Html::number(c.id);
        return confirm_page(p_.t("class.delete"), question, base + "/delete", p_.t("class.delete"),
                            base,
                            {{"pupils", remove ? "remove" : "move"},
                             {"to", to ? std::to_string(to->id) : std::string()}});
    }
    teachers_.delete_class(me(), c, to, remove);
    return redirect("/teacher/");
}

// ---- scores ----

Reply Pages::scores(R, A a) {
    const ClassInfo& c = *a.klass;
    Html body = "<section><p><a href=\"/teacher/class/" + Html::number(c.id) + "/scores.csv\">" +
                p_.t("scores.export") + "</a></p><div class=\"table\"><table><tr><th>" +
                p_.t("class.username") + "</th><th>" + p_.t("scores.level") +
                "</th><th class=\"num wide\">" + p_.t("scores.run") +
                "</th><th class=\"num wide\">" + p_.t("scores.coins") + "</th><th class=\"num\">" +
                p_.t("scores.total") + "</th><th>" + p_.t("scores.when") + "</th></tr>";
    const auto rows = teachers_.scores(c);
    if (rows.empty()) body += "<tr><td colspan=\"6\">" + p_.t("scores.none") + "</td></tr>";
    bool marked = false;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        body += "<tr><td>" + Html::escape(it->username) + "</td><td>" +
                p_.t("level." + std::to_string(it->score.level)) + "</td><td class=\"num wide\">" +
                Html::number(it->score.total_run) + "</td><td class=\"num wide\">" +
                Html::number(it->score.total_collectibles) + "</td><td class=\"num\">" +
                Html::number(it->score.total_score) +
                (it->score.accommodated ? accommodated_mark() : Html()) + "</td><td>" +
                Html::escape(p_.when(it->created_at, "")) + "</td></tr>";
        marked = marked || it->score.accommodated;
    }
    body += "</table></div>";
    if (marked) body += "<p class=\"muted\">* " + p_.t("acc.marked") + "</p>";
    body += "</section>";
    return p_.render(200, p_.t("scores.title", {{"class", c.name}}), body);
}

Reply Pages::scores_csv(R, A a) {
    std::ostringstream out;
    write_scores_csv(out, teachers_.export_scores(me(), *a.klass));
    Reply reply{200, out.str(), {}, "text/csv; charset=utf-8"};
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"scores-class-" +
                                                          std::to_string(a.klass->id) + ".csv\"");
    return reply;
}

// ---- how the class answered ----

// The question as the teacher reads it: its wording in the page's language, else its id.
Html Pages::question_text(const std::string& id) {
    const auto text = questions_.question(id, p_.language.code);
    return Html::escape(text ? *text : id);
}

// An answer by its place in the file, in the page's language; else as the pupil saw it.
Html Pages::answer_text(const std::string& id, int place, const std::string& seen) {
    const auto text = questions_.answer(id, place, p_.language.code);
    return Html::escape(text ? *text : seen);
}

// The wrong answer chosen most, in the page's language; else as a pupil saw it.
Html Pages::common_wrong_text(const ClassInfo& c, int level, const QuestionStats& q) {
    if (const auto text = questions_.answer(q.question_id, *q.common_wrong, p_.language.code)) {
        return Html::escape(*text);
    }
    return Html::escape(teachers_.answer_seen(c, level, q.question_id, *q.common_wrong));
}

std::string Pages::seconds_text(std::int64_t millis) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(millis) / 1000.0);
    return buf;
}

Reply Pages::questions(R, A a) {
    const ClassInfo& c = *a.klass;
    const auto level = parse_count(a.level);
    if (!level || *level < 1 || *level > PLAYABLE_LEVELS) return p_.message(404, "error.notfound");
    const Html base = "/teacher/class/" + Html::number(c.id);
    Html body{"<p>"};
    for (int l = 1; l <= PLAYABLE_LEVELS; ++l) {
        body += "<a href=\"" + base + "/questions/" + Html::number(l) + "\">" +
                p_.t("level." + std::to_string(l)) + "</a> ";
    }
    body += "· <a href=\"" + base + "\">" + Html::escape(c.name) +
            "</a></p><section><div class=\"table\"><table class=\"questions\"><tr><th>" +
            p_.t("questions.question") + "</th><th class=\"num\">" + p_.t("questions.wrong") +
            "</th><th class=\"num wide\">" + p_.t("questions.answers") + "</th><th>" +
            p_.t("questions.first") + "</th><th class=\"wide\">" + p_.t("questions.common") +
            "</th><th class=\"num\">" + p_.t("questions.median") + "</th><th></th></tr>";
    const int lvl = static_cast<int>(*level);
    const auto stats = teachers_.class_questions(c, lvl);
    if (stats.empty()) body += "<tr><td colspan=\"7\">" + p_.t("questions.none") + "</td></tr>";
    for (const QuestionStats& q : stats) {
        const std::int64_t share =
            q.pupils > 0 ? (q.right_first_time * 100 + q.pupils / 2) / q.pupils : 0;
        body += "<tr><td>" + question_text(q.question_id) + "</td><td class=\"num\">" +
                Html::number(q.wrong) + "</td><td class=\"num wide\">" + Html::number(q.answers) +
                "</td><td>" +
                p_.t("questions.of", {{"right", std::to_string(q.right_first_time)},
                                      {"pupils", std::to_string(q.pupils)},
                                      {"share", std::to_string(share)}}) +
                "</td><td class=\"wide\">" +
                (q.common_wrong ? common_wrong_text(c, lvl, q) + " (" +
                                      Html::number(q.common_wrong_count) + ")"
                                : Html("–")) +
                "</td><td class=\"num\">" +
                p_.t("questions.seconds", {{"n", seconds_text(q.median_millis)}}) + "</td><td>" +
                (q.wrong > 0
                     ? "<a href=\"" + base + "/questions/" + Html::number(lvl) + "/" +
                           Html::escape(q.question_id) + "\">" + p_.t("questions.missed") + "</a>"
                     : Html()) +
                "</td></tr>";
    }
    body += "</table></div></section>";
    return p_.render(200,
                     p_.t("questions.title",
                          {{"class", c.name}, {"level", p_.raw("level." + std::to_string(lvl))}}),
                     body);
}

Reply Pages::missed(R, A a) {
    const ClassInfo& c = *a.klass;
    const auto level = parse_count(a.level);
    if (!level || *level < 1 || *level > PLAYABLE_LEVELS || !valid_question_id(a.question)) {
        return p_.message(404, "error.notfound");
    }
    Html body = "<section><div class=\"table\"><table><tr><th>" + p_.t("class.username") +
                "</th><th class=\"wide\">" + p_.t("class.name") + "</th><th class=\"num\">" +
                p_.t("missed.times") + "</th></tr>";
    for (const PupilName& pupil : teachers_.missed_by(c, static_cast<int>(*level), a.question)) {
        body += "<tr><td><a href=\"/teacher/pupil/" + Html::number(pupil.id) + "/answers\">" +
                Html::escape(pupil.username) + "</a></td><td class=\"wide\">" +
                Html::escape(pupil.display_name) + "</td><td class=\"num\">" +
                Html::number(pupil.wrong) + "</td></tr>";
    }
    body += "</table></div><p><a href=\"/teacher/class/" + Html::number(c.id) + "/questions/" +
            Html::number(static_cast<std::int64_t>(*level)) + "\">" + p_.t("passwords.back") +
            "</a></p></section>";
    const auto text = questions_.question(a.question, p_.language.code);
    return p_.render(200, p_.t("missed.title", {{"question", text ? *text : a.question}}), body);
}

Reply Pages::answers_csv(R, A a) {
    const ClassInfo& c = *a.klass;
    std::string out =
        "class,username,name,level,question,language,answer,answer_text,correct,seconds,"
        "slides,run,answered_at\r\n";
    for (const ExportedAnswer& e : teachers_.export_answers(c)) {
        const Answer& answer = e.row.answer;
        const std::vector<std::string> fields = {e.class_name,
                                                 e.username,
                                                 e.display_name,
                                                 std::to_string(answer.level),
                                                 answer.question_id,
                                                 answer.language,
                                                 std::to_string(answer.answer),
                                                 answer.answer_text,
                                                 answer.correct ? "1" : "0",
                                                 seconds_text(answer.millis),
                                                 std::to_string(answer.slides),
                                                 answer.run_id,
                                                 utc_text(e.row.answered_at, "%Y-%m-%d %H:%M:%S")};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            out += (i ? "," : "") + csv_field(fields[i]);
        }
        out += "\r\n";
    }
    Reply reply{200, std::move(out), {}, "text/csv; charset=utf-8"};
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"answers-class-" +
                                                          std::to_string(c.id) + ".csv\"");
    return reply;
}

// ---- the leaderboards ----

Reply Pages::leaderboard(R, A a) {
    const std::optional<ClassInfo>& klass = a.klass;
    const auto level = parse_count(a.level);
    if (!level || *level < 1 || *level > PLAYABLE_LEVELS) return p_.message(404, "error.notfound");
    const Html number = Html::number(static_cast<std::int64_t>(*level));
    const Html suffix = klass ? "/class/" + Html::number(klass->id) : Html();
    Html body{"<p>"};
    for (int l = 1; l <= PLAYABLE_LEVELS; ++l) {
        body += "<a href=\"/teacher/leaderboard/" + Html::number(l) + suffix + "\">" +
                p_.t("level." + std::to_string(l)) + "</a> ";
    }
    body += "</p><p class=\"classes-filter\">" + p_.t("board.class") +
            ": <a href=\"/teacher/leaderboard/" + number + "\">" + p_.t("board.all") + "</a>";
    for (const ClassInfo& k : teachers_.classes(me())) {
        if (k.archived_at) continue;
        body += " <a href=\"/teacher/leaderboard/" + number + "/class/" + Html::number(k.id) +
                "\"" + (klass && klass->id == k.id ? Html(" aria-current=\"page\"") : Html()) +
                ">" + Html::escape(k.name) + "</a>";
    }
    body += "</p><section><div class=\"table\"><table><tr><th class=\"num\">" + p_.t("board.rank") +
            "</th><th>" + p_.t("class.username") + "</th><th class=\"num\">" +
            p_.t("scores.total") + "</th></tr>";
    const std::vector<RankedScore> rows =
        teachers_.leaderboard(me(), static_cast<int>(*level), klass, 100);
    if (rows.empty()) body += "<tr><td colspan=\"3\">" + p_.t("board.none") + "</td></tr>";
    for (const RankedScore& row : rows) {
        body += "<tr><td class=\"num\">" + Html::number(row.rank) + "</td><td>" +
                Html::escape(row.username) + "</td><td class=\"num\">" +
                Html::number(row.total_score) + "</td></tr>";
    }
    body += "</table></div></section>";
    const std::string& level_name = p_.raw("level." + std::to_string(*level));
    return p_.render(
        200,
        klass ? p_.t("board.title_class", {{"level", level_name}, {"class", klass->name}})
              : p_.t("board.title", {{"level", level_name}}),
        body);
}

}  // namespace portal
