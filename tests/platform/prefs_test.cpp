// The preference store on SQLite: values, kinds, durability across a kill, recovery from a
// corrupt file; and the credential store's memory fallback.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/prefs.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using testing_support::TempDir;

// Returns the exact bytes, with no newline translation; a file that cannot be opened reads as "".
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PreferenceStoreTest, GetSetDeleteWithDefaultsAndKinds) {
    TempDir dir;
    engine::Log log;
    log.SetEcho(false);
    auto store = PreferenceStore::Open(dir.path() / "p.sqlite", log);
    // With no default passed, a missing key reads as 0 or "".
    EXPECT_EQ(store->GetInt("Revival"), 0);
    EXPECT_EQ(store->GetString("language"), "");
    EXPECT_EQ(store->GetString("language", "null"), "null");
    store->SetInt("Revival", 3);
    store->SetString("language", "gc_HR");
    EXPECT_EQ(store->GetInt("Revival"), 3);
    EXPECT_EQ(store->GetString("language", "null"), "gc_HR");
    // A key has one kind: reading it as the other gives the default.
    EXPECT_EQ(store->GetString("Revival", "x"), "x");
    // The default of -1 tells "wrong kind" apart from a stored number and from the 0 that a
    // missing key gives.
    EXPECT_EQ(store->GetInt("language", -1), -1);
    // Writing a key as the other kind replaces the old entry: the 3 stored above must not come
    // back through GetInt.
    store->SetString("Revival", "now text");
    EXPECT_EQ(store->GetInt("Revival", -1), -1);
    store->DeleteKey("Revival");
    // Deleting a key that was never set has to pass quietly.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("Revival"));
    EXPECT_EQ(store->GetInt("Revival"), 0);
    // Keys are compared exactly; odd characters are just text, never SQL.
    store->SetString("a'; DROP TABLE preferences; --", "v");
    EXPECT_EQ(store->GetString("a'; DROP TABLE preferences; --"), "v");
    EXPECT_EQ(store->GetString("language"), "gc_HR");
    // Only the capital letter differs from the stored key, so a lookup that ignored case would
    // give "gc_HR" here.
    EXPECT_EQ(store->GetString("Language", "none"), "none");
    // Values survive reopening.
    store.reset();
    store = PreferenceStore::Open(dir.path() / "p.sqlite", log);
    EXPECT_EQ(store->GetString("language"), "gc_HR");
}

TEST(PreferenceStoreTest, AWriteSurvivesAKillThatFollowsIt) {
    TempDir dir;
    const fs::path file = dir.path() / "p.sqlite";
    // Every round reopens the same file and writes a new number (100, 101, 102), so a value left
    // by the round before cannot pass for the one just written.
    for (int round = 0; round < 3; ++round) {
        // The child opens its own store after the fork, and the parent's store is destroyed at the
        // end of each round. No SQLite connection may be carried across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Log log;
            log.SetEcho(false);
            auto store = PreferenceStore::Open(file, log);
            store->SetInt("HighScore1", 100 + round);
            store->SetString("logintype", "guest");
            kill(getpid(), SIGKILL);  // no destructors, no clean close
            // Reached only if the kill failed; the child then exits normally and the WIFSIGNALED
            // check below reports it.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Makes sure the child died of the intended signal and not of a crash inside the store,
        // which would also count as signalled.
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        engine::Log log;
        log.SetEcho(false);
        auto store = PreferenceStore::Open(file, log);
        EXPECT_EQ(store->GetInt("HighScore1"), 100 + round);
        EXPECT_EQ(store->GetString("logintype"), "guest");
        // What the killed process left behind must be recovered as normal, not treated as a
        // damaged store.
        EXPECT_EQ(log.WarningCount(), 0);
    }
}

