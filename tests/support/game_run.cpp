/*
 * Runs the game through a shell pipe, reads its output to the end and turns the wait status into
 * an exit code.
 */
#include "support/game_run.h"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

GameRun RunGame(const std::string& args) {
    GameRun r;
    const std::string cmd = std::string(GAME_EXECUTABLE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    // Gives -1 when the shell did not exit normally, the same value as for a pipe that never
    // opened.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testing_support
