#include "teachers.h"

#include "rules.h"
#include "totp.h"

namespace portal {
namespace {

std::optional<Id> id_of(const std::string& text) {
    const auto n = parse_count(text);
    if (!n || *n < 1) return std::nullopt;
    return *n;
}

}  // namespace

TeacherService::TeacherService(PortalService& service)
    : service_(service), store_(service.store()) {}

void TeacherService::audit(const User& teacher, const std::string& action,
                           const std::string& subject, const std::string& detail) {
    store_.audit(teacher.school_id, service_.now(), teacher.username,
                 detail.empty() ? action : action + ":" + detail, subject);
}

// ---- what a teacher may see ----

std::optional<ClassInfo> TeacherService::own_class(const User& teacher,
                                                   const std::string& id_text) {
    const auto id = id_of(id_text);
    if (!id) return std::nullopt;
    auto info = store_.class_info(*id);
    if (!info || info->school_id != teacher.school_id) return std::nullopt;
    return info;
}

std::optional<User> TeacherService::own_pupil(const User& teacher, const std::string& id_text) {
    const auto id = id_of(id_text);
    if (!id) return std::nullopt;
    auto user = store_.user(*id);
    if (!user || user->role != Role::Pupil || user->school_id != teacher.school_id) {
        return std::nullopt;
    }
    return user;
}

std::optional<User> TeacherService::own_colleague(const User& teacher, const std::string& id_text) {
    const auto id = id_of(id_text);
    auto other = id ? store_.user(*id) : std::nullopt;
    if (!other || other->role != Role::Teacher || other->school_id != teacher.school_id ||
        other->id == teacher.id) {
        return std::nullopt;
    }
    return other;
}

std::optional<SchoolInfo> TeacherService::school(const User& teacher) {
    return store_.school(teacher.school_id);
}

std::vector<ClassInfo> TeacherService::classes(const User& teacher) {
    return store_.classes_of(teacher.school_id);
}

std::optional<ClassInfo> TeacherService::class_of(const User& pupil) {
    return pupil.class_id ? store_.class_info(*pupil.class_id) : std::nullopt;
}

std::vector<PupilSummary> TeacherService::class_summary(const ClassInfo& c) {
    return store_.class_summary(c.id);
}

std::vector<User> TeacherService::pupils(const ClassInfo& c) {
    return store_.pupils_of_class(c.id);
}

Accommodations TeacherService::accommodations(const User& pupil) {
    return store_.accommodations(pupil.id);
}

std::vector<ExportedScore> TeacherService::scores(const ClassInfo& c) {
    return store_.export_scores(c.school_id, c.id);
}

std::vector<RankedScore> TeacherService::leaderboard(const User& teacher, int level,
                                                     const std::optional<ClassInfo>& c, int rows) {
    if (c) return store_.class_leaderboard(c->id, level, rows);
    return store_.leaderboard(teacher.school_id, level, rows);
}

std::vector<User> TeacherService::teachers(const User& teacher) {
    return store_.teachers_of(teacher.school_id);
}

YearSummary TeacherService::year(const User& teacher) {
    return store_.year_summary(teacher.school_id);
}

int TeacherService::archived_pupils(const User& teacher) {
    int pupils = 0;
    for (const ClassInfo& k : store_.classes_of(teacher.school_id)) {
        if (k.archived_at) pupils += k.pupils;
    }
    return pupils;
}

std::vector<AuditEntry> TeacherService::audit_log(const User& teacher, int limit) {
    return store_.audit_log(teacher.school_id, limit);
}

TwoFactor TeacherService::two_factor(const User& teacher) {
    return store_.two_factor(teacher.id);
}

bool TeacherService::two_factor_required(const User& teacher) {
    if (teacher.is_admin) return true;
    const auto school = store_.school(teacher.school_id);
    return school && school->totp_required;
}

bool TeacherService::must_enrol(const User& teacher) {
    return two_factor_required(teacher) && store_.two_factor(teacher.id).secret.empty();
}

std::vector<QuestionStats> TeacherService::class_questions(const ClassInfo& c, int level) {
    return AnswerStore(store_.database()).class_questions(c.id, level);
}

std::vector<PupilName> TeacherService::missed_by(const ClassInfo& c, int level,
                                                 const std::string& question) {
    return AnswerStore(store_.database()).missed_by(c.id, level, question);
}

std::string TeacherService::answer_seen(const ClassInfo& c, int level, const std::string& question,
                                        int answer) {
    return AnswerStore(store_.database()).answer_seen(c.id, level, question, answer);
}

std::vector<AnsweredQuestion> TeacherService::answers_of(const User& pupil, int limit) {
    return AnswerStore(store_.database()).of_pupil(pupil.id, limit);
}

std::vector<ExportedAnswer> TeacherService::export_answers(const ClassInfo& c) {
    return AnswerStore(store_.database()).export_answers(c.school_id, c.id);
}

// ---- the authenticator ----

LoginOutcome TeacherService::check_code(const User& teacher, const TwoFactor& tf,
                                        const std::string& code) {
    const std::string subject = "teacher:code:" + account_subject(Role::Teacher, teacher.username);
    if (store_.reserve_attempt(subject, service_.now(), Store::HoldPolicy{})) {
        return LoginOutcome::Throttled;
    }
    bool ok = false;
    if (const auto step = totp_step_of(tf.secret, code, service_.now())) {
        ok = step > tf.last_step && store_.use_totp_step(teacher.id, *step);
    } else if (!tf.secret.empty()) {
        ok = store_.use_recovery_code(teacher.id, recovery_code_hash(code));
    }
    if (!ok) return LoginOutcome::Refused;
    store_.clear_hold(subject);
    return LoginOutcome::Accepted;
}

std::string TeacherService::pending_secret(const User& teacher, const TwoFactor& tf) {
    if (!tf.pending.empty()) return tf.pending;
    std::string secret = new_totp_secret();
    store_.set_totp_pending(teacher.id, secret);
    return secret;
}

std::optional<std::vector<std::string>> TeacherService::turn_on_two_factor(
    const User& teacher, const TwoFactor& tf, const std::string& code) {
    const auto step = totp_step_of(tf.pending, code, service_.now());
    if (!step) return std::nullopt;
    std::vector<std::string> codes = new_recovery_codes();
    std::vector<std::string> hashes;
    for (const std::string& c : codes) hashes.push_back(recovery_code_hash(c));
    store_.activate_totp(teacher.id, tf.pending, hashes, *step);
    audit(teacher, "two-factor-on", teacher.username);
    return codes;
}

LoginOutcome TeacherService::turn_off_two_factor(const User& teacher, const TwoFactor& tf,
                                                 const std::string& code) {
    const LoginOutcome outcome = check_code(teacher, tf, code);
    if (outcome != LoginOutcome::Accepted) return outcome;
    store_.clear_totp(teacher.id);
    audit(teacher, "two-factor-off", teacher.username);
    return outcome;
}

void TeacherService::require_two_factor(const User& admin, bool required) {
    store_.set_totp_required(admin.school_id, required);
    audit(admin, required ? "two-factor-required" : "two-factor-optional", "");
}

// ---- classes and pupils ----

Id TeacherService::create_class(const User& teacher, const std::string& name) {
    return store_.create_class(teacher.school_id, name);
}

void TeacherService::rename_class(const User& teacher, const ClassInfo& c,
                                  const std::string& name) {
    store_.rename_class(c.id, name);
    audit(teacher, "rename-class", c.name, name);
}

void TeacherService::delete_class(const User& teacher, const ClassInfo& c,
                                  const std::optional<ClassInfo>& to, bool remove_pupils) {
    store_.delete_class(c.id, to ? std::optional<Id>(to->id) : std::nullopt);
    service_.forget_boards(c.school_id);
    audit(teacher, remove_pupils ? "delete-class-and-pupils" : "delete-class", c.name);
}

void TeacherService::set_class_level(const User& teacher, const ClassInfo& c, int level,
                                     bool unlocked) {
    store_.set_level_for_class(c.id, level, unlocked);
    audit(teacher, unlocked ? "unlock" : "lock", c.name, std::to_string(level));
}

std::vector<Login> TeacherService::add_pupils(const User& teacher, const ClassInfo& c,
                                              const std::vector<PupilLine>& lines,
                                              const PasswordMaker& make) {
    std::vector<Login> logins =
        create_pupils(store_, service_.passwords(), c.school_id, c.id, lines, make);
    audit(teacher, "add-pupils", c.name, std::to_string(logins.size()));
    return logins;
}

std::vector<Login> TeacherService::new_logins(const User& teacher, const ClassInfo& c,
                                              const PasswordMaker& make) {
    std::vector<Login> logins;
    for (const User& pupil : store_.pupils_of_class(c.id)) {
        logins.push_back(Login{pupil.username,
                               portal::reset_password(store_, service_.passwords(), pupil.id, make),
                               pupil.display_name});
    }
    audit(teacher, "new-logins", c.name, std::to_string(logins.size()));
    return logins;
}

std::string TeacherService::reset_password(const User& teacher, const User& pupil) {
    std::string password = portal::reset_password(store_, service_.passwords(), pupil.id);
    audit(teacher, "reset", pupil.username);
    return password;
}

void TeacherService::remove_pupil(const User& teacher, const User& pupil) {
    const auto c = class_of(pupil);
    service_.remove_pupil(pupil);
    audit(teacher, "remove-pupil", "#" + std::to_string(pupil.id), c ? c->name : "");
}

void TeacherService::move_pupil(const User& teacher, const User& pupil, const ClassInfo& to) {
    store_.move_user(pupil.id, to.id);
    audit(teacher, "move-pupil", pupil.username, to.name);
}

void TeacherService::set_accommodations(const User& teacher, const User& pupil,
                                        const Accommodations& a) {
    store_.set_accommodations(pupil.id, a);
    audit(teacher, "accommodations", pupil.username);
}

void TeacherService::set_pupil_level(const User& teacher, const User& pupil, int level,
                                     bool unlocked) {
    store_.set_level(pupil.id, level, unlocked);
    audit(teacher, unlocked ? "unlock" : "lock", pupil.username, std::to_string(level));
}

std::string TeacherService::pupil_data(const User& teacher, const User& pupil, bool json) {
    audit(teacher, "export-pupil", pupil.username);
    return json ? pupil_data_json(store_, pupil) : pupil_data_csv(store_, pupil);
}

std::vector<ExportedScore> TeacherService::export_scores(const User& teacher, const ClassInfo& c) {
    std::vector<ExportedScore> rows = store_.export_scores(c.school_id, c.id);
    audit(teacher, "export-scores", c.name);
    return rows;
}

// ---- the teacher's own account and the school's ----

void TeacherService::change_password(const User& teacher, const std::string& fresh) {
    store_.set_password(teacher.id, service_.passwords().hash(fresh));
    audit(teacher, "change-own-password", teacher.username);
}

std::string TeacherService::add_teacher(const User& admin, const std::string& username,
                                        const std::string& name, bool admin_too) {
    std::string password = new_password();
    store_.create_user(NewUser{admin.school_id, std::nullopt, Role::Teacher, username, name,
                               service_.passwords().hash(password), admin_too},
                       service_.now());
    audit(admin, "add-teacher", username);
    return password;
}

void TeacherService::remove_teacher(const User& admin, const User& colleague) {
    store_.delete_user(colleague.id);
    audit(admin, "remove-teacher", colleague.username);
}

void TeacherService::set_retention(const User& admin, int days) {
    store_.set_retention(admin.school_id, days);
    audit(admin, "set-retention", std::to_string(days));
    service_.purge_expired();
}

void TeacherService::set_time_zone(const User& admin, const std::string& zone) {
    store_.set_time_zone(admin.school_id, zone);
    audit(admin, "set-time-zone", zone);
}

void TeacherService::archive_year(const User& admin) {
    const YearSummary y = store_.year_summary(admin.school_id);
    store_.archive_classes(admin.school_id, service_.now());
    audit(admin, "year-archive", std::to_string(y.classes));
}

void TeacherService::delete_archived_classes(const User& admin) {
    const int pupils = archived_pupils(admin);
    store_.delete_archived_classes(admin.school_id);
    service_.forget_boards(admin.school_id);
    audit(admin, "year-delete", std::to_string(pupils));
}

}  // namespace portal
