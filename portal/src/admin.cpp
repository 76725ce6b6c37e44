#include "admin.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "accounts.h"
#include "rules.h"
#include "service.h"

namespace portal {
namespace {

// A refusal with a message for the administrator.
struct Refused {
    std::string message;
};

struct Context {
    Store& store;
    const Passwords& passwords;
    std::ostream& out;
};

Id school_named(Store& store, const std::string& name) {
    const auto id = store.find_school(name);
    if (!id) throw Refused{"no school named '" + name + "'"};
    return *id;
}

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
        c.store.create_school_with_teacher(
            a[0],
            NewUser{0, std::nullopt, Role::Teacher, a[1], teacher_name, c.passwords.hash(password)},
            system_clock_now());
    } catch (const ConflictError&) {
        throw Refused{"the school or the user name is taken"};
    }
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
    add_pupils(c, a[0], a[1], {PupilLine{a[2], a.size() == 4 ? a[3] : a[2]}});
    return 0;
}

int import_pupils(Context& c, const std::vector<std::string>& a) {
    if (a.size() != 3) return 2;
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
    c.out << "username,password\n" << user->username << "," << password << "\n";
    return 0;
}

int set_levels(Context& c, const std::vector<std::string>& a, bool unlocked) {
    if (a.size() < 3) return 2;
    std::vector<int> levels;
    if (a[0] == "all") {
        for (int level = 1; level <= LEVEL_PERMISSIONS; ++level) levels.push_back(level);
    } else {
        const auto level = parse_count(a[0]);
        if (!level || *level < 1 || *level > LEVEL_PERMISSIONS) {
            throw Refused{"a level is 1 to 8, or all"};
        }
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
    const Id school = school_named(c.store, a[0]);
    std::ofstream file;
    if (a.size() == 2) {
        file.open(a[1], std::ios::binary | std::ios::trunc);
        if (!file) throw Refused{"cannot write " + a[1]};
    }
    std::ostream& out = a.size() == 2 ? static_cast<std::ostream&>(file) : c.out;
    write_scores_csv(out, c.store.export_scores(school));
    if (a.size() == 2 && !file.flush()) throw Refused{"cannot write " + a[1]};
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
    } catch (const AccountError& refused) {
        err << "portal-admin: " << refused.what() << "\n";
        return 1;
    }
}

}  // namespace portal
