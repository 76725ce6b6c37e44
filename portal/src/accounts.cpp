#include "accounts.h"

#include <cctype>
#include <set>

#include "csv.h"
#include "rules.h"

namespace portal {

std::string AccountProblem::english() const {
    const std::string at = line > 0 ? "line " + std::to_string(line) + ": " : "";
    switch (kind) {
        case BadUsername:
            return at + "'" + subject +
                   "' cannot be a user name: 1-64 letters, digits, '.', '_' or '-', and not "
                   "'none'";
        case BadName:
            return at + "a name must be 1-100 characters, with no control characters";
        case Taken:
            return at + "the user name '" + subject + "' is taken";
        case Twice:
            return at + "'" + subject + "' appears twice";
        case OpenQuote:
            return "a quoted field is not closed";
        case BadLine:
            return at + "expected username[,name]";
        case NoPupils:
            return "no pupils";
    }
    return "refused";
}

std::vector<PupilLine> read_pupil_csv(std::string_view text) {
    const auto rows = parse_csv(text);
    if (!rows) throw AccountError({AccountProblem::OpenQuote, "", 0});
    std::vector<PupilLine> pupils;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        if (i == 0 && !row.empty() && row[0] == "username") continue;
        if (row.empty() || row.size() > 2) {
            throw AccountError({AccountProblem::BadLine, "", static_cast<int>(i + 1)});
        }
        pupils.push_back(PupilLine{row[0], row.size() == 2 && !row[1].empty() ? row[1] : row[0]});
    }
    if (pupils.empty()) throw AccountError({AccountProblem::NoPupils, "", 0});
    return pupils;
}

std::vector<Login> create_pupils(Store& store, const Passwords& passwords, Id school, Id klass,
                                 const std::vector<PupilLine>& pupils) {
    if (pupils.empty()) throw AccountError({AccountProblem::NoPupils, "", 0});
    std::set<std::string> seen;
    for (const PupilLine& p : pupils) {
        if (!valid_username(p.username))
            throw AccountError({AccountProblem::BadUsername, p.username});
        if (!valid_display_name(p.name)) throw AccountError({AccountProblem::BadName, p.name});
        std::string lower = p.username;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (!seen.insert(lower).second) throw AccountError({AccountProblem::Twice, p.username});
        if (store.find_user(p.username)) throw AccountError({AccountProblem::Taken, p.username});
    }
    std::vector<Login> logins;
    for (const PupilLine& p : pupils) {
        Login login{p.username, new_password()};
        try {
            store.create_user(NewUser{school, klass, Role::Pupil, p.username, p.name,
                                      passwords.hash(login.password)},
                              system_clock_now());
        } catch (const ConflictError&) {
            // Taken between the check and now by someone else.
            throw AccountError({AccountProblem::Taken, p.username});
        }
        logins.push_back(std::move(login));
    }
    return logins;
}

std::string reset_password(Store& store, const Passwords& passwords, Id user_id) {
    const std::string password = new_password();
    store.set_password(user_id, passwords.hash(password));
    return password;
}

void write_scores_csv(std::ostream& out, const std::vector<ExportedScore>& scores) {
    out << "class,username,name,level,total_run,total_collectibles,total_score,posted_at,"
           "accommodated\r\n";
    for (const ExportedScore& e : scores) {
        out << csv_field(e.class_name) << ',' << csv_field(e.username) << ','
            << csv_field(e.display_name) << ',' << e.score.level << ',' << e.score.total_run << ','
            << e.score.total_collectibles << ',' << e.score.total_score << ','
            << utc_text(e.created_at, "%Y-%m-%dT%H:%M:%SZ") << ',' << (e.score.accommodated ? 1 : 0)
            << "\r\n";
    }
}

}  // namespace portal
