// portal-admin's commands, on both back ends, and the executable itself.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "accounts.h"
#include "admin.h"
#include "https_client.h"
#include "portal_test_support.h"
#include "service.h"

namespace portal {
namespace {

using test::Backend;

// Runs the portal's admin commands through run_admin against a real store, once per back end, and
// then through the built program. The admin() helper keeps a command's exit code, output and error
// text, and the tests compare these with what the store holds afterwards. Generated passwords
// exist in clear just in the printed listing, so a test has to read them from out_ before its next
// command replaces the text. Exit code 1 stands for a command that was understood and refused, 2
// for one that was not well formed.
class AdminTest : public testing::TestWithParam<Backend> {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test meets a null
    // store_ when a back end is not available.
    void SetUp() override {
        std::string skip;
        const auto address = test::database_address(GetParam(), dir_, skip);
        if (!address) GTEST_SKIP() << skip;
        store_ = open_store(*address);
    }

    // Runs one command; returns its exit code, with its output in out_ and err_.
    int admin(const std::vector<std::string>& args) {
        // Fresh streams for one call: out_ and err_ hold the text of the latest command alone.
        std::ostringstream out, err;
        const int code = run_admin(args, *store_, passwords_, out, err);
        out_ = out.str();
        err_ = err.str();
        return code;
    }

    // The password printed for `username` in a "username,password" listing.
    std::string printed_password(const std::string& username) {
        // The comma is part of the prefix, so looking for "ana" does not stop at a line for
        // "anabel". When nothing matches, the test is marked as failed and carries on with an
        // empty password.
        std::istringstream lines(out_);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(username + ",")) return line.substr(username.size() + 1);
        }
        ADD_FAILURE() << "no password for " << username << " in:\n" << out_;
        return "";
    }

    // Checks the password against the stored hash directly, so neither the role nor the login
    // throttle plays a part.
    bool can_log_in(const std::string& username, const std::string& password) {
        const auto user = store_->find_user(username);
        return user && passwords_.verify(password, user->password_hash);
    }

    // The common start: school Hillside, teacher mrs.k and class 5B. It returns void because
    // ASSERT_EQ needs that, and it leaves out_ with the output of add-class.
    void school_with_class() {
        ASSERT_EQ(admin({"create-school", "Hillside", "mrs.k", "Mrs K"}), 0) << err_;
        ASSERT_EQ(admin({"add-class", "Hillside", "5B"}), 0) << err_;
    }

    // Members are destroyed in reverse order, so the store is closed before its directory goes.
    test::TempDir dir_;
    std::unique_ptr<Store> store_;
    const Passwords passwords_{HashCost::ForTestsOnly};
    std::string out_, err_;
};

TEST_P(AdminTest, CreatesASchoolWithItsFirstTeacher) {
    ASSERT_EQ(admin({"create-school", "Hillside", "mrs.k", "Mrs K"}), 0) << err_;
    const std::string password = printed_password("mrs.k");
    EXPECT_EQ(password.size(), 12u);
    EXPECT_TRUE(can_log_in("mrs.k", password));
    EXPECT_EQ(store_->find_user("mrs.k")->role, Role::Teacher);
    EXPECT_EQ(err_, "");

    // A taken school name refuses the whole command, so the new teacher mr.b must not exist
    // afterwards.
    EXPECT_EQ(admin({"create-school", "Hillside", "mr.b"}), 1);
    EXPECT_NE(err_.find("exists"), std::string::npos);
    EXPECT_FALSE(store_->find_user("mr.b"));
    // The reverse case: the school name is free, but MRS.K is mrs.k in another case, so the school
    // must be undone as well.
    EXPECT_EQ(admin({"create-school", "Riverside", "MRS.K"}), 1);
    EXPECT_FALSE(store_->find_school("Riverside"));
}

