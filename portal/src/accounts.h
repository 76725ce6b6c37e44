// Creating pupils and resetting passwords, shared by portal-admin and the teachers' pages: every
// pupil of a batch is checked before the first is created, so a refused batch creates no one.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "credentials.h"
#include "store.h"

namespace portal {

struct AccountProblem {
    enum Kind { BadUsername, BadName, Taken, Twice, OpenQuote, BadLine, NoPupils };
    Kind kind;
    std::string subject;  // the user name or name concerned, when there is one
    int line = 0;         // the CSV line, when there is one

    std::string english() const;
};

class AccountError : public std::runtime_error {
public:
    explicit AccountError(AccountProblem p) : std::runtime_error(p.english()), problem(p) {}
    AccountProblem problem;
};

struct PupilLine {
    std::string username;
    std::string name;  // the user name when the file gives none
};

struct Login {
    std::string username;
    std::string password;
};

// Lines "username[,name]"; a first line "username,..." is a header.
std::vector<PupilLine> read_pupil_csv(std::string_view text);

// Creates the pupils in the class with generated passwords, which are returned (to be shown
// once) and stored only as hashes.
std::vector<Login> create_pupils(Store& store, const Passwords& passwords, Id school, Id klass,
                                 const std::vector<PupilLine>& pupils);

// A new generated password for the user; every session of the user ends.
std::string reset_password(Store& store, const Passwords& passwords, Id user_id);

// Scores as CSV with a header line, for spreadsheets.
void write_scores_csv(std::ostream& out, const std::vector<ExportedScore>& scores);

}  // namespace portal
