#include "accounts.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <set>
#include <sstream>

#include "csv.h"
#include "rules.h"

namespace portal {

namespace {

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// A header cell as compared: lower case, without spaces, '-', '_' and '.'.
std::string header_word(std::string_view cell) {
    std::string out;
    for (const char ch : lower_ascii(trimmed(cell))) {
        if (ch != ' ' && ch != '-' && ch != '_' && ch != '.') out += ch;
    }
    return out;
}

// Column titles a teacher may give, in English, German, Croatian, Basque and Spanish.
bool is_username_title(const std::string& word) {
    static const std::set<std::string> TITLES = {
        "username",        "user",          "login",    "benutzername",      "benutzer",
        "anmeldename",     "korisničkoime", "korisnik", "erabiltzaileizena", "erabiltzailea",
        "nombredeusuario", "usuario",       "usuaria"};
    return TITLES.contains(word);
}

bool is_name_title(const std::string& word) {
    static const std::set<std::string> TITLES = {
        "name",       "displayname", "fullname", "pupil",          "anzeigename", "vollername",
        "schüler",    "schülerin",   "ime",      "imeiprezime",    "učenik",      "izena",
        "izenabetea", "ikaslea",     "nombre",   "nombrecompleto", "alumno",      "alumna"};
    return TITLES.contains(word);
}

}  // namespace

AccountError::AccountError(std::vector<AccountProblem> p)
    : std::runtime_error([&] {
          std::string text;
          for (const AccountProblem& problem : p) {
              if (!text.empty()) text += "\n";
              text += problem.english();
          }
          return text;
      }()),
      problems(std::move(p)) {}

std::string AccountProblem::english() const {
    const std::string at = line > 0 ? "line " + std::to_string(line) + ": " : "";
    switch (kind) {
        case BadUsername:
            return at + "'" + subject +
                   "' cannot be a user name: 1-64 of the letters a-z and A-Z (without accents), "
                   "the digits 0-9, '.', '_' or '-', and not 'none'";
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
        case TooMany:
            return "at most " + std::to_string(MAX_PUPILS_PER_IMPORT) +
                   " pupils can be added at once; this file has " + subject;
    }
    return "refused";
}

std::vector<PupilLine> read_pupil_csv(std::string_view text) {
    text = without_bom(text);
    const auto rows = parse_csv_rows(text, guess_separator(text));
    if (!rows) throw AccountError({AccountProblem::OpenQuote, "", 0});
    std::size_t username_column = 0;
    constexpr std::size_t NO_COLUMN = std::string::npos;
    std::size_t name_column = 1;
    bool by_position = true;
    std::size_t first = 0;
    if (!rows->empty()) {
        const auto& titles = rows->front().fields;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (is_username_title(header_word(titles[i]))) {
                by_position = false;
                username_column = i;
                first = 1;
                break;
            }
        }
        if (!by_position) {
            name_column = NO_COLUMN;
            for (std::size_t i = 0; i < titles.size(); ++i) {
                if (i != username_column && is_name_title(header_word(titles[i]))) {
                    name_column = i;
                    break;
                }
            }
        }
    }
    if (rows->size() - first > MAX_PUPILS_PER_IMPORT) {
        throw AccountError({AccountProblem::TooMany, std::to_string(rows->size() - first), 0});
    }
    std::vector<PupilLine> pupils;
    std::vector<AccountProblem> problems;
    for (std::size_t i = first; i < rows->size(); ++i) {
        const CsvRow& row = (*rows)[i];
        if (row.fields.size() <= username_column || (by_position && row.fields.size() > 2)) {
            problems.push_back({AccountProblem::BadLine, "", row.line});
            continue;
        }
        const std::string username = trimmed(row.fields[username_column]);
        std::string name =
            name_column < row.fields.size() ? trimmed(row.fields[name_column]) : std::string();
        if (name.empty()) name = username;
        pupils.push_back(PupilLine{username, name, row.line});
    }
    if (!problems.empty()) throw AccountError(problems);
    if (pupils.empty()) throw AccountError({AccountProblem::NoPupils, "", 0});
    return pupils;
}