TEST_P(AdminTest, AddsPupilsOneByOneAndFromCsv) {
    school_with_class();
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana", "Ana Kovač"}), 0) << err_;
    EXPECT_TRUE(can_log_in("ana", printed_password("ana")));
    EXPECT_EQ(store_->find_user("ana")->display_name, "Ana Kovač");

    const std::string csv = dir_.file("pupils.csv");
    // Covers a heading row, CRLF line ends, a quoted comma and a row with no name, where the user
    // name serves as display name. The temporary stream closes at the end of the statement, so the
    // file is complete before the import reads it.
    std::ofstream(csv) << "username,name\r\nben,\"Ben, the Second\"\r\ncat\r\n";
    ASSERT_EQ(admin({"import-pupils", "Hillside", "5B", csv}), 0) << err_;
    EXPECT_TRUE(can_log_in("ben", printed_password("ben")));
    EXPECT_TRUE(can_log_in("cat", printed_password("cat")));
    EXPECT_EQ(store_->find_user("ben")->display_name, "Ben, the Second");
    EXPECT_EQ(store_->find_user("cat")->display_name, "cat");
    const Id klass = *store_->find_class(*store_->find_school("Hillside"), "5B");
    // One pupil added singly and two imported make 3; the heading row did not become a pupil.
    EXPECT_EQ(store_->pupils_of_class(klass).size(), 3u);
}

TEST_P(AdminTest, RefusesABadCsvBeforeCreatingAnyone) {
    school_with_class();
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana"}), 0);
    struct Case {
        const char* text;
        const char* message;
    };
    // The non-empty texts start with dan, who is acceptable by himself in the first four. The
    // import must therefore check the whole file before it creates a user. The name "none" is
    // refused because the score answers use it to say that there is no score.
    const Case cases[] = {
        {"dan\nana\n", "taken"},
        {"dan\nDAN\n", "twice"},
        {"dan\n<script>\n", "cannot be a user name"},
        {"dan\nnone\n", "cannot be a user name"},
        {"dan,\"open\n", "not closed"},
        {"dan,Dan,extra\n", "expected username[,name]"},
        {"", "no pupils"},
    };
    const std::string csv = dir_.file("bad.csv");
    for (const Case& c : cases) {
        std::ofstream(csv, std::ios::trunc) << c.text;
        EXPECT_EQ(admin({"import-pupils", "Hillside", "5B", csv}), 1) << c.text;
        EXPECT_NE(err_.find(c.message), std::string::npos) << c.text << ": " << err_;
        EXPECT_FALSE(store_->find_user("dan")) << c.text;
    }
    EXPECT_EQ(admin({"import-pupils", "Hillside", "6A", csv}), 1);
    EXPECT_EQ(admin({"import-pupils", "Nowhere", "5B", csv}), 1);
}

TEST_P(AdminTest, ImportsClassListsAsSpreadsheetsSaveThem) {
    school_with_class();
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> pupils;  // user name, name
    };
    const Case cases[] = {
        {"semicolons, a byte order mark and a German header",
         "\xEF\xBB\xBF"
         "Benutzername;Name\r\nziva;Živa Šimić\r\nzoe;\"Zoë; die Zweite\"\r\n",
         {{"ziva", "Živa Šimić"}, {"zoe", "Zoë; die Zweite"}}},
        {"tabs and a Spanish header, name first",
         "Nombre\tNombre de usuario\nIñigo Peña\tinigo\n",
         {{"inigo", "Iñigo Peña"}}},
        {"Croatian header with other columns",
         "Ime,Razred,Korisničko ime\nĐuro,5a,djuro\n",
         {{"djuro", "Đuro"}}},
        {"Basque header",
         "Erabiltzaile-izena;Izena\nmiren;Miren Agirre\n",
         {{"miren", "Miren Agirre"}}},
        {"no header, by position", "lea;Léa\nluc\n", {{"lea", "Léa"}, {"luc", "luc"}}},
    };
    const std::string csv = dir_.file("list.csv");
    for (const Case& c : cases) {
        std::ofstream(csv, std::ios::trunc | std::ios::binary) << c.text;
        ASSERT_EQ(admin({"import-pupils", "Hillside", "5B", csv}), 0) << c.name << ": " << err_;
        for (const auto& [username, name] : c.pupils) {
            const auto user = store_->find_user(username);
            ASSERT_TRUE(user) << c.name << ": " << username;
            EXPECT_EQ(user->display_name, name) << c.name;
            EXPECT_TRUE(can_log_in(username, printed_password(username))) << c.name;
        }
    }
    // A name of 51 two-byte letters is 51 characters, well within the limit.
    std::string zh;
    for (int i = 0; i < 51; ++i) zh += "Ž";
    std::ofstream(csv, std::ios::trunc | std::ios::binary) << "zz;" << zh << "\n";
    ASSERT_EQ(admin({"import-pupils", "Hillside", "5B", csv}), 0) << err_;
    EXPECT_EQ(store_->find_user("zz")->display_name, zh);
}

