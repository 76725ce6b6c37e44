// The school admin's pages: the school's teachers, how long its data is kept, its time zone,
// the authenticator for every teacher, the end of the school year and the audit log.
#include "page_handlers.h"

namespace portal {

Html Pages::audit_action(const std::string& stored) const {
    const auto colon = stored.find(':');
    Html text = p_.t("audit." + stored.substr(0, colon));
    if (colon != std::string::npos) text += " · " + Html::escape(stored.substr(colon + 1));
    return text;
}

Reply Pages::school_view(const std::string& problem, int status,
                         const std::vector<Login>& new_teacher) {
    const auto school = teachers_.school(me());
    Html body = p_.problem(problem);
    if (!new_teacher.empty()) {
        body += "<p class=\"message notice\">" + p_.t("passwords.once") + "</p><p>" +
                Html::escape(new_teacher[0].username) + ": <span class=\"password\">" +
                Html::escape(new_teacher[0].password) + "</span></p>";
    }
    body += "<section><h2>" + p_.t("school.teachers") + "</h2><div class=\"table\"><table>";
    for (const User& t : teachers_.teachers(me())) {
        body += "<tr><td class=\"who\">" + Html::escape(t.username) + "</td><td>" +
                Html::escape(t.display_name) +
                (t.is_admin ? " · " + p_.t("school.admin") : Html()) + "</td><td>";
        if (t.id != me().id) {
            body += "<a class=\"button secondary\" href=\"/teacher/school/teacher/" +
                    Html::number(t.id) + "/remove\">" + p_.t("school.remove_teacher") + "</a>";
        }
        body += "</td></tr>";
    }
    body += "</table></div><h3>" + p_.t("school.add_teacher") +
            "</h3><form method=\"post\" action=\"/teacher/school/teachers\">" + p_.token_field() +
            "<label for=\"teacher-username\">" + p_.t("class.username") +
            "</label><input type=\"text\" id=\"teacher-username\" name=\"username\" "
            "required maxlength=\"64\" autocapitalize=\"none\"><label for=\"teacher-name\">" +
            p_.t("class.name") +
            "</label><input type=\"text\" id=\"teacher-name\" name=\"name\" "
            "maxlength=\"100\"><label><input type=\"checkbox\" name=\"admin\" value=\"1\"> " +
            p_.t("school.make_admin") + "</label><button type=\"submit\">" +
            p_.t("school.add_submit") + "</button></form></section>";
    body += "<section><h2>" + p_.t("school.retention") +
            "</h2><form method=\"post\" action=\"/teacher/school/retention\">" + p_.token_field() +
            "<label for=\"days\">" + p_.t("school.retention_days") +
            "</label><input type=\"number\" id=\"days\" name=\"days\" min=\"" +
            Html::number(MIN_RETENTION_DAYS) + "\" max=\"" + Html::number(MAX_RETENTION_DAYS) +
            "\" value=\"" + Html::number(school ? school->retention_days : 365) +
            "\" required><button type=\"submit\">" + p_.t("school.save") +
            "</button></form><p class=\"muted\">" + p_.t("school.retention_help") +
            "</p></section>";
    body += "<section><h2>" + p_.t("school.time_zone") +
            "</h2><form method=\"post\" action=\"/teacher/school/time-zone\">" + p_.token_field() +
            "<label for=\"zone\">" + p_.t("school.time_zone_name") +
            "</label><input type=\"text\" id=\"zone\" name=\"zone\" required "
            "maxlength=\"64\" value=\"" +
            Html::escape(school ? school->time_zone : "UTC") + "\"><button type=\"submit\">" +
            p_.t("school.save") + "</button></form><p class=\"muted\">" +
            p_.t("school.time_zone_help", {{"now", p_.when(s_.now())}}) + "</p></section>";
    const bool all = school && school->totp_required;
    body += "<section><h2>" + p_.t("totp.title") + "</h2><p>" + p_.t("totp.school_help") + "</p>" +
            p_.post_button(Html("/teacher/school/two-factor"),
                           p_.t(all ? "totp.make_optional" : "totp.require_all"), "secondary",
                           {{"required", all ? "0" : "1"}}) +
            "</section>";
    const YearSummary y = teachers_.year(me());
    body +=
        "<section><h2>" + p_.t("year.title") + "</h2><p>" +
        p_.t("year.summary", {{"classes", std::to_string(y.classes)},
                              {"pupils", std::to_string(y.pupils)},
                              {"scores", std::to_string(y.scores)}}) +
        "</p><p>" + p_.t("year.help") + "</p>" +
        p_.post_button(Html("/teacher/school/year/archive"), p_.t("year.archive"), "secondary") +
        " " + p_.post_button(Html("/teacher/school/year/delete"), p_.t("year.delete"), "danger") +
        "</section>";
    body += "<section><h2>" + p_.t("audit.title") + "</h2><p class=\"muted\">" +
            p_.t("audit.help") + "</p><div class=\"table\"><table><tr><th>" + p_.t("scores.when") +
            "</th><th>" + p_.t("audit.who") + "</th><th>" + p_.t("audit.what") + "</th><th>" +
            p_.t("audit.subject") + "</th></tr>";
    for (const AuditEntry& e : teachers_.audit_log(me(), 200)) {
        body += "<tr><td>" + Html::escape(p_.when(e.at, "")) + "</td><td>" + Html::escape(e.actor) +
                "</td><td>" + audit_action(e.action) + "</td><td>" + Html::escape(e.subject) +
                "</td></tr>";
    }
    body += "</table></div></section>";
    return p_.render(status, p_.t("school.title", {{"school", school ? school->name : ""}}), body);
}

Reply Pages::school(R, A) {
    return school_view();
}

Reply Pages::add_teacher(R r, A) {
    const std::string username = field(r, "username");
    std::string name = field(r, "name");
    if (name.empty()) name = username;
    if (!valid_username(username)) return school_view("school.bad_username", 400);
    if (!valid_display_name(name)) return school_view("problem.BadName", 400);
    std::string password;
    try {
        password = teachers_.add_teacher(me(), username, name, field(r, "admin") == "1");
    } catch (const ConflictError&) {
        return school_view("school.taken", 409);
    }
    return school_view("", 200, {Login{username, password, name}});
}

Reply Pages::remove_teacher(R r, A a) {
    const auto colleague = teachers_.own_colleague(me(), a.teacher);
    if (!colleague) return p_.message(404, "error.notfound");
    if (!confirmed(r)) {
        return confirm_page(p_.t("school.remove_teacher"),
                            p_.t("confirm.remove_teacher", {{"name", colleague->display_name},
                                                            {"username", colleague->username}}),
                            "/teacher/school/teacher/" + Html::number(colleague->id) + "/remove",
                            p_.t("school.remove_teacher"), Html("/teacher/school"));
    }
    teachers_.remove_teacher(me(), *colleague);
    return redirect("/teacher/school");
}

Reply Pages::set_retention(R r, A) {
    const auto days = parse_number(field(r, "days"), MIN_RETENTION_DAYS, MAX_RETENTION_DAYS);
    if (!days) return school_view("school.bad_days", 400);
    teachers_.set_retention(me(), static_cast<int>(*days));
    return redirect("/teacher/school");
}

Reply Pages::set_time_zone(R r, A) {
    const std::string zone = field(r, "zone");
    if (!TimeZone::load(zone)) return school_view("school.bad_zone", 400);
    teachers_.set_time_zone(me(), zone);
    return redirect("/teacher/school");
}

Reply Pages::set_totp_required(R r, A) {
    teachers_.require_two_factor(me(), field(r, "required") == "1");
    return redirect("/teacher/school");
}

Reply Pages::end_of_year(bool remove, R r) {
    if (!confirmed(r)) {
        const YearSummary y = teachers_.year(me());
        const Html question =
            remove ? p_.t("confirm.year_delete",
                          {{"pupils", std::to_string(teachers_.archived_pupils(me()))}})
                   : p_.t("confirm.year_archive", {{"classes", std::to_string(y.classes)},
                                                   {"pupils", std::to_string(y.pupils)},
                                                   {"scores", std::to_string(y.scores)}});
        return confirm_page(
            p_.t("year.title"), question,
            remove ? Html("/teacher/school/year/delete") : Html("/teacher/school/year/archive"),
            p_.t(remove ? "year.delete" : "year.archive"), Html("/teacher/school"));
    }
    if (remove) {
        teachers_.delete_archived_classes(me());
    } else {
        teachers_.archive_year(me());
    }
    return redirect("/teacher/school");
}

Reply Pages::archive_year(R r, A) {
    return end_of_year(false, r);
}

Reply Pages::delete_year(R r, A) {
    return end_of_year(true, r);
}

}  // namespace portal
