// Creating pupils and resetting passwords, shared by portal-admin and the teachers' pages. A batch
// is checked whole first (every problem reported, by line), then its passwords are hashed (under
// the same limit as logins), then its pupils are created in one transaction: a refused or
// interrupted batch creates no one.
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "credentials.h"
#include "store.h"

namespace portal {

struct AccountProblem {
    enum Kind { BadUsername, BadName, Taken, Twice, OpenQuote, BadLine, NoPupils, TooMany };
    Kind kind;
    std::string subject;  // the user name or name concerned, when there is one
    int line = 0;         // the CSV line, when there is one

    std::string english() const;
};

// Every problem of a refused batch, in line order; what() is their English text, one a line.
class AccountError : public std::runtime_error {
public:
    explicit AccountError(std::vector<AccountProblem> p);
    explicit AccountError(AccountProblem p) : AccountError(std::vector<AccountProblem>{p}) {}
    std::vector<AccountProblem> problems;
};

// The most pupils one file may add: a year group, and a few minutes of password hashing.
inline constexpr std::size_t MAX_PUPILS_PER_IMPORT = 200;

struct PupilLine {
    std::string username;
    std::string name;  // the user name when the file gives none
    int line = 0;      // the file's line, when it came from one
};

struct Login {
    std::string username;
    std::string password;
    std::string name;
};

// Makes a pupil's new password: new_password() unless the teacher chose easy words.
using PasswordMaker = std::function<std::string()>;

// A class list as a spreadsheet saves it: UTF-8 with or without a byte order mark; fields
// separated by ',', ';' or tabs; a first line naming the columns (in any of the portal's five
// languages, in any order, other columns ignored), or no such line and the user name then the
// name by position. Names may hold any letters; user names are checked when the pupils are
// created. Throws AccountError for a file that cannot be read as rows, or one over the limit.
std::vector<PupilLine> read_pupil_csv(std::string_view text);

// Creates the pupils in the class with generated passwords, which are returned (to be shown
// once) and stored only as hashes.
std::vector<Login> create_pupils(Store& store, const Passwords& passwords, Id school, Id klass,
                                 const std::vector<PupilLine>& pupils,
                                 const PasswordMaker& make = new_password);

// A new generated password for the user; every session of the user ends.
std::string reset_password(Store& store, const Passwords& passwords, Id user_id,
                           const PasswordMaker& make = new_password);

// Everything kept about a pupil (name, class, school, levels, every score, open sessions), for
// the pupil or their parents: as JSON, and as CSV rows "what,level,...,value".
std::string pupil_data_json(Store& store, const User& pupil);
std::string pupil_data_csv(Store& store, const User& pupil);

// Scores as CSV with a header line, for spreadsheets.
void write_scores_csv(std::ostream& out, const std::vector<ExportedScore>& scores);

}  // namespace portal