TEST_P(AdminTest, AnImportReportsEveryProblemByLineAndCreatesNoOne) {
    school_with_class();
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana"}), 0);
    const std::string csv = dir_.file("bad.csv");
    std::ofstream(csv, std::ios::binary)
        << "username;name\ndan;Dan\nana;Ana\nŽana;Žana\neve;Eve\nDAN;Dan again\n";
    EXPECT_EQ(admin({"import-pupils", "Hillside", "5B", csv}), 1);
    for (const char* expected :
         {"line 3: the user name 'ana' is taken", "line 4: 'Žana' cannot be a user name",
          "without accents", "line 6: 'DAN' appears twice"}) {
        EXPECT_NE(err_.find(expected), std::string::npos) << expected << "\n" << err_;
    }
    EXPECT_FALSE(store_->find_user("dan"));
    EXPECT_FALSE(store_->find_user("eve"));

    // Over the limit, the file is refused before anything is checked or hashed.
    std::ofstream big(csv, std::ios::trunc | std::ios::binary);
    for (std::size_t i = 0; i <= MAX_PUPILS_PER_IMPORT; ++i) big << "p" << i << "\n";
    big.close();
    EXPECT_EQ(admin({"import-pupils", "Hillside", "5B", csv}), 1);
    EXPECT_NE(err_.find("at most 200 pupils"), std::string::npos) << err_;
    EXPECT_FALSE(store_->find_user("p0"));
}

TEST_P(AdminTest, ABatchOfPupilsIsCreatedInOneTransaction) {
    school_with_class();
    const Id school = *store_->find_school("Hillside");
    const Id klass = *store_->find_class(school, "5B");
    store_->create_user(NewUser{school, klass, Role::Pupil, "ana", "Ana", "h"}, 0);
    // The last of the batch is taken by the time the batch is written: no one is created.
    const std::vector<NewUser> batch = {{school, klass, Role::Pupil, "dan", "Dan", "h"},
                                        {school, klass, Role::Pupil, "eve", "Eve", "h"},
                                        {school, klass, Role::Pupil, "ANA", "Ana 2", "h"}};
    EXPECT_THROW(store_->create_users(batch, 0), ConflictError);
    EXPECT_FALSE(store_->find_user("dan"));
    EXPECT_FALSE(store_->find_user("eve"));
    EXPECT_EQ(store_->pupils_of_class(klass).size(), 1u);
}

TEST_P(AdminTest, ResetsAPasswordAndEndsItsSessions) {
    school_with_class();
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana"}), 0);
    const std::string old_password = printed_password("ana");
    const Id ana = store_->find_user("ana")->id;
    // The store takes a token's hash and not the token, so a plain word will do here.
    store_->create_session("hash", ana, 0, system_clock_now() + 1000);

    ASSERT_EQ(admin({"reset-password", "ana"}), 0) << err_;
    const std::string fresh = printed_password("ana");
    EXPECT_NE(fresh, old_password);
    EXPECT_TRUE(can_log_in("ana", fresh));
    EXPECT_FALSE(can_log_in("ana", old_password));
    EXPECT_EQ(store_->count_sessions_of(ana), 0);
    // The new password belongs in the output, not in the error text, which may end up in a log.
    EXPECT_EQ(err_.find(fresh), std::string::npos);
    EXPECT_EQ(admin({"reset-password", "nobody"}), 1);
}

