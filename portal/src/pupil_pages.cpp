// A pupil, as their teacher sees them: their page, the answers they gave, a new password, the
// accommodations set for them, their levels, moving them to another class, removing them, and
// everything kept about them as a download.
#include <tuple>

#include "page_handlers.h"

namespace portal {

Reply Pages::pupil_view(const User& pupil, const std::string& problem, int status) {
    const Html base = "/teacher/pupil/" + Html::number(pupil.id);
    const auto c = teachers_.class_of(pupil);
    Html body = p_.problem(problem) + "<section><p>" + p_.t("class.username") + ": <strong>" +
                Html::escape(pupil.username) + "</strong></p>";
    if (c) {
        body += "<p><a href=\"/teacher/class/" + Html::number(c->id) + "\">" +
                Html::escape(c->name) + "</a></p>";
    }
    body += "<p><a href=\"" + base + "/answers\">" + p_.t("answers.link") + "</a></p>";
    body +=
        "</section><section><h2>" + p_.t("pupil.move") + "</h2><form method=\"post\" action=\"" +
        base + "/move\">" + p_.token_field() + "<label for=\"to\">" + p_.t("pupil.move_to") +
        "</label>" + class_choice("to", pupil.class_id) + " <button type=\"submit\">" +
        p_.t("pupil.move_submit") + "</button></form></section><section><h2>" + p_.t("acc.title") +
        "</h2><p>" + accommodations_form(base, teachers_.accommodations(pupil)) +
        "</p></section><section><h2>" + p_.t("pupil.data") + "</h2><p>" + p_.t("pupil.data_help") +
        "</p><p><a href=\"" + base + "/data.json\">" + p_.t("pupil.export_json") +
        "</a> · <a href=\"" + base + "/data.csv\">" + p_.t("pupil.export_csv") +
        "</a></p><p><a class=\"button danger\" href=\"" + base + "/remove\">" +
        p_.t("pupil.remove_for", {{"name", pupil.display_name}}) + "</a></p></section>";
    return p_.render(status, Html::escape(pupil.display_name), body);
}

Reply Pages::pupil(R, A a) {
    return pupil_view(*a.pupil);
}

Reply Pages::pupil_answers(R, A a) {
    const User& pupil = *a.pupil;
    Html body = "<section><div class=\"table\"><table><tr><th>" + p_.t("answers.when") +
                "</th><th>" + p_.t("scores.level") + "</th><th>" + p_.t("questions.question") +
                "</th><th class=\"wide\">" + p_.t("answers.chosen") + "</th><th>" +
                p_.t("answers.result") + "</th><th class=\"num\">" + p_.t("answers.time") +
                "</th><th class=\"num wide\">" + p_.t("answers.slides") + "</th></tr>";
    const auto answers = teachers_.answers_of(pupil, 500);
    if (answers.empty()) body += "<tr><td colspan=\"7\">" + p_.t("answers.none") + "</td></tr>";
    for (const AnsweredQuestion& row : answers) {
        const Answer& answer = row.answer;
        body += "<tr><td>" + Html::escape(p_.when(row.answered_at)) + "</td><td>" +
                p_.t("level." + std::to_string(answer.level)) + "</td><td>" +
                question_text(answer.question_id) + "</td><td class=\"wide\">" +
                answer_text(answer.question_id, answer.answer, answer.answer_text) + "</td><td>" +
                p_.t(answer.correct ? "answers.right" : "answers.wrong") +
                "</td><td class=\"num\">" +
                p_.t("questions.seconds", {{"n", seconds_text(answer.millis)}}) +
                "</td><td class=\"num wide\">" + Html::number(answer.slides) + "</td></tr>";
    }
    body += "</table></div>";
    if (pupil.class_id) {
        body += "<p><a href=\"/teacher/class/" + Html::number(*pupil.class_id) + "\">" +
                p_.t("passwords.back") + "</a></p>";
    }
    body += "</section>";
    return p_.render(200, p_.t("answers.title", {{"name", pupil.display_name}}), body);
}

Reply Pages::reset(R r, A a) {
    const User& pupil = *a.pupil;
    const auto c = teachers_.class_of(pupil);
    if (!c) return p_.message(404, "error.notfound");
    if (!confirmed(r)) {
        return confirm_page(
            p_.t("class.reset"),
            p_.t("confirm.reset", {{"name", pupil.display_name}, {"username", pupil.username}}),
            "/teacher/pupil/" + Html::number(pupil.id) + "/reset", p_.t("class.reset"),
            "/teacher/class/" + Html::number(c->id));
    }
    const std::string password = teachers_.reset_password(me(), pupil);
    return passwords_page(*c, {Login{pupil.username, password, pupil.display_name}});
}

Reply Pages::remove_pupil(R r, A a) {
    const User& pupil = *a.pupil;
    const std::string back = "/teacher/class/" + std::to_string(pupil.class_id.value_or(0));
    if (!confirmed(r)) {
        return confirm_page(
            p_.t("pupil.remove"),
            p_.t("confirm.remove", {{"name", pupil.display_name}, {"username", pupil.username}}),
            "/teacher/pupil/" + Html::number(pupil.id) + "/remove", p_.t("pupil.remove"),
            Html::escape(back));
    }
    teachers_.remove_pupil(me(), pupil);
    return redirect(back);
}

// The pupil's accommodations as one small form: the game speed, an extra heart, read-aloud.
Html Pages::accommodations_form(const Html& pupil_base, const Accommodations& a) {
    Html html = "<form class=\"inline acc\" method=\"post\" action=\"" + pupil_base +
                "/accommodations\">" + p_.token_field() +
                "<select name=\"game_speed\" "
                "aria-label=\"" +
                p_.t("acc.speed") + "\" title=\"" + p_.t("acc.speed") + "\">";
    for (int step = 0; step < Accommodations::SPEED_STEPS; ++step) {
        html += "<option value=\"" + Html::number(step) + "\"" +
                (step == a.game_speed ? Html(" selected") : Html()) + ">" +
                p_.t("acc.speed." + std::to_string(step)) + "</option>";
    }
    html += "</select>";
    for (const auto& [name, on, key] :
         {std::tuple{Markup("extra_heart"), a.extra_heart, "acc.heart"},
          std::tuple{Markup("read_aloud"), a.read_aloud, "acc.read"}}) {
        html += "<label><input type=\"checkbox\" name=\"" + Html(name) + "\" value=\"1\"" +
                (on ? Html(" checked") : Html()) + "> " + p_.t(key) + "</label>";
    }
    return html + "<button type=\"submit\" class=\"secondary\">" + p_.t("acc.save") +
           "</button></form>";
}

std::optional<Accommodations> Pages::accommodations_change(R r) {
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

Reply Pages::set_accommodations(R r, A a) {
    const auto change = accommodations_change(r);
    if (!change) return p_.message(400, "error.bad");
    teachers_.set_accommodations(me(), *a.pupil, *change);
    return redirect("/teacher/pupil/" + std::to_string(a.pupil->id));
}

Reply Pages::move_pupil(R r, A a) {
    const auto to = teachers_.own_class(me(), field(r, "to"));
    if (!to || to->archived_at) return pupil_view(*a.pupil, "error.bad", 400);
    teachers_.move_pupil(me(), *a.pupil, *to);
    return redirect("/teacher/class/" + std::to_string(to->id));
}

Reply Pages::pupil_level(R r, A a) {
    const auto change = level_change(a.level, r);
    if (!change) return p_.message(400, "error.bad");
    teachers_.set_pupil_level(me(), *a.pupil, change->first, change->second);
    return redirect("/teacher/class/" + std::to_string(a.pupil->class_id.value_or(0)));
}

Reply Pages::pupil_export(const User& pupil, bool json) {
    Reply reply{200,
                teachers_.pupil_data(me(), pupil, json),
                {},
                json ? "application/json; charset=utf-8" : "text/csv; charset=utf-8"};
    const std::string file = "pupil-" + pupil.username + (json ? ".json" : ".csv");
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + file + "\"");
    return reply;
}

Reply Pages::pupil_json(R, A a) {
    return pupil_export(*a.pupil, true);
}

Reply Pages::pupil_csv(R, A a) {
    return pupil_export(*a.pupil, false);
}

}  // namespace portal
