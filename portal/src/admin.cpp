#include "admin.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "accounts.h"
#include "csv.h"
#include "rules.h"
#include "service.h"
#include "time_zone.h"

namespace portal {
namespace {

// A refusal with a message for the administrator.
struct Refused {
    std::string message;
};
// A command line that cannot be meant: one line saying why, exit code 2.
struct BadUsage {
    std::string message;
};

// What portal-admin does is recorded in the school's audit log under this name.
constexpr const char* ADMIN_ACTOR = "portal-admin";

// Holds references only, so it must not outlive the arguments of the run_admin call that builds
// it.
struct Context {
    Store& store;
    const Passwords& passwords;
    std::ostream& out;
};

// Turns a missing school into a refusal, so callers can use the id without testing it.
Id school_named(Store& store, const std::string& name) {
    const auto id = store.find_school(name);
    if (!id) throw Refused{"no school named '" + name + "'"};
    return *id;
}

// The lookup is within one school, so the school's id has to be resolved first.
Id class_named(Store& store, Id school, const std::string& name) {
    const auto id = store.find_class(school, name);
    if (!id) throw Refused{"no class named '" + name + "' in that school"};
    return *id;
}

void check_username(const std::string& name) {
    if (!valid_username(name)) {
        throw Refused{"'" + name +
                      "' cannot be a user name: 1-64 letters, digits, '.', '_' or '-', "
                      "and not 'none'"};
    }
}

void check_name(const std::string& name, const char* what) {
    if (!valid_display_name(name)) {
        throw Refused{std::string(what) + " must be 1-100 characters, with no control characters"};
    }
}

// All checks come before the password is made and hashed, since hashing is slow by design. Without
// a third argument the teacher's user name doubles as the display name.
int create_school(Context& c, const std::vector<std::string>& a) {
    if (a.size() < 2 || a.size() > 3) return 2;
    check_name(a[0], "a school's name");
    check_username(a[1]);
    const std::string teacher_name = a.size() == 3 ? a[2] : a[1];
    check_name(teacher_name, "a teacher's name");
    if (c.store.find_school(a[0])) throw Refused{"a school named '" + a[0] + "' exists"};
    if (c.store.find_user(a[1])) throw Refused{"the user name '" + a[1] + "' is taken"};
    const std::string password = new_password();
    try {
        // The school has no id yet, hence the 0, and the teacher belongs to no class.
        c.store.create_school_with_teacher(
            a[0],
            NewUser{0, std::nullopt, Role::Teacher, a[1], teacher_name, c.passwords.hash(password)},
            system_clock_now());
    } catch (const ConflictError&) {
        // A conflict can still arise after the lookups above, and the exception does not tell
        // which of the two names caused it.
        throw Refused{"the school or the user name is taken"};
    }
    // Printed only once the store call has succeeded, so the password shown belongs to an account
    // that exists.
    c.out << "school '" << a[0] << "' created\nusername,password\n"
          << a[1] << "," << password << "\n";
    return 0;
}

int add_class(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 2) return 2;
    check_name(a[1], "a class's name");
    const Id school = school_named(c.store, a[0]);
    try {
        c.store.create_class(school, a[1]);
    } catch (const ConflictError&) {
        throw Refused{"the school has a class named '" + a[1] + "'"};
    }
    c.out << "class '" << a[1] << "' created\n";
    return 0;
}

// Shared by the single and the file import, so both get the same checks and the same output. Names
// are resolved to ids first, and logins are printed only after create_pupils has returned.
void add_pupils(Context& c, const std::string& school_name, const std::string& class_name,
                const std::vector<PupilLine>& pupils) {
    const Id school = school_named(c.store, school_name);
    const Id klass = class_named(c.store, school, class_name);
    const std::vector<Login> logins = create_pupils(c.store, c.passwords, school, klass, pupils);
    c.out << "username,password\n";
    for (const Login& login : logins) c.out << login.username << "," << login.password << "\n";
}

int add_pupil(Context& c, const std::vector<std::string>& a) {
    if (a.size() < 3 || a.size() > 4) return 2;
    // One pupil is passed as a batch of one; a missing name falls back to the user name, as in the
    // CSV reader.
    add_pupils(c, a[0], a[1], {PupilLine{a[2], a.size() == 4 ? a[3] : a[2]}});
    return 0;
}

int import_pupils(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 3) return 2;
    // Binary mode passes the bytes on unchanged; parse_csv deals with carriage returns itself.
    std::ifstream file(a[2], std::ios::binary);
    if (!file) throw Refused{"cannot read " + a[2]};
    std::stringstream text;
    text << file.rdbuf();
    add_pupils(c, a[0], a[1], read_pupil_csv(text.str()));
    return 0;
}