TEST_P(AdminTest, LocksAndUnlocksLevelsForAPupilOrAClass) {
    school_with_class();
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana"}), 0);
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ben"}), 0);
    const Id ana = store_->find_user("ana")->id;
    const Id ben = store_->find_user("ben")->id;

    ASSERT_EQ(admin({"lock", "3", "--pupil", "ana"}), 0) << err_;
    EXPECT_FALSE(store_->levels(ana)[2]);
    EXPECT_TRUE(store_->levels(ben)[2]);

    ASSERT_EQ(admin({"lock", "all", "--class", "Hillside", "5B"}), 0) << err_;
    EXPECT_NE(out_.find("2 pupils"), std::string::npos) << out_;
    for (const bool open : store_->levels(ben)) EXPECT_FALSE(open);
    ASSERT_EQ(admin({"unlock", "1", "--class", "Hillside", "5B"}), 0);
    EXPECT_TRUE(store_->levels(ana)[0]);
    EXPECT_FALSE(store_->levels(ana)[1]);

    EXPECT_EQ(admin({"unlock", "9", "--pupil", "ana"}), 2);    // out of range: bad usage
    EXPECT_EQ(admin({"unlock", "1", "--pupil", "mrs.k"}), 1);  // a teacher has no levels
    EXPECT_EQ(admin({"unlock", "1", "--class", "Hillside"}), 2);
    EXPECT_EQ(admin({"unlock", "1"}), 2);
}

TEST_P(AdminTest, ExportsTheSchoolsScoresAsCsv) {
    school_with_class();
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana", "=cmd|' /C calc'!A0"}), 0);
    const Id ana = store_->find_user("ana")->id;
    store_->add_score(Score{ana, 2, 340, 12, 460}, 1'766'534'400);  // 2025-12-24 00:00:00 UTC

    ASSERT_EQ(admin({"export-scores", "Hillside"}), 0) << err_;
    EXPECT_EQ(out_,
              "class,username,name,level,total_run,total_collectibles,total_score,posted_at,"
              "accommodated\r\n"
              "5B,ana,'=cmd|' /C calc'!A0,2,340,12,460,2025-12-24T00:00:00Z,0\r\n");
    const std::string file = dir_.file("scores.csv");
    ASSERT_EQ(admin({"export-scores", "Hillside", file}), 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("460"), std::string::npos);
    EXPECT_EQ(admin({"export-scores", "Nowhere"}), 1);
}

TEST_P(AdminTest, AnExportHoldsItsOwnSchoolOnly) {
    school_with_class();
    ASSERT_EQ(admin({"create-school", "Riverside", "mr.r"}), 0);
    ASSERT_EQ(admin({"add-class", "Riverside", "9Z"}), 0);
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana"}), 0);
    ASSERT_EQ(admin({"add-pupil", "Riverside", "9Z", "carl"}), 0);
    store_->add_score(Score{store_->find_user("ana")->id, 1, 300, 0, 300}, 1);
    store_->add_score(Score{store_->find_user("carl")->id, 1, 100, 0, 100}, 1);
    for (const auto& [school, own, other] :
         {std::tuple{"Riverside", "9Z,carl,", "ana"}, std::tuple{"Hillside", "5B,ana,", "carl"}}) {
        ASSERT_EQ(admin({"export-scores", school}), 0) << err_;
        EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 2) << out_;
        EXPECT_NE(out_.find(own), std::string::npos) << out_;
        EXPECT_EQ(out_.find(other), std::string::npos) << out_;
    }
}

