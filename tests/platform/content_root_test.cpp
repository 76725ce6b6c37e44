// Where the game finds its content: relative to the executable, so an installed game works from
// any prefix, and through the build tree's marker file during development.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/resources.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;

void MakeContent(const fs::path& dir) {
    fs::create_directories(dir / "levels");
}

TEST(ContentRootTest, FoundRelativeToTheExecutable) {
    struct Case {
        const char* content;  // made under the temporary root
        const char* what;
    };
    const Case cases[] = {
        {"usr/share/planet-runner/content", "installed under a prefix"},
        {"usr/bin/content", "an unpacked folder, beside the executable"},
        {"usr/content", "an unpacked folder, one level up"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir root;
        fs::create_directories(root.path() / "usr" / "bin");
        MakeContent(root.path() / c.content);
        EXPECT_EQ(Resources::DefaultRoot(root.path() / "usr" / "bin" / "planet-runner"),
                  fs::weakly_canonical(root.path() / c.content))
            << c.what;
    }
}

TEST(ContentRootTest, TheBuildTreeMarkerNamesTheSourceContent) {
    testing_support::TempDir root;
    const fs::path source = root.path() / "source" / "content";
    MakeContent(source);
    const fs::path build = root.path() / "build";
    fs::create_directories(build / "tests");
    std::ofstream(build / Resources::kBuildTreeMarker) << source.string() << "\n";
    EXPECT_EQ(Resources::DefaultRoot(build / "game"), source);
    EXPECT_EQ(Resources::DefaultRoot(build / "tests" / "run_tests"), source) << "one level down";

    // A marker naming a folder without content is no content.
    std::ofstream(build / Resources::kBuildTreeMarker) << (root.path() / "gone").string() << "\n";
    EXPECT_TRUE(Resources::DefaultRoot(build / "game").empty());
}

TEST(ContentRootTest, NothingFoundIsEmpty) {
    testing_support::TempDir root;
    fs::create_directories(root.path() / "bin");
    EXPECT_TRUE(Resources::DefaultRoot(root.path() / "bin" / "planet-runner").empty());
}

}  // namespace