int reset(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 1) return 2;
    const auto user = c.store.find_user(a[0]);
    if (!user) throw Refused{"no user named '" + a[0] + "'"};
    const std::string password = reset_password(c.store, c.passwords, user->id);
    c.store.audit(user->school_id, system_clock_now(), ADMIN_ACTOR, "reset", user->username);
    c.out << "username,password\n" << user->username << "," << password << "\n";
    return 0;
}

int set_levels(Context& c, const std::vector<std::string>& a, bool unlocked) {
    if (a.size() < 3) return 2;
    std::vector<int> levels;
    if (a[0] == "all") {
        for (int level = 1; level <= LEVEL_PERMISSIONS; ++level) levels.push_back(level);
    } else {
        const auto level = parse_number(a[0], 1, LEVEL_PERMISSIONS);
        if (!level) throw BadUsage{"a level is 1 to 8, or all, not '" + a[0] + "'"};
        levels.push_back(static_cast<int>(*level));
    }
    const char* verb = unlocked ? "unlocked" : "locked";
    if (a[1] == "--pupil" && a.size() == 3) {
        const auto user = c.store.find_user(a[2]);
        if (!user || user->role != Role::Pupil) throw Refused{"no pupil named '" + a[2] + "'"};
        for (const int level : levels) c.store.set_level(user->id, level, unlocked);
        c.out << verb << " for " << user->username << "\n";
        return 0;
    }
    if (a[1] == "--class" && a.size() == 4) {
        const Id klass = class_named(c.store, school_named(c.store, a[2]), a[3]);
        int pupils = 0;
        for (const int level : levels) pupils = c.store.set_level_for_class(klass, level, unlocked);
        c.out << verb << " for the " << pupils << (pupils == 1 ? " pupil" : " pupils") << " of "
              << a[3] << "\n";
        return 0;
    }
    return 2;
}

int export_scores(Context& c, const std::vector<std::string>& a) {
    if (a.empty() || a.size() > 2) return 2;
    // The school is resolved before the file is opened, because opening truncates it; a mistyped
    // school name leaves an existing file untouched.
    const Id school = school_named(c.store, a[0]);
    std::ofstream file;
    if (a.size() == 2) {
        file.open(a[1], std::ios::binary | std::ios::trunc);
        if (!file) throw Refused{"cannot write " + a[1]};
    }
    std::ostream& out = a.size() == 2 ? static_cast<std::ostream&>(file) : c.out;
    write_scores_csv(out, c.store.export_scores(school));
    // Buffered output may fail only when it reaches the disk, so the flush is what reveals a full
    // one.
    if (a.size() == 2 && !file.flush()) throw Refused{"cannot write " + a[1]};
    return 0;
}

User pupil_named(Store& store, const std::string& name) {
    const auto user = store.find_user(name);
    if (!user || user->role != Role::Pupil) throw Refused{"no pupil named '" + name + "'"};
    return *user;
}

int export_pupil(Context& c, const std::vector<std::string>& a) {
    if (a.empty() || a.size() > 2) return 2;
    const std::string format = a.size() == 2 ? a[1] : "json";
    if (format != "json" && format != "csv") throw BadUsage{"the format is json or csv"};
    const User pupil = pupil_named(c.store, a[0]);
    c.out << (format == "json" ? pupil_data_json(c.store, pupil) + "\n"
                               : pupil_data_csv(c.store, pupil));
    c.store.audit(pupil.school_id, system_clock_now(), ADMIN_ACTOR, "export-pupil", pupil.username);
    return 0;
}

int remove_pupil(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 1) return 2;
    const User pupil = pupil_named(c.store, a[0]);
    c.store.delete_user(pupil.id);
    c.store.audit(pupil.school_id, system_clock_now(), ADMIN_ACTOR, "remove-pupil",
                  "#" + std::to_string(pupil.id));
    c.out << "removed " << pupil.username << " and everything kept about them\n";
    return 0;
}

int move_pupil(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 2) return 2;
    const User pupil = pupil_named(c.store, a[0]);
    const Id klass = class_named(c.store, pupil.school_id, a[1]);
    c.store.move_user(pupil.id, klass);
    c.store.audit(pupil.school_id, system_clock_now(), ADMIN_ACTOR, "move-pupil:" + a[1],
                  pupil.username);
    c.out << "moved " << pupil.username << " to " << a[1] << "\n";
    return 0;
}