TEST_P(AdminTest, LooksAfterAPupilsDataAndTheSchoolsYear) {
    school_with_class();
    ASSERT_EQ(admin({"add-class", "Hillside", "6A"}), 0);
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana", "Ana Kovač"}), 0);
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ben"}), 0);
    const Id ana = store_->find_user("ana")->id;
    store_->add_score(Score{ana, 2, 340, 12, 460}, system_clock_now());

    ASSERT_EQ(admin({"export-pupil", "ana"}), 0) << err_;
    EXPECT_NE(out_.find("\"name\": \"Ana Kovač\""), std::string::npos) << out_;
    EXPECT_NE(out_.find("\"total_score\": 460"), std::string::npos) << out_;
    ASSERT_EQ(admin({"export-pupil", "ana", "csv"}), 0) << err_;
    EXPECT_NE(out_.find("score,2,340,12,460,"), std::string::npos) << out_;
    EXPECT_EQ(admin({"export-pupil", "ana", "xml"}), 2);
    EXPECT_EQ(admin({"export-pupil", "mrs.k"}), 1);

    ASSERT_EQ(admin({"move-pupil", "ana", "6A"}), 0) << err_;
    EXPECT_EQ(store_->user(ana)->class_id, store_->find_class(store_->user(ana)->school_id, "6A"));
    ASSERT_EQ(admin({"rename-class", "Hillside", "6A", "7A"}), 0) << err_;
    EXPECT_EQ(admin({"rename-class", "Hillside", "7A", "5B"}), 1);
    EXPECT_EQ(admin({"delete-class", "Hillside", "5B"}), 2);
    ASSERT_EQ(admin({"delete-class", "Hillside", "5B", "--move-to", "7A"}), 0) << err_;
    EXPECT_EQ(store_->find_user("ben")->class_id, store_->user(ana)->class_id);

    ASSERT_EQ(admin({"add-teacher", "Hillside", "mr.n", "Mr N", "--admin"}), 0) << err_;
    EXPECT_TRUE(can_log_in("mr.n", printed_password("mr.n")));
    EXPECT_TRUE(store_->find_user("mr.n")->is_admin);
    EXPECT_TRUE(store_->find_user("mrs.k")->is_admin);  // the school's first teacher
    ASSERT_EQ(admin({"remove-teacher", "mr.n"}), 0) << err_;
    EXPECT_FALSE(store_->find_user("mr.n"));

    EXPECT_EQ(admin({"set-retention", "Hillside", "3"}), 2);
    EXPECT_EQ(admin({"set-retention", "Hillside", "30days"}), 2);
    ASSERT_EQ(admin({"set-retention", "Hillside", "30"}), 0) << err_;
    EXPECT_EQ(store_->school(store_->user(ana)->school_id)->retention_days, 30);
    ASSERT_EQ(admin({"purge"}), 0);

    ASSERT_EQ(admin({"remove-pupil", "ben"}), 0) << err_;
    EXPECT_FALSE(store_->find_user("ben"));

    // The end of the year shows what it would touch and acts only with --yes.
    ASSERT_EQ(admin({"end-year", "Hillside", "archive"}), 0) << err_;
    EXPECT_NE(out_.find("classes: 1, pupils: 1, scores: 1"), std::string::npos) << out_;
    const Id klass = *store_->user(ana)->class_id;
    EXPECT_FALSE(store_->class_info(klass)->archived_at);
    ASSERT_EQ(admin({"end-year", "Hillside", "archive", "--yes"}), 0) << err_;
    EXPECT_TRUE(store_->class_info(klass)->archived_at);
    ASSERT_EQ(admin({"end-year", "Hillside", "delete"}), 0) << err_;
    EXPECT_TRUE(store_->user(ana));
    ASSERT_EQ(admin({"end-year", "Hillside", "delete", "--yes"}), 0) << err_;
    EXPECT_FALSE(store_->user(ana));
    EXPECT_EQ(admin({"end-year", "Hillside", "tidy"}), 2);

    ASSERT_EQ(admin({"audit-log", "Hillside"}), 0) << err_;
    for (const char* action : {"export-pupil", "move-pupil:6A", "remove-pupil", "add-teacher",
                               "remove-teacher", "set-retention", "year-archive", "year-delete"}) {
        EXPECT_NE(out_.find(std::string("portal-admin,") + action), std::string::npos)
            << action << "\n"
            << out_;
    }
    EXPECT_EQ(out_.find(",ana\n"), std::string::npos) << "removed pupils appear by number only";
}

