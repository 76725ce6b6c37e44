// The preference store's file on disk: a first launch makes the folders it lives in, and a damaged
// store is moved aside together with its write-ahead log and shared-memory index.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/log.h"
#include "platform/prefs.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

// Reads raw bytes in binary mode, so comparisons are byte for byte. A file that is missing or
// cannot be opened gives "", so a "does not equal" check on its result also passes when there is
// no file.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PrefsFolderTest : public ::testing::Test {
protected:
    PrefsFolderTest() { log.SetEcho(false); }
    testing_support::TempDir dir;
    engine::Log log;
};

TEST_F(PrefsFolderTest, AFirstLaunchMakesTheMissingFoldersAndKeepsWhatItWrites) {
    // Neither folder below the temporary one exists yet, so Open has to make two levels.
    const fs::path file = dir.path() / "share" / "planet-runner" / PreferenceStore::kFileName;
    auto store = PreferenceStore::Open(file, log);
    EXPECT_EQ(log.WarningCount(), 0);
    EXPECT_EQ(store->file(), file) << "a file store, not one for this run only";
    store->SetString("language", "gc_DE");
    // Closing the store first means the second Open has to get the value from disk.
    store.reset();
    EXPECT_TRUE(fs::exists(file));
    store = PreferenceStore::Open(file, log);
    EXPECT_EQ(store->GetString("language"), "gc_DE");
}

TEST_F(PrefsFolderTest, ADamagedStoreGoesAsideWithItsLogAndIndex) {
    const fs::path file = dir.path() / PreferenceStore::kFileName;
    const std::string damaged = "not a database at all";
    const std::string wal = "a write-ahead log of the damaged store";
    const std::string shm = "its shared-memory index";
    // Each temporary stream closes at the end of its statement, so the bytes are on file before
    // Open looks.
    std::ofstream(file, std::ios::binary) << damaged;
    std::ofstream(fs::path(file.string() + "-wal"), std::ios::binary) << wal;
    std::ofstream(fs::path(file.string() + "-shm"), std::ios::binary) << shm;

    auto store = PreferenceStore::Open(file, log);
    EXPECT_EQ(log.WarningCount(), 1);
    fs::path aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // The side files moved aside carry the marker too. Directory order is unspecified, so
        // without the suffix checks one of them could be taken for the store itself.
        if (name.find(".unreadable-") != std::string::npos &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
            aside = entry.path();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadAll(aside), damaged);
    EXPECT_TRUE(ReadAll(aside.string() + "-wal") == wal) << "the log kept whole";
    EXPECT_TRUE(ReadAll(aside.string() + "-shm") == shm) << "the index kept whole";

    // The fresh store starts clean: none of the old side files is left beside it.
    EXPECT_FALSE(ReadAll(file.string() + "-wal") == wal);
    // Content is compared, not existence, because the open store may have side files of its own
    // under these names.
    EXPECT_FALSE(ReadAll(file.string() + "-shm") == shm);
    EXPECT_FALSE(fs::exists(file.string() + "-wal.kept"));
    store->SetInt("Revival", 2);
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(file, log)->GetInt("Revival"), 2);
    // The log counts across all opens, so 1 means the replacement reopened without a complaint.
    EXPECT_EQ(log.WarningCount(), 1);
}

}  // namespace