int rename_class(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 3) return 2;
    check_name(a[2], "a class's name");
    const Id school = school_named(c.store, a[0]);
    const Id klass = class_named(c.store, school, a[1]);
    try {
        c.store.rename_class(klass, a[2]);
    } catch (const ConflictError&) {
        throw Refused{"the school has a class named '" + a[2] + "'"};
    }
    c.store.audit(school, system_clock_now(), ADMIN_ACTOR, "rename-class:" + a[2], a[1]);
    c.out << "class '" << a[1] << "' is now '" << a[2] << "'\n";
    return 0;
}

int delete_class(Context& c, const std::vector<std::string>& a) {
    const bool remove = a.size() == 3 && a[2] == "--remove-pupils";
    const bool move = a.size() == 4 && a[2] == "--move-to";
    if (!remove && !move) return 2;
    const Id school = school_named(c.store, a[0]);
    const Id klass = class_named(c.store, school, a[1]);
    std::optional<Id> to;
    if (move) {
        to = class_named(c.store, school, a[3]);
        if (*to == klass) throw BadUsage{"the pupils cannot move to the class being deleted"};
    }
    c.store.delete_class(klass, to);
    c.store.audit(school, system_clock_now(), ADMIN_ACTOR,
                  remove ? "delete-class-and-pupils" : "delete-class", a[1]);
    c.out << "class '" << a[1] << "' deleted"
          << (remove ? " with its pupils" : ", its pupils moved to '" + a[3] + "'") << "\n";
    return 0;
}

int add_teacher(Context& c, std::vector<std::string> a) {
    const auto admin = std::find(a.begin(), a.end(), "--admin");
    const bool is_admin = admin != a.end();
    if (is_admin) a.erase(admin);
    if (a.size() < 2 || a.size() > 3) return 2;
    check_username(a[1]);
    const std::string name = a.size() == 3 ? a[2] : a[1];
    check_name(name, "a teacher's name");
    const Id school = school_named(c.store, a[0]);
    const std::string password = new_password();
    try {
        c.store.create_user(NewUser{school, std::nullopt, Role::Teacher, a[1], name,
                                    c.passwords.hash(password), is_admin},
                            system_clock_now());
    } catch (const ConflictError&) {
        throw Refused{"the user name '" + a[1] + "' is taken"};
    }
    c.store.audit(school, system_clock_now(), ADMIN_ACTOR, "add-teacher", a[1]);
    c.out << "username,password\n" << a[1] << "," << password << "\n";
    return 0;
}

int remove_teacher(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 1) return 2;
    const auto user = c.store.find_user(a[0]);
    if (!user || user->role != Role::Teacher) throw Refused{"no teacher named '" + a[0] + "'"};
    c.store.delete_user(user->id);
    c.store.audit(user->school_id, system_clock_now(), ADMIN_ACTOR, "remove-teacher",
                  user->username);
    c.out << "removed the teacher " << user->username << "\n";
    return 0;
}

int set_retention(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 2) return 2;
    const auto days = parse_number(a[1], MIN_RETENTION_DAYS, MAX_RETENTION_DAYS);
    if (!days) throw BadUsage{"DAYS is a whole number from 7 to 3650, not '" + a[1] + "'"};
    const Id school = school_named(c.store, a[0]);
    c.store.set_retention(school, static_cast<int>(*days));
    c.store.audit(school, system_clock_now(), ADMIN_ACTOR, "set-retention", std::to_string(*days));
    c.out << "scores of " << a[0] << " are kept " << *days << " days; "
          << c.store.purge_expired(system_clock_now()) << " older scores deleted\n";
    return 0;
}

int set_time_zone(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 2) return 2;
    if (!TimeZone::load(a[1])) {
        throw BadUsage{"'" + a[1] +
                       "' is not a time zone of /usr/share/zoneinfo (say Europe/Zagreb)"};
    }
    const Id school = school_named(c.store, a[0]);
    c.store.set_time_zone(school, a[1]);
    c.store.audit(school, system_clock_now(), ADMIN_ACTOR, "set-time-zone", a[1]);
    c.out << "times of " << a[0] << " are shown in " << a[1] << "\n";
    return 0;
}

int reset_two_factor(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 1) return 2;
    const auto user = c.store.find_user(a[0]);
    if (!user || user->role != Role::Teacher) throw Refused{"no teacher named '" + a[0] + "'"};
    c.store.clear_totp(user->id);
    c.store.end_sessions_of(user->id);
    c.store.audit(user->school_id, system_clock_now(), ADMIN_ACTOR, "reset-two-factor",
                  user->username);
    c.out << user->username << " sets up an authenticator again at the next login\n";
    return 0;
}