TEST_P(AdminTest, UnknownCommandsShowTheUsage) {
    EXPECT_EQ(admin({}), 2);
    EXPECT_NE(err_.find("usage: portal-admin"), std::string::npos);
    EXPECT_EQ(admin({"drop-everything"}), 2);
    // open_store has already brought the schema up to date, so this also shows that migrating
    // again does no harm.
    EXPECT_EQ(admin({"migrate"}), 0);
    EXPECT_EQ(out_, "schema version " + std::to_string(newest_schema_version()) + "\n");
}

TEST_P(AdminTest, EveryCommandGivenTheWrongArgumentsShowsTheUsage) {
    school_with_class();
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"drop-everything"},
        {"create-school", "Riverside"},
        {"create-school", "Riverside", "mr.r", "Mr R", "extra"},
        {"add-class", "Hillside"},
        {"add-pupil", "Hillside", "5B"},
        {"import-pupils", "Hillside", "5B"},
        {"reset-password"},
        {"reset-password", "ana", "ben"},
        {"lock", "1"},
        {"unlock", "1", "--class", "Hillside"},
        {"lock", "1", "--somebody", "ana"},
        {"export-scores"},
        {"export-scores", "Hillside", "a.csv", "b.csv"},
        {"migrate", "now"},
    };
    for (const auto& args : wrong) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(admin(args), 2) << shown;
        EXPECT_EQ(out_, "") << shown;
        EXPECT_TRUE(err_.starts_with("usage: portal-admin")) << shown << ": " << err_;
        // The usage names every command, with what it takes.
        for (const char* line :
             {"create-school SCHOOL TEACHER", "add-class SCHOOL CLASS",
              "add-pupil SCHOOL CLASS USERNAME", "import-pupils SCHOOL CLASS FILE.csv",
              "reset-password USERNAME", "lock LEVEL|all", "unlock LEVEL|all",
              "export-scores SCHOOL [FILE.csv]", "migrate"}) {
            EXPECT_NE(err_.find(line), std::string::npos) << shown << ": " << line;
        }
    }
}

TEST_P(AdminTest, AnExportThatCannotBeWrittenIsReportedAsAFailure) {
    school_with_class();
    ASSERT_EQ(admin({"add-pupil", "Hillside", "5B", "ana"}), 0);
    store_->add_score(Score{store_->find_user("ana")->id, 1, 10, 0, 10}, 1);
    // A device that is always full takes the file but none of its bytes; a folder that does not
    // exist cannot take the file at all.
    for (const std::string& file : {std::string("/dev/full"), dir_.file("no-folder/scores.csv")}) {
        EXPECT_EQ(admin({"export-scores", "Hillside", file}), 1) << file;
        EXPECT_NE(err_.find("cannot write " + file), std::string::npos) << err_;
        EXPECT_EQ(out_, "") << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AdminTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return test::backend_name(info.param); });