// The outbox keeps messages in the store's file: per owner, oldest first, an id once, and no more
// than its capacity (the oldest go first).
TEST(PreferenceStoreTest, TheOutboxKeepsMessagesPerOwnerOldestFirstWithinItsCapacity) {
    TempDir dir;
    const fs::path file = dir.path() / "p.sqlite";
    engine::Log log;
    log.SetEcho(false);
    {
        auto store = PreferenceStore::Open(file, log);
        EXPECT_EQ(store->OutboxAdd({"a1", "user:ana", "/s", "x=1"}, 4), 0);
        EXPECT_EQ(store->OutboxAdd({"b1", "user:ben", "/s", "x=2"}, 4), 0);
        EXPECT_EQ(store->OutboxAdd({"a2", "user:ana", "/s", "x=3"}, 4), 0);
        EXPECT_EQ(store->OutboxAdd({"a2", "user:ana", "/s", "changed"}, 4), 0) << "an id once";
        EXPECT_EQ(store->OutboxCount(), 3);
    }
    auto store = PreferenceStore::Open(file, log);
    auto ana = store->OutboxItems("user:ana", 10);
    ASSERT_EQ(ana.size(), 2u);
    EXPECT_EQ(ana[0].id, "a1");
    EXPECT_EQ(ana[1].id, "a2");
    EXPECT_EQ(ana[1].body, "x=3");
    EXPECT_EQ(store->OutboxItems("user:ana", 1).size(), 1u);
    EXPECT_TRUE(store->OutboxItems("user:cleo", 10).empty());

    EXPECT_EQ(store->OutboxAdd({"a3", "user:ana", "/s", ""}, 4), 0);
    EXPECT_EQ(store->OutboxAdd({"a4", "user:ana", "/s", ""}, 4), 1) << "past four, the oldest goes";
    EXPECT_EQ(store->OutboxAdd({"a5", "user:ana", "/s", ""}, 2), 3) << "b1, a2 and a3 go";
    ana = store->OutboxItems("user:ana", 10);
    ASSERT_EQ(ana.size(), 2u);
    EXPECT_EQ(ana[0].id, "a4");
    store->OutboxRemove("a4");
    store->OutboxRemove("nothing");
    EXPECT_EQ(store->OutboxCount(), 1);
    EXPECT_EQ(log.WarningCount(), 0);
}

// A crash stores its run in several keys at once: killed inside the batch, none of them is
// there; killed after it, all of them are. Reads inside the batch see its writes.
TEST(PreferenceStoreTest, WritesMadeTogetherLandTogether) {
    TempDir dir;
    const fs::path file = dir.path() / "p.sqlite";
    for (const bool killedInside : {true, false}) {
        SCOPED_TRACE(killedInside ? "killed inside the batch" : "killed after it");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Log log;
            log.SetEcho(false);
            auto store = PreferenceStore::Open(file, log);
            store->WriteTogether([&] {
                store->SetInt("Revival", 2);
                store->WriteTogether([&] { store->SetInt("score", 260); });  // joins the batch
                store->SetString("logintype", store->GetInt("score") == 260 ? "user" : "wrong");
                if (killedInside) kill(getpid(), SIGKILL);
            });
            kill(getpid(), SIGKILL);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        engine::Log log;
        log.SetEcho(false);
        auto store = PreferenceStore::Open(file, log);
        EXPECT_EQ(store->HasKey("Revival"), !killedInside);
        EXPECT_EQ(store->HasKey("score"), !killedInside);
        EXPECT_EQ(store->GetString("logintype"), killedInside ? "" : "user");
        EXPECT_EQ(log.WarningCount(), 0);
    }
}

TEST(PreferenceStoreTest, CorruptFileIsKeptAsideReportedOnceAndReplaced) {
    TempDir dir;
    const fs::path file = dir.path() / "p.sqlite";
    const std::string garbage = "this is not a database, just some bytes \x01\x02\x03";
    {
        // The inner scope closes the stream, so the garbage is fully written before Open reads it.
        std::ofstream out(file, std::ios::binary);
        out << garbage;
    }
    engine::Log log;
    log.SetEcho(false);
    // Attached before Open, since the warning is raised during that call.
    engine::LogCapture capture(log);
    auto store = PreferenceStore::Open(file, log);
    // Stops the test here unless there is exactly one warning, because the next line indexes the
    // first.
    ASSERT_EQ(capture.Warnings().size(), 1u);
    EXPECT_NE(capture.Warnings()[0].find("could not be read"), std::string::npos);

    fs::path aside;
    // The test knows only the marker in the new name, not what follows it, so it searches the
    // folder.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            aside = entry.path();
    ASSERT_FALSE(aside.empty()) << "the old file must be kept";
    EXPECT_EQ(ReadAll(aside), garbage);

    store->SetInt("Revival", 1);
    EXPECT_EQ(store->GetInt("Revival"), 1);
    // A store that had fallen back to memory would report an empty path, so this shows that the
    // replacement is on disk.
    EXPECT_EQ(store->file(), file);
}

