// The teachers' pages themselves, one object per request: each public page takes the request
// and its path's fields and gives the answer; it reads and changes what it shows through
// TeacherService. The route table (routes.cpp) says which path opens which page and who may.
//
//   account_pages.cpp  login, the authenticator, logout, the teacher's password, set-up,
//                      privacy, the style sheet
//   class_pages.cpp    the classes, a class and its settings, adding pupils, new logins,
//                      scores, questions and answers, the leaderboards
//   pupil_pages.cpp    a pupil: their page, answers, new password, accommodations, levels,
//                      moving, removing, their data
//   school_pages.cpp   the school admin's: teachers, keeping data, the time zone, the
//                      authenticator for all, the end of the year, the audit log
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "accounts.h"
#include "page.h"
#include "pages.h"
#include "teachers.h"

namespace portal {

class Pages {
public:
    Pages(PortalService& service, TeacherService& teachers, Page& page,
          const QuestionTexts& questions)
        : s_(service), teachers_(teachers), p_(page), questions_(questions) {}

    using R = const PageRequest&;
    using A = const PageArgs&;

    // ---- account_pages.cpp ----
    Reply style(R, A);
    Reply login_form(R, A);
    Reply login(R, A);
    Reply code_form(R, A);
    Reply second_step(R, A);
    Reply logout(R, A);
    Reply two_factor(R, A);
    Reply turn_on_two_factor(R, A);
    Reply turn_off_two_factor(R, A);
    Reply password_form(R, A);
    Reply change_password(R, A);
    Reply setup(R, A);
    Reply privacy(R, A);
    Reply not_found(R, A);

    // ---- class_pages.cpp ----
    Reply classes(R, A);
    Reply create_class(R, A);
    Reply class_page(R, A);
    Reply add_pupil(R, A);
    Reply import_pupils(R, A);
    Reply class_logins(R, A);
    Reply class_level(R, A);
    Reply class_settings(R, A);
    Reply rename_class(R, A);
    Reply delete_class(R, A);
    Reply scores(R, A);
    Reply scores_csv(R, A);
    Reply answers_csv(R, A);
    Reply questions(R, A);
    Reply missed(R, A);
    Reply leaderboard(R, A);  // the school's, or the class's with {class}

    // ---- pupil_pages.cpp ----
    Reply pupil(R, A);
    Reply pupil_answers(R, A);
    Reply reset(R, A);
    Reply remove_pupil(R, A);
    Reply move_pupil(R, A);
    Reply set_accommodations(R, A);
    Reply pupil_level(R, A);
    Reply pupil_json(R, A);
    Reply pupil_csv(R, A);

    // ---- school_pages.cpp ----
    Reply school(R, A);
    Reply add_teacher(R, A);
    Reply remove_teacher(R, A);
    Reply set_retention(R, A);
    Reply set_time_zone(R, A);
    Reply set_totp_required(R, A);
    Reply archive_year(R, A);
    Reply delete_year(R, A);

private:
    const User& me() const { return *p_.teacher; }
    static std::string field(R r, const std::string& name);
    static bool confirmed(R r);
    // The level and open/locked of a level form; nothing when either cannot be read.
    static std::optional<std::pair<int, bool>> level_change(const std::string& level_text, R r);

    // Asks before an action that cannot be undone, naming whom it is for; the answer posts
    // `action` with confirm=1 and the given fields.
    Reply confirm_page(const Html& title, const Html& question, const Html& action,
                       const Html& button, const Html& back, const Hidden& fields = {},
                       const Html& extra = {});
    Html problem_list(const std::vector<AccountProblem>& problems) const;

    // account_pages.cpp
    Reply login_view(const std::string& problem, int status);
    Reply code_view(const std::string& problem = "", int status = 200);
    Reply two_factor_view(const std::string& problem = "", int status = 200);
    Reply password_view(const std::string& problem = "", int status = 200);

    // class_pages.cpp
    Reply classes_view(const std::string& problem = "", int status = 200);
    Reply class_view(const ClassInfo& c, const Html& problem = {}, int status = 200);
    Reply settings_view(const ClassInfo& c, const std::string& problem = "", int status = 200);
    // The new logins, shown once.
    Reply passwords_page(const ClassInfo& c, const std::vector<Login>& logins);
    Reply add_pupils(const ClassInfo& c, const std::vector<PupilLine>& lines, R r);
    PasswordMaker password_maker(R r) const;
    Html words_choice() const;
    Html level_toggle(const Html& pupil_base, int level, bool open, const std::string& pupil);
    Html accommodated_mark() const;
    Html question_text(const std::string& id);
    Html answer_text(const std::string& id, int place, const std::string& seen);
    Html common_wrong_text(const ClassInfo& c, int level, const QuestionStats& q);
    static std::string seconds_text(std::int64_t millis);
    // A select of the school's current classes, `except` left out.
    Html class_choice(Markup name, std::optional<Id> except);

    // pupil_pages.cpp
    Reply pupil_view(const User& pupil, const std::string& problem = "", int status = 200);
    Html accommodations_form(const Html& pupil_base, const Accommodations& a);
    static std::optional<Accommodations> accommodations_change(R r);
    Reply pupil_export(const User& pupil, bool json);

    // school_pages.cpp
    Reply school_view(const std::string& problem = "", int status = 200,
                      const std::vector<Login>& new_teacher = {});
    Reply end_of_year(bool remove, R r);
    Html audit_action(const std::string& stored) const;

    PortalService& s_;
    TeacherService& teachers_;
    Page& p_;
    const QuestionTexts& questions_;
};

// A teacher's session cookie.
Cookie teacher_cookie(const std::string& token);

}  // namespace portal