// The executable: a password goes to standard output once and nowhere else.
TEST(AdminExecutableTest, PrintsGeneratedPasswordsOnlyOnStandardOutput) {
    test::TempDir dir;
    const std::string db = dir.file("portal.sqlite");
    // Runs the program through the shell, with its two output streams sent to separate files and
    // read back. The shell splits args at spaces, so a value with a space would need quotes.
    const auto run = [&](const std::string& args, std::string& out, std::string& err) {
        const std::string command = std::string(PORTAL_ADMIN_BIN) +
                                    " --weak-password-hashing-for-tests --db " + db + " " + args +
                                    " >" + dir.file("out") + " 2>" + dir.file("err");
        const int status = std::system(command.c_str());
        std::ifstream o(dir.file("out")), e(dir.file("err"));
        std::stringstream os, es;
        os << o.rdbuf();
        es << e.rdbuf();
        out = os.str();
        err = es.str();
        // std::system returns a wait status; WEXITSTATUS takes the program's exit code out of it.
        return WEXITSTATUS(status);
    };
    std::string out, err;
    ASSERT_EQ(run("create-school Hillside mrs.k", out, err), 0) << err;
    // The password follows the last comma of the listing; taking 12 characters leaves the line end
    // out.
    const std::string password = out.substr(out.rfind(',') + 1, 12);
    EXPECT_EQ(err, "");
    ASSERT_EQ(run("add-class Hillside 5B", out, err), 0) << err;
    ASSERT_EQ(run("add-pupil Hillside 5B ana", out, err), 0) << err;
    // The teacher's password was printed by create-school and must not turn up in a later
    // command's output.
    EXPECT_EQ(out.find(password), std::string::npos);
    EXPECT_EQ(run("add-pupil Hillside 5B ana", out, err), 1);
    EXPECT_NE(err.find("taken"), std::string::npos);
    EXPECT_EQ(run("frobnicate", out, err), 2);
    // The store holds only the hash.
    std::ifstream file(db, std::ios::binary);
    // Searches the raw bytes of the database file, so the password would be found in whichever
    // table it stood.
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str().find(password), std::string::npos);
}

// The executables hash new passwords at the production cost unless told otherwise: read back
// from the stored hashes of a school made by portal-admin and of a pupil added through a
// portal-server's pages.
TEST(AdminExecutableTest, AccountsAreHashedAtTheProductionCost) {
    test::TempDir dir;
    const std::string db = dir.file("portal.sqlite");
    const std::string out = dir.file("out");
    const auto admin = [&](const std::string& args) {
        const std::string command = std::string(PORTAL_ADMIN_BIN) + " --db " + db + " " + args +
                                    " >" + out + " 2>" + dir.file("err");
        return WEXITSTATUS(std::system(command.c_str()));
    };
    ASSERT_EQ(admin("create-school Hillside mrs.k"), 0);
    ASSERT_EQ(admin("add-class Hillside 5B"), 0);
    // A teacher who is no school admin logs in without an authenticator.
    ASSERT_EQ(admin("add-teacher Hillside mr.n"), 0);
    std::string line, password;
    for (std::ifstream printed(out); std::getline(printed, line);) {
        if (line.starts_with("mr.n,")) password = line.substr(5);
    }
    ASSERT_EQ(password.size(), 12u);

    const test::Certificate cert = test::make_certificate(dir);
    const std::string ready = dir.file("ready");
    test::ServerProcess server({PORTAL_SERVER_BIN, "--db", db, "--cert", cert.cert, "--key",
                                cert.key, "--port", "0", "--ready-file", ready},
                               ready);
    const int port = server.wait_ready();
    ASSERT_GT(port, 0);
    const auto client = test::https_client(port, cert.cert);
    const auto cookie_of = [](const httplib::Result& r) {
        const std::string set = r->get_header_value("Set-Cookie");
        return set.substr(0, set.find(';'));
    };
    const auto token_of = [](const std::string& html) {
        const std::string mark = "name=\"csrf\" value=\"";
        const auto at = html.find(mark) + mark.size();
        return html.substr(at, html.find('"', at) - at);
    };
    const auto form = client->Get("/teacher/login");
    ASSERT_TRUE(form);
    const auto login =
        client->Post("/teacher/login", {{"Cookie", cookie_of(form)}},
                     "csrf=" + token_of(form->body) + "&username=mr.n&password=" + password,
                     "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 303);
    const std::string teacher = cookie_of(login);
    const auto home = client->Get("/teacher/", {{"Cookie", teacher}});
    const auto added = client->Post("/teacher/class/1/pupils", {{"Cookie", teacher}},
                                    "username=dan&csrf=" + token_of(home->body),
                                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->status, 200);
    server.stop();

    const auto store = open_store(db);
    for (const char* name : {"mrs.k", "mr.n", "dan"}) {
        const auto user = store->find_user(name);
        ASSERT_TRUE(user) << name;
        // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$..."
        unsigned long memory_kib = 0, passes = 0;
        ASSERT_EQ(std::sscanf(user->password_hash.c_str(), "$argon2id$v=19$m=%lu,t=%lu,",
                              &memory_kib, &passes),
                  2)
            << user->password_hash;
        EXPECT_GE(memory_kib, 256u * 1024) << name;
        EXPECT_GE(passes, 3u) << name;
    }
}

}  // namespace
}  // namespace portal

