// Runs the game executable with a command line and collects what it printed.
#pragma once

#include <string>

namespace testing_support {

struct GameRun {
    int exitCode = -1;
    std::string output;  // standard error and output together
};

// `args` go to the shell as they are.
GameRun RunGame(const std::string& args);

}  // namespace testing_support