std::vector<Login> create_pupils(Store& store, const Passwords& passwords, Id school, Id klass,
                                 const std::vector<PupilLine>& pupils, const PasswordMaker& make) {
    if (pupils.empty()) throw AccountError({AccountProblem::NoPupils, "", 0});
    if (pupils.size() > MAX_PUPILS_PER_IMPORT) {
        throw AccountError({AccountProblem::TooMany, std::to_string(pupils.size()), 0});
    }
    std::vector<AccountProblem> problems;
    std::set<std::string> seen;
    for (const PupilLine& p : pupils) {
        if (!valid_username(p.username)) {
            problems.push_back({AccountProblem::BadUsername, p.username, p.line});
        }
        if (!valid_display_name(p.name))
            problems.push_back({AccountProblem::BadName, p.name, p.line});
        if (!valid_username(p.username)) continue;
        if (!seen.insert(lower_ascii(p.username)).second) {
            problems.push_back({AccountProblem::Twice, p.username, p.line});
        } else if (store.find_user(p.username)) {
            problems.push_back({AccountProblem::Taken, p.username, p.line});
        }
    }
    if (!problems.empty()) throw AccountError(problems);

    std::vector<Login> logins;
    std::vector<NewUser> users;
    for (const PupilLine& p : pupils) {
        Login login{p.username, make(), p.name};
        users.push_back(NewUser{school, klass, Role::Pupil, p.username, p.name,
                                passwords.hash(login.password)});
        logins.push_back(std::move(login));
    }
    try {
        store.create_users(users, system_clock_now());
    } catch (const ConflictError&) {
        // Taken between the check and now by someone else: the transaction created no one.
        for (const PupilLine& p : pupils) {
            if (store.find_user(p.username)) {
                problems.push_back({AccountProblem::Taken, p.username, p.line});
            }
        }
        if (problems.empty()) problems.push_back({AccountProblem::Taken, "", 0});
        throw AccountError(problems);
    }
    return logins;
}

std::string reset_password(Store& store, const Passwords& passwords, Id user_id,
                           const PasswordMaker& make) {
    const std::string password = make();
    store.set_password(user_id, passwords.hash(password));
    return password;
}

namespace {

nlohmann::json pupil_data(Store& store, const User& pupil) {
    const auto klass = pupil.class_id ? store.class_info(*pupil.class_id) : std::nullopt;
    const auto school = store.school(pupil.school_id);
    nlohmann::json levels = nlohmann::json::object();
    const auto open = store.levels(pupil.id);
    for (int level = 1; level <= LEVEL_PERMISSIONS; ++level) {
        levels["level" + std::to_string(level)] = open[level - 1];
    }
    nlohmann::json scores = nlohmann::json::array();
    for (const TimedScore& t : store.timed_scores_of(pupil.id)) {
        scores.push_back({{"level", t.score.level},
                          {"total_run", t.score.total_run},
                          {"total_collectibles", t.score.total_collectibles},
                          {"total_score", t.score.total_score},
                          {"posted_at", utc_text(t.created_at, "%Y-%m-%dT%H:%M:%SZ")}});
    }
    const Accommodations eased = store.accommodations(pupil.id);
    const nlohmann::json accommodations = {{"game_speed", eased.game_speed},
                                           {"extra_heart", eased.extra_heart},
                                           {"read_aloud", eased.read_aloud}};
    return {{"username", pupil.username},
            {"name", pupil.display_name},
            {"avatar", pupil.avatar},
            {"class", klass ? klass->name : ""},
            {"school", school ? school->name : ""},
            {"levels", levels},
            {"accommodations", accommodations},
            {"scores", scores},
            {"sessions", store.count_sessions_of(pupil.id)}};
}

}  // namespace

std::string pupil_data_json(Store& store, const User& pupil) {
    return pupil_data(store, pupil).dump(2);
}

std::string pupil_data_csv(Store& store, const User& pupil) {
    const nlohmann::json data = pupil_data(store, pupil);
    std::ostringstream out;
    out << "what,level,total_run,total_collectibles,total_score,value\r\n";
    for (const char* key : {"username", "name", "avatar", "class", "school"}) {
        out << key << ",,,,," << csv_field(data[key].get<std::string>()) << "\r\n";
    }
    for (const auto& [level, open] : data["levels"].items()) {
        out << level << ",,,,," << (open.get<bool>() ? "open" : "locked") << "\r\n";
    }
    for (const auto& [key, value] : data["accommodations"].items()) {
        out << key << ",,,,," << value.dump() << "\r\n";
    }
    for (const auto& score : data["scores"]) {
        out << "score," << score["level"] << ',' << score["total_run"] << ','
            << score["total_collectibles"] << ',' << score["total_score"] << ','
            << score["posted_at"].get<std::string>() << "\r\n";
    }
    out << "sessions,,,,," << data["sessions"] << "\r\n";
    return out.str();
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