TEST(PreferenceStoreTest, UnusableFolderFallsBackToMemory) {
    TempDir dir;
    const fs::path blocker = dir.path() / "not-a-folder";
    // An ordinary file stands where the folder should be. Nothing can be created beneath it, not
    // even by root, so the test does not depend on who runs it.
    std::ofstream(blocker) << "x";
    engine::Log log;
    log.SetEcho(false);
    auto store = PreferenceStore::Open(blocker / "p.sqlite", log);
    EXPECT_EQ(log.WarningCount(), 1);
    store->SetInt("k", 5);
    EXPECT_EQ(store->GetInt("k"), 5);
    // An empty path is how a store says that it lives in memory only.
    EXPECT_TRUE(store->file().empty());
}

// What a player who may read the store file but not write it sees; "" when all is as it should be.
std::string ReadOnlyStoreProblems(const fs::path& file) {
    // Problems are returned as text, not raised as test failures, because one caller runs this in
    // a forked child: a failure recorded there would never reach the parent, which sees only the
    // exit status.
    engine::Log log;
    log.SetEcho(false);
    auto store = engine::PreferenceStore::Open(file, log);
    std::string problems;
    if (store->GetString("language") != "gc_DE") problems += "the language was not read; ";
    if (store->GetInt("HighScore1") != 1200) problems += "the high score was not read; ";
    // The change has to be readable for the rest of the run; the caller then checks that it never
    // reached the file.
    store->SetInt("HighScore1", 1500);
    if (store->GetInt("HighScore1") != 1500) problems += "a change does not last the run; ";
    // Counted after the write, so opening and changing a read-only store may warn once between
    // them, not once each.
    if (log.WarningCount() != 1) problems += "not one warning; ";
    return problems;
}

