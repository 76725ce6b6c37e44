// The game program with and without a window: a screenshot of the last frame, and a one-line
// error with a non-zero exit when no window can be opened.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_engine.h"

namespace {

struct GameRun {
    int status;
    std::string errors;
};

// The shell reads the environment text as an assignment in front of the command, so it affects the
// game alone. Errors go to a file in the data folder, which is read once the program has ended.
GameRun RunGame(const std::string& environment, const std::string& arguments,
                const std::filesystem::path& dir) {
    const std::filesystem::path err = dir / "stderr.txt";
    const std::string command = environment + " " + GAME_EXECUTABLE + " --data-dir " +
                                dir.string() + " " + arguments + " 2> " + err.string();
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    // Real exit codes run from 0 to 255, so -1 cannot be confused with one.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(GameWindowTest, WritesTheLastFrameOfATimedRunAsPng) {
    testing_support::TempDir dir;
    const std::filesystem::path shot = dir.path() / "last.png";
    const GameRun run = RunGame(
        "SDL_VIDEODRIVER=offscreen",
        "--scene testbed --size 200x150 --frames 4 --fixed-dt 0.02 --screenshot " + shot.string(),
        dir.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream in(shot, std::ios::binary);
    // A PNG's width and height end at byte 23, so 24 bytes are enough. Both sizes are below 256
    // and fit in the last byte of their fields. The zeros make a missing file fail the checks.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(header[1], 'P');
    EXPECT_EQ(header[19], 200);  // width, big-endian at 16
    EXPECT_EQ(header[23], 150);  // height at 20
}

TEST(GameWindowTest, WithoutAVideoDeviceItSaysSoInOneLineAndFails) {
    testing_support::TempDir dir;
    const GameRun run =
        RunGame("SDL_VIDEODRIVER=no-such-driver", "--scene testbed --frames 2", dir.path());
    EXPECT_NE(run.status, 0);
    int ours = 0;
    std::istringstream lines(run.errors);
    // Libraries may write to the error stream too, so just the lines that begin with the game's
    // own prefix are counted.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("game:", 0) == 0) {
            ++ours;
            EXPECT_NE(line.find("window"), std::string::npos) << line;
        }
    EXPECT_EQ(ours, 1) << run.errors;
}

TEST(GameWindowTest, HeadlessRunsNeedNoVideoDeviceButCannotTakeScreenshots) {
    testing_support::TempDir dir;
    // The driver name is as unusable as in the test above, yet the run must succeed, which shows
    // that headless mode does not depend on it.
    EXPECT_EQ(RunGame("SDL_VIDEODRIVER=no-such-driver",
                      "--scene testbed --headless --frames 3 --fixed-dt 0.02", dir.path())
                  .status,
              0);
    EXPECT_EQ(RunGame("", "--headless --screenshot x.png", dir.path()).status, 2);
}

}  // namespace
