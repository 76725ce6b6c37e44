// The game executable's command line, report and start-up resilience.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/command_line.h"
#include "platform/json.h"
#include "platform/scoped_env.h"
#include "support/game_run.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

using testing_support::GameRun;
using testing_support::RunGame;

// Reads the file through to its end. A file that cannot be opened gives an empty string, so a
// report that was not written shows up in the checks made on the text.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game runs as a separate process, so the report file and the exit code are what the test can
// see. Ten frames of 0.02 s make 0.2 s of game time; the small tolerance allows for float
// rounding. Wall time varies by machine, so just its type is checked.
TEST(GameExecutableTest, HeadlessRunWritesAReport) {
    testing_support::TempDir dir;
    const fs::path report = dir.path() / "r.json";
    const GameRun r = RunGame("--headless --frames 10 --fixed-dt 0.02 --data-dir " +
                              dir.path().string() + " --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto doc = engine::JsonDocument::Parse(ReadAll(report));
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.root()["frames"].AsInt(), 10);
    EXPECT_NEAR(doc.root()["gameSeconds"].AsFloat(), 0.2f, 1e-4f);
    EXPECT_TRUE(doc.root()["wallSeconds"].IsNumber());
    EXPECT_GT(doc.root()["peakMemoryKb"].AsInt(), 0);
}

// The cases cover an unknown flag, a flag without its value, values out of range or of the wrong
// form, and an unknown scene. Counting newlines proves that the message is a single finished line.
TEST(GameExecutableTest, BadCommandLinesAreRefusedInOneLineWithCodeTwo) {
    for (const char* args : {"--bogus", "--frames", "--frames 0", "--frames ten", "--size 12",
                             "--fixed-dt -1", "--seed x", "--scene no-such-scene --headless",
                             "--portal http://plain.example", "--quality ultra"}) {
        const GameRun r = RunGame(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1)
            << args << ": " << r.output;
    }
}

// Folders and files named on the command line are checked before the game starts.
TEST(GameExecutableTest, ABadContentFolderOrReportPathIsRefusedAtStart) {
    testing_support::TempDir dir;
    const std::string d = dir.path().string();
    std::ofstream(dir.path() / "a-file") << "not a folder";
    fs::create_directories(dir.path() / "empty");
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--content-dir " + d + "/missing", "there is no such folder"},
        {"--content-dir " + d + "/a-file", "it is not a folder"},
        {"--content-dir " + d + "/empty", "none of the game's content"},
        {"--report " + d + "/missing/r.json", "cannot be written"},
        {"--report " + d, "it is a folder"},
    };
    // The case's own arguments come last, after a data folder that does not exist yet. That folder
    // must still be absent after all five runs, which shows that the paths are checked before the
    // game creates anything.
    for (const auto& c : cases) {
        const GameRun r = RunGame("--headless --frames 3 --data-dir " + d + "/data " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1)
            << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "data")) << "refused before anything was made";
}

// An unreadable store must be reported and set aside under a new name, not overwritten. The
// comparison adds 1 for a matching file name, so the count proves that exactly one such file was
// kept.
TEST(GameExecutableTest, CorruptPreferenceStoreDoesNotStopTheGame) {
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "preferences.sqlite") << "garbage garbage garbage";
    const GameRun r = RunGame("--headless --frames 3 --data-dir " + dir.path().string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("could not be read"), std::string::npos) << r.output;
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        kept += e.path().filename().string().find(".unreadable-") != std::string::npos;
    EXPECT_EQ(kept, 1);
}

TEST(GameExecutableTest, AFirstLaunchMakesTheDataFolderAndTheNextLaunchRemembers) {
    // The player's data folder does not exist yet, nor does the folder above it.
    testing_support::TempDir dir;
    const fs::path xdg = dir.path() / "fresh" / "share";
    // The runs pass no data folder, so the location follows from this variable, which the child
    // processes inherit. It has to stay set for both launches, because the second must find what
    // the first stored.
    engine::ScopedEnv env("XDG_DATA_HOME", xdg.string());
    // 300 frames of 0.02 s are 6 s of play, enough for the tutorial to appear on the first launch.
    // Both launches use the same command, so a difference in their output comes from the stored
    // preferences.
    const std::string play =
        "--headless --autoplay --scene arctic-level --fixed-dt 0.02 --frames 300";
    const GameRun first = RunGame(play);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Show Tutorial"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("preferences last for this run only"), std::string::npos)
        << first.output;
    EXPECT_TRUE(fs::exists(xdg / "planet-runner" / "preferences.sqlite"));

    const GameRun second = RunGame(play);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("Show Tutorial"), std::string::npos)
        << "the tutorial was seen once";
}

// Gives each option a value it can be recognised by, so that two options stored in each other's
// place would show. The size is split into width and height, and flags without a value stand
// between options that take one.
TEST(CommandLineTest, ParsesEveryOption) {
    const auto r =
        game::ParseCommandLine({"--scene", "beach-level", "--size", "800x600", "--headless",
                                "--fixed-dt", "0.016", "--seed", "9", "--frames", "5", "--autoplay",
                                "--report", "r.json", "--fullscreen", "--quality", "low"});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.scene, "beach-level");
    EXPECT_EQ(r.options.width, 800);
    EXPECT_EQ(r.options.height, 600);
    EXPECT_TRUE(r.options.headless && r.options.autoplay && r.options.fullscreen);
    EXPECT_FLOAT_EQ(*r.options.fixedDt, 0.016f);
    EXPECT_EQ(*r.options.seed, 9u);
    EXPECT_EQ(*r.options.frames, 5);
    EXPECT_EQ(r.options.report, "r.json");
    EXPECT_EQ(r.options.quality, engine::GraphicsQuality::kLow);
    EXPECT_FALSE(game::ParseCommandLine({}).options.quality) << "no flag: stored or automatic";
}

}  // namespace