TEST(PreferenceStoreTest, AFileThatCannotBeWrittenIsReadAndKeptUnchanged) {
    testing_support::TempDir dir;
    // A folder of its own below the temporary one can lose its write permission without touching
    // the parent.
    const fs::path folder = dir.path() / "data";
    const fs::path file = folder / engine::PreferenceStore::kFileName;
    {
        engine::Log log;
        log.SetEcho(false);
        auto store = engine::PreferenceStore::Open(file, log);
        store->SetString("language", "gc_DE");
        store->SetInt("HighScore1", 1200);
    }
    // Taken once the store has closed, so nothing it does on closing can alter the bytes compared
    // later.
    const std::string before = ReadAll(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses write permission as well, because renaming a file or adding side files
    // needs it on the folder, not on the file. The execute bits stay, or the store could not be
    // reached at all.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    std::string problems;
    if (geteuid() != 0) {
        problems = ReadOnlyStoreProblems(file);
    } else {
        // Permissions do not stop root: the player is a child process that is nobody.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user id is dropped, the process may no longer change
            // its group. Exit status 3 separates a failed switch from failed checks, which give 1.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            // Leaving through _exit skips destructors, so the child's copy of the temporary folder
            // object cannot act on the folder the parent still uses.
            _exit(ReadOnlyStoreProblems(file).empty() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The message carries the raw wait status, not the exit code: on Linux a child that exits
        // with 1 shows as 256, and one that exits with 3 as 768.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            problems =
                "the read-only player's checks failed (status " + std::to_string(status) + ")";
    }
    EXPECT_EQ(problems, "");
    EXPECT_EQ(ReadAll(file), before) << "the file must stay as it was";
    int entries = 0;
    // Each entry that is not a folder adds one. The store file alone makes 1; a leftover side file
    // or a copy moved aside would make it 2 or more.
    for (const auto& entry : fs::directory_iterator(folder)) entries += !entry.is_directory();
    EXPECT_EQ(entries, 1) << "nothing moved aside or added";
    // Write permission has to come back before anything in the folder can be deleted.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST(CredentialStoreTest, MemoryFallbackKeepsValuesForTheRunOnly) {
    engine::Log log;
    log.SetEcho(false);
    auto store = engine::CredentialStore::InMemory(log);
    EXPECT_FALSE(store->IsProtected());
    // A missing credential reads as "", the same as a deleted one below.
    EXPECT_EQ(store->Get("sessioncookie"), "");
    store->Set("sessioncookie", "sid=abc");
    EXPECT_EQ(store->Get("sessioncookie"), "sid=abc");
    store->Delete("sessioncookie");
    EXPECT_EQ(store->Get("sessioncookie"), "");
}

TEST(CredentialStoreTest, WithoutASessionBusOneWarningAndMemory) {
    const char* saved = getenv("DBUS_SESSION_BUS_ADDRESS");
    // The text is copied because changing the environment may invalidate the pointer from getenv.
    // After this, the pointer only tells whether the variable was set.
    const std::string keep = saved ? saved : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    engine::Log log;
    log.SetEcho(false);
    engine::LogCapture capture(log);
    auto store = engine::CredentialStore::Open(log, "planet-runner-test");
    store->Set("sessioncookie", "sid=secret-value");
    EXPECT_EQ(store->Get("sessioncookie"), "sid=secret-value");
    // One warning covers the open, the write and the read together; the fallback must not complain
    // on every call.
    ASSERT_EQ(capture.Warnings().size(), 1u);
    // Every captured line is searched, not just the warnings, so the value may not appear at any
    // log level captured.
    for (const auto& line : capture.lines())
        EXPECT_EQ(line.text.find("secret-value"), std::string::npos);
    // A variable that was not set before stays unset, rather than becoming an empty one.
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}

TEST(CredentialStoreTest, WithoutAServiceTheOldItemIsMarkedForRemovalNeverTheValueWritten) {
    const char* saved = getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string keep = saved ? saved : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    testing_support::TempDir dir;
    const fs::path pending = dir.path() / "credentials-pending";
    engine::Log log;
    log.SetEcho(false);
    {
        auto store = engine::CredentialStore::Open(log, "planet-runner-test", pending);
        // Without a service the store cannot tell whether an older item is still there, so the
        // key's name goes into the pending file, one per line.
        store->Delete("sessioncookie");
        EXPECT_EQ(ReadAll(pending), "sessioncookie\n");
        store->Set("sessioncookie", "sid=memory-only-value");
        EXPECT_EQ(store->Get("sessioncookie"), "sid=memory-only-value");
    }
    // Still no service at the next start: the mark stays until a service can act on it.
    auto next = engine::CredentialStore::Open(log, "planet-runner-test", pending);
    // The value lived only in the first store's memory and went with it.
    EXPECT_EQ(next->Get("sessioncookie"), "");
    // Still exactly one line: neither the later Set nor the second start removed the mark,
    // repeated it or wrote the value.
    EXPECT_EQ(ReadAll(pending), "sessioncookie\n");
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}

// Runs only under tests/run_with_keyring.sh, which starts a private session bus and keyring.
TEST(CredentialServiceTest, RealSecretServiceStoresAndTheSqliteFileNeverHoldsTheCookie) {
    if (!getenv("PLANET_RUNNER_TEST_KEYRING")) GTEST_SKIP() << "needs tests/run_with_keyring.sh";
    testing_support::TestEngine t;  // real SQLite file in a temporary folder
    engine::Log log;
    log.SetEcho(false);
    engine::LogCapture capture(log);
    auto secrets = engine::CredentialStore::Open(log, "planet-runner-test");
    // Without this stop, the rest would pass against the memory fallback and prove nothing about
    // the service. The first log line, if there is one, explains the failure.
    ASSERT_TRUE(secrets->IsProtected()) << (capture.lines().empty() ? "" : capture.lines()[0].text);
    const std::string cookie = "connect.sid=s%3Aunique-cookie-7f3a9";
    secrets->Set("sessioncookie", cookie);
    // Puts a real write into the preference file, so the search below has a store in use to look
    // through.
    t.prefs().SetString("logintype", "user");
    EXPECT_EQ(secrets->Get("sessioncookie"), cookie);

    // A second store (as after a restart) reads it back from the service.
    auto again = engine::CredentialStore::Open(log, "planet-runner-test");
    EXPECT_EQ(again->Get("sessioncookie"), cookie);

    // Looks through every file in the data folder, side files included. Only the distinctive tail
    // is searched for, so the cookie is found even if its "connect.sid=s%3A" start were stored in
    // another form.
    for (const auto& entry : fs::directory_iterator(t.dataDir()))
        EXPECT_EQ(ReadAll(entry.path()).find("unique-cookie-7f3a9"), std::string::npos)
            << entry.path();
    for (const auto& line : capture.lines())
        EXPECT_EQ(line.text.find("unique-cookie"), std::string::npos);

    again->Delete("sessioncookie");
    // Deleted through one store and read through the other: the empty answer shows that reads go
    // to the service and not to a copy kept since Set.
    EXPECT_EQ(secrets->Get("sessioncookie"), "");
    EXPECT_EQ(log.WarningCount(), 0);
}

// A logout or a new login made while the service does not answer (its daemon stopped) leaves the
// old cookie on the service; the next start removes it before anything can read it.
TEST(CredentialServiceTest, WhatTheServiceMissedIsRemovedAtTheNextStart) {
    if (!getenv("PLANET_RUNNER_TEST_KEYRING")) GTEST_SKIP() << "needs tests/run_with_keyring.sh";
    const char* daemonText = getenv("PLANET_RUNNER_TEST_KEYRING_PID");
    // The process id must be there before it is parsed, as atoi must not be given a null pointer.
    ASSERT_NE(daemonText, nullptr);
    const pid_t daemon = static_cast<pid_t>(std::atoi(daemonText));
    // Pairs a label for failure messages with the action to run while the service is stopped. The
    // lambdas capture nothing, which is what lets them convert to plain function pointers.
    struct Case {
        const char* name;
        void (*whileStopped)(engine::CredentialStore&);
    };
    const Case cases[] = {
        {"a logout", [](engine::CredentialStore& s) { s.Delete("sessioncookie"); }},
        {"a new login", [](engine::CredentialStore& s) { s.Set("sessioncookie", "sid=new"); }},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's pending mark from reaching the next.
        testing_support::TempDir dir;
        const fs::path pending = dir.path() / "credentials-pending";
        engine::Log log;
        log.SetEcho(false);
        auto before = engine::CredentialStore::Open(log, "planet-runner-test", pending);
        ASSERT_TRUE(before->IsProtected()) << c.name;
        before->Set("sessioncookie", "sid=old");
        // A stopped daemon still exists but answers nothing, unlike the tests above, where there
        // is no session bus to reach.
        ASSERT_EQ(kill(daemon, SIGSTOP), 0);
        c.whileStopped(*before);
        ASSERT_EQ(kill(daemon, SIGCONT), 0);
        // Both cases leave the same mark. A new login also names only the key, since the old
        // cookie is what has to go and the new value must not be written to disk.
        EXPECT_EQ(ReadAll(pending), "sessioncookie\n") << c.name;
        // The service may still carry out the late request once it runs again; put the stale
        // item back as if it never had.
        {
            // Opened without the pending path, so this store neither acts on the mark nor clears
            // it.
            auto service = engine::CredentialStore::Open(log, "planet-runner-test");
            ASSERT_TRUE(service->IsProtected()) << c.name;
            service->Set("sessioncookie", "sid=old");
        }
        // This open finds the mark, removes the item from the service and then drops the file, all
        // before the first Get.
        auto next = engine::CredentialStore::Open(log, "planet-runner-test", pending);
        EXPECT_TRUE(next->IsProtected()) << c.name;
        // Empty after a new login too: neither "sid=old" nor "sid=new" may come back.
        EXPECT_EQ(next->Get("sessioncookie"), "") << c.name;
        EXPECT_FALSE(fs::exists(pending)) << c.name;
        // A further store that knows nothing of the pending file shows that the item itself was
        // deleted, not merely hidden by the store that read the mark.
        auto after = engine::CredentialStore::Open(log, "planet-runner-test");
        EXPECT_EQ(after->Get("sessioncookie"), "")
            << c.name << ": the item is gone from the service";
    }
}

// After one call has waited out the service's deadline, the run's later calls go to memory at
// once: a stalled keyring costs the player one wait, not one per call.
TEST(CredentialServiceTest, AfterOneTimeOutTheLaterCallsDoNotWaitAgain) {
    if (!getenv("PLANET_RUNNER_TEST_KEYRING")) GTEST_SKIP() << "needs tests/run_with_keyring.sh";
    const char* daemonText = getenv("PLANET_RUNNER_TEST_KEYRING_PID");
    ASSERT_NE(daemonText, nullptr);
    const pid_t daemon = static_cast<pid_t>(std::atoi(daemonText));
    testing_support::TempDir dir;
    engine::Log log;
    log.SetEcho(false);
    auto store = engine::CredentialStore::Open(log, "planet-runner-test",
                                               dir.path() / "credentials-pending");
    ASSERT_TRUE(store->IsProtected());
    using Clock = std::chrono::steady_clock;
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);
    const auto start = Clock::now();
    store->Get("sessioncookie");  // waits out the deadline
    const auto first = Clock::now() - start;
    const auto later = Clock::now();
    for (int i = 0; i < 4; ++i) {
        store->Set("sessioncookie", "sid=" + std::to_string(i));
        EXPECT_EQ(store->Get("sessioncookie"), "sid=" + std::to_string(i));
        store->Delete("sessioncookie");
    }
    const auto rest = Clock::now() - later;
    ASSERT_EQ(kill(daemon, SIGCONT), 0);
    EXPECT_GE(first, std::chrono::seconds(2)) << "the stopped service was not waited for";
    EXPECT_LT(rest, std::chrono::seconds(1)) << "twelve calls after the time-out";
    EXPECT_FALSE(store->IsProtected());
    EXPECT_EQ(log.WarningCount(), 1);
}

// A run without a keyring (no session bus) in which the pupil logs in anew or logs out: the
// cookie an earlier run left on the service is older than that, and the next run with the keyring
// never reads it back.
TEST(CredentialServiceTest, ACookieOfAnEarlierRunIsNotReadAfterARunWithoutAKeyring) {
    if (!getenv("PLANET_RUNNER_TEST_KEYRING")) GTEST_SKIP() << "needs tests/run_with_keyring.sh";
    const std::string bus =
        getenv("DBUS_SESSION_BUS_ADDRESS") ? getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    struct Case {
        const char* name;
        void (*withoutKeyring)(engine::CredentialStore&);
    };
    const Case cases[] = {
        {"a new login", [](engine::CredentialStore& s) { s.Set("sessioncookie", "sid=new"); }},
        {"a logout", [](engine::CredentialStore& s) { s.Delete("sessioncookie"); }},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        const fs::path pending = dir.path() / "credentials-pending";
        engine::Log log;
        log.SetEcho(false);
        {
            auto earlier = engine::CredentialStore::Open(log, "planet-runner-test", pending);
            ASSERT_TRUE(earlier->IsProtected()) << c.name;
            earlier->Set("sessioncookie", "sid=old");
        }
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        {
            auto without = engine::CredentialStore::Open(log, "planet-runner-test", pending);
            EXPECT_FALSE(without->IsProtected()) << c.name;
            c.withoutKeyring(*without);
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        auto next = engine::CredentialStore::Open(log, "planet-runner-test", pending);
        ASSERT_TRUE(next->IsProtected()) << c.name;
        EXPECT_EQ(next->Get("sessioncookie"), "") << c.name;
        auto after = engine::CredentialStore::Open(log, "planet-runner-test");
        EXPECT_EQ(after->Get("sessioncookie"), "")
            << c.name << ": the item is gone from the service";
    }
}

}  // namespace