int purge(Context& c, const std::vector<std::string>& a) {
    if (!a.empty()) return 2;
    c.out << c.store.purge_expired(system_clock_now()) << " scores deleted\n";
    return 0;
}

int end_year(Context& c, const std::vector<std::string>& a) {
    if (a.size() < 2 || a.size() > 3 || (a[1] != "archive" && a[1] != "delete") ||
        (a.size() == 3 && a[2] != "--yes")) {
        return 2;
    }
    const Id school = school_named(c.store, a[0]);
    const bool act = a.size() == 3;
    if (a[1] == "archive") {
        const YearSummary y = c.store.year_summary(school);
        c.out << "this year's classes: " << y.classes << ", pupils: " << y.pupils
              << ", scores: " << y.scores << "\n";
        if (!act) {
            c.out << "run again with --yes to put them away (their pupils can no longer log in)\n";
            return 0;
        }
        c.store.archive_classes(school, system_clock_now());
        c.store.audit(school, system_clock_now(), ADMIN_ACTOR, "year-archive",
                      std::to_string(y.classes));
        c.out << "put away\n";
        return 0;
    }
    int classes = 0, pupils = 0;
    for (const ClassInfo& k : c.store.classes_of(school)) {
        if (!k.archived_at) continue;
        ++classes;
        pupils += k.pupils;
    }
    c.out << "put-away classes: " << classes << ", pupils: " << pupils << "\n";
    if (!act) {
        c.out << "run again with --yes to delete them with all their pupils' data\n";
        return 0;
    }
    c.store.delete_archived_classes(school);
    c.store.audit(school, system_clock_now(), ADMIN_ACTOR, "year-delete", std::to_string(pupils));
    c.out << "deleted\n";
    return 0;
}

int audit_log(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 1) return 2;
    const Id school = school_named(c.store, a[0]);
    c.out << "at,actor,action,subject\n";
    for (const AuditEntry& e : c.store.audit_log(school, 100000)) {
        c.out << utc_text(e.at, "%Y-%m-%dT%H:%M:%SZ") << ',' << csv_field(e.actor) << ','
              << csv_field(e.action) << ',' << csv_field(e.subject) << "\n";
    }
    return 0;
}

int show_migrate(Context& c, const std::vector<std::string>& a) {
    if (!a.empty()) return 2;
    c.out << "schema version " << migrate(c.store.database()) << "\n";
    return 0;
}

}  // namespace

int run_admin(const std::vector<std::string>& args, Store& store, const Passwords& passwords,
              std::ostream& out, std::ostream& err) {
    using Command = std::function<int(Context&, const std::vector<std::string>&)>;
    static const std::map<std::string, Command> COMMANDS = {
        {"create-school", create_school},
        {"add-class", add_class},
        {"add-pupil", add_pupil},
        {"import-pupils", import_pupils},
        {"reset-password", reset},
        {"lock", [](Context& c, const auto& a) { return set_levels(c, a, false); }},
        {"unlock", [](Context& c, const auto& a) { return set_levels(c, a, true); }},
        {"export-scores", export_scores},
        {"export-pupil", export_pupil},
        {"remove-pupil", remove_pupil},
        {"move-pupil", move_pupil},
        {"rename-class", rename_class},
        {"delete-class", delete_class},
        {"add-teacher", add_teacher},
        {"remove-teacher", remove_teacher},
        {"set-retention", set_retention},
        {"set-time-zone", set_time_zone},
        {"reset-two-factor", reset_two_factor},
        {"purge", purge},
        {"end-year", end_year},
        {"audit-log", audit_log},
        {"migrate", show_migrate},
    };
    if (args.empty() || !COMMANDS.contains(args[0])) {
        err << ADMIN_USAGE;
        return 2;
    }
    Context context{store, passwords, out};
    try {
        const int code =
            COMMANDS.at(args[0])(context, std::vector<std::string>(args.begin() + 1, args.end()));
        if (code == 2) err << ADMIN_USAGE;
        return code;
    } catch (const Refused& refused) {
        err << "portal-admin: " << refused.message << "\n";
        return 1;
    } catch (const BadUsage& bad) {
        err << "portal-admin: " << bad.message << "\n";
        return 2;
    } catch (const AccountError& refused) {
        for (const AccountProblem& problem : refused.problems) {
            err << "portal-admin: " << problem.english() << "\n";
        }
        return 1;
    }
}

}  // namespace portal