namespace portal {
namespace {

// A class list being imported when the process dies leaves no one behind: the passwords are
// all made before the one transaction that creates the pupils, so the same file imports whole
// afterwards.
TEST(AdminExecutableTest, AnImportKilledPartWayCreatesNoOneAndCanBeRunAgain) {
    test::TempDir dir;
    const std::string db = dir.file("portal.sqlite");
    const std::string weak =
        std::string(PORTAL_ADMIN_BIN) + " --weak-password-hashing-for-tests --db " + db + " ";
    ASSERT_EQ(std::system((weak + "create-school Hillside mrs.k >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((weak + "add-class Hillside 5B >/dev/null").c_str()), 0);
    const std::string csv = dir.file("class.csv");
    {
        std::ofstream out(csv);
        for (int i = 0; i < 30; ++i) out << "pupil" << i << "\n";
    }
    // At the real cost, 30 passwords take many seconds; two seconds in, some are made.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execl(PORTAL_ADMIN_BIN, "portal-admin", "--db", db.c_str(), "import-pupils", "Hillside",
              "5B", csv.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed";
    {
        const auto store = open_store(db);
        const Id school = *store->find_school("Hillside");
        EXPECT_TRUE(store->pupils_of_class(*store->find_class(school, "5B")).empty());
    }
    ASSERT_EQ(std::system((weak + "import-pupils Hillside 5B " + csv + " >/dev/null").c_str()), 0);
    const auto store = open_store(db);
    EXPECT_EQ(
        store->pupils_of_class(*store->find_class(*store->find_school("Hillside"), "5B")).size(),
        30u);
}

// Both executables read their numbers whole: a bad or out-of-range value is refused with one
// line and exit code 2, before anything is opened or served.
TEST(CommandLineTest, NumbersAreReadWholeAndOutOfRangeIsRefusedWithOneLine) {
    test::TempDir dir;
    const test::Certificate cert = test::make_certificate(dir);
    const std::string server = std::string(PORTAL_SERVER_BIN) + " --db " +
                               dir.file("portal.sqlite") + " --cert " + cert.cert + " --key " +
                               cert.key + " --ready-file " + dir.file("ready");
    const std::string admin = std::string(PORTAL_ADMIN_BIN) +
                              " --weak-password-hashing-for-tests --db " +
                              dir.file("portal.sqlite");
    struct Case {
        std::string command;
        const char* says;
    };
    const Case cases[] = {
        {server + " --port abc", "--port takes a whole number from 0 to 65535, not 'abc'"},
        {server + " --port 8443x", "not '8443x'"},
        {server + " --port 70000", "not '70000'"},
        {server + " --port -1", "not '-1'"},
        {server + " --port ''", "not ''"},
        {server + " --workers many", "--workers takes a whole number from 1 to 4096"},
        {server + " --workers 0", "not '0'"},
        {server + " --connections 1.5", "--connections takes"},
        {server + " --session-days 99999999999999999999", "--session-days takes"},
        {server + " --public-address http://school.example", "--public-address takes"},
        {admin + " lock 3x --pupil ana", "a level is 1 to 8, or all, not '3x'"},
        {admin + " unlock 9 --pupil ana", "not '9'"},
        {admin + " --db", "--db takes"},
    };
    for (const Case& c : cases) {
        const std::string err_file = dir.file("err");
        const int status = std::system((c.command + " >/dev/null 2>" + err_file).c_str());
        std::ifstream in(err_file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string err = text.str();
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.command;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.command << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.command << ": " << err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("ready"))) << c.command;
    }
}

}  // namespace
}  // namespace portal
