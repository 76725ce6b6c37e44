// Replacing a file whole: old or new, never a mix, whoever writes at the same time; nothing left
// behind when it cannot be done.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int FilesIn(const fs::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

TEST(ReplaceFileTest, TheNewVersionReplacesTheOldWholeWithItsMode) {
    TempDir dir;
    const fs::path file = dir.path() / "passed";
    std::string error;
    for (const bool durable : {true, false}) {
        ASSERT_TRUE(engine::ReplaceFile(file, {"old"}, {.durable = durable}, error)) << error;
        ASSERT_TRUE(engine::ReplaceFile(file, {"new ", "in ", "parts"},
                                        {.durable = durable, .mode = 0600}, error))
            << error;
        EXPECT_EQ(ReadAll(file), "new in parts");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(FilesIn(dir.path()), 1) << "no temporary file left";
    }
}

// Several processes replacing one file at once each write their own temporary file: the file is
// always one writer's whole version.
TEST(ReplaceFileTest, WritersAtOnceLeaveOneWholeVersion) {
    TempDir dir;
    const fs::path file = dir.path() / "pending";
    constexpr int kWriters = 6;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            const std::string text(20000, static_cast<char>('a' + w));
            std::string error;
            for (int i = 0; i < 50; ++i)
                if (!engine::ReplaceFile(file, {text}, {.durable = false}, error)) _exit(1);
            _exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = ReadAll(file);
    ASSERT_EQ(text.size(), 20000u);
    EXPECT_EQ(text, std::string(20000, text[0]));
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

// A folder that is missing, or a file where the folder should be: a failure that names it, and
// nothing written anywhere.
TEST(ReplaceFileTest, AFolderThatCannotTakeItIsAFailureWithItsName) {
    TempDir dir;
    std::ofstream(dir.path() / "a-file") << "x";
    for (const char* folder : {"no-such", "a-file"}) {
        std::string error;
        EXPECT_FALSE(engine::ReplaceFile(dir.path() / folder / "passed", {"x"}, {}, error));
        EXPECT_NE(error.find(folder), std::string::npos) << error;
    }
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

}  // namespace
