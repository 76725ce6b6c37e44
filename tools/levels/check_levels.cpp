// check_levels [FILE...]: checks the level files (by default every content/levels/*.json) for
// what the track generator relies on and for a track that can be run. Prints one line per
// problem; the exit status is 0 when there is none, 1 otherwise.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "world/level/level_check.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty()) {
        const fs::path dir = fs::path(GAME_SOURCE_CONTENT_DIR) / "levels";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            std::fprintf(stderr, "check_levels: no level files in %s\n", dir.string().c_str());
            return 1;
        }
    }
    int problems = 0;
    for (const fs::path& file : files) {
        // Messages name shipped files as the game's content folder does.
        const std::string name = file.parent_path().filename() == "levels" &&
                                         file.parent_path().parent_path().filename() == "content"
                                     ? "content/levels/" + file.filename().string()
                                     : file.string();
        const std::vector<std::string> messages = game::level::CheckLevelFile(file, name);
        for (const std::string& m : messages) std::printf("%s\n", m.c_str());
        problems += static_cast<int>(messages.size());
        if (messages.empty()) std::printf("%s: ok\n", name.c_str());
    }
    return problems == 0 ? 0 : 1;
}
