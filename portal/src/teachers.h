// What a teacher does through the pages, as operations. Each operation takes the teacher who
// acts (from their session), reaches only that teacher's school (the own_... lookups are the
// access checks: a class, pupil or teacher of another school is not found), makes its change in
// the store (in the store's transaction where it has one) and writes the school's audit entry.
// The pages build HTML around these and never touch the store themselves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "accounts.h"
#include "answers.h"
#include "service.h"
#include "store.h"

namespace portal {

class TeacherService {
public:
    explicit TeacherService(PortalService& service);

    // ---- what a teacher may see: their own school's only ----
    std::optional<ClassInfo> own_class(const User& teacher, const std::string& id_text);
    std::optional<User> own_pupil(const User& teacher, const std::string& id_text);
    // Another teacher of the same school (never the teacher themselves).
    std::optional<User> own_colleague(const User& teacher, const std::string& id_text);
    std::optional<SchoolInfo> school(const User& teacher);
    std::vector<ClassInfo> classes(const User& teacher);
    std::optional<ClassInfo> class_of(const User& pupil);
    std::vector<PupilSummary> class_summary(const ClassInfo& c);
    std::vector<User> pupils(const ClassInfo& c);
    Accommodations accommodations(const User& pupil);
    std::vector<ExportedScore> scores(const ClassInfo& c);
    // The school's board of the level, or the class's when given.
    std::vector<RankedScore> leaderboard(const User& teacher, int level,
                                         const std::optional<ClassInfo>& c, int rows);
    std::vector<User> teachers(const User& teacher);
    YearSummary year(const User& teacher);
    // The pupils of the school's archived classes.
    int archived_pupils(const User& teacher);
    std::vector<AuditEntry> audit_log(const User& teacher, int limit);
    TwoFactor two_factor(const User& teacher);
    // A school admin, or every teacher of a school that says so, logs in with an authenticator.
    bool two_factor_required(const User& teacher);
    // Required and not yet set up: nothing else opens until it is.
    bool must_enrol(const User& teacher);

    std::vector<QuestionStats> class_questions(const ClassInfo& c, int level);
    std::vector<PupilName> missed_by(const ClassInfo& c, int level, const std::string& question);
    std::string answer_seen(const ClassInfo& c, int level, const std::string& question, int answer);
    std::vector<AnsweredQuestion> answers_of(const User& pupil, int limit);
    std::vector<ExportedAnswer> export_answers(const ClassInfo& c);

    // ---- the authenticator ----
    // The code of the teacher's app (or a recovery code), counted like a password.
    LoginOutcome check_code(const User& teacher, const TwoFactor& tf, const std::string& code);
    // The secret being set up, made and kept when there is none yet.
    std::string pending_secret(const User& teacher, const TwoFactor& tf);
    // Turns the pending secret on when `code` is its current one: the recovery codes (shown
    // once), or nothing for a wrong code.
    std::optional<std::vector<std::string>> turn_on_two_factor(const User& teacher,
                                                               const TwoFactor& tf,
                                                               const std::string& code);
    LoginOutcome turn_off_two_factor(const User& teacher, const TwoFactor& tf,
                                     const std::string& code);
    void require_two_factor(const User& admin, bool required);

    // ---- classes and pupils ----
    // Throws ConflictError for a name the school already has.
    Id create_class(const User& teacher, const std::string& name);
    void rename_class(const User& teacher, const ClassInfo& c, const std::string& name);
    // Deletes the class; its pupils move to `to`, or are removed with it when there is none.
    void delete_class(const User& teacher, const ClassInfo& c, const std::optional<ClassInfo>& to,
                      bool remove_pupils);
    void set_class_level(const User& teacher, const ClassInfo& c, int level, bool unlocked);
    // Throws AccountError for lines it refuses (none is created then).
    std::vector<Login> add_pupils(const User& teacher, const ClassInfo& c,
                                  const std::vector<PupilLine>& lines, const PasswordMaker& make);
    // A new password for every pupil of the class.
    std::vector<Login> new_logins(const User& teacher, const ClassInfo& c,
                                  const PasswordMaker& make);
    std::string reset_password(const User& teacher, const User& pupil);
    void remove_pupil(const User& teacher, const User& pupil);
    void move_pupil(const User& teacher, const User& pupil, const ClassInfo& to);
    void set_accommodations(const User& teacher, const User& pupil, const Accommodations& a);
    void set_pupil_level(const User& teacher, const User& pupil, int level, bool unlocked);
    // Everything kept about the pupil, as JSON or CSV.
    std::string pupil_data(const User& teacher, const User& pupil, bool json);
    std::vector<ExportedScore> export_scores(const User& teacher, const ClassInfo& c);

    // ---- the teacher's own account and the school's ----
    void change_password(const User& teacher, const std::string& fresh);
    // The new teacher's password (shown once); throws ConflictError for a user name taken.
    std::string add_teacher(const User& admin, const std::string& username, const std::string& name,
                            bool admin_too);
    void remove_teacher(const User& admin, const User& colleague);
    void set_retention(const User& admin, int days);
    void set_time_zone(const User& admin, const std::string& zone);
    void archive_year(const User& admin);
    void delete_archived_classes(const User& admin);

private:
    // `subject` is a user name alone (so removing the pupil can blank it) or a class's name;
    // `detail` what else the entry says (a level, a class moved to).
    void audit(const User& teacher, const std::string& action, const std::string& subject,
               const std::string& detail = "");

    PortalService& service_;
    Store& store_;
};

}  // namespace portal
