// The level check: what the track generator relies on, and that every track can be run.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "world/level/level_data.h"

namespace engine {
class Engine;
}

namespace game::level {

// What the generator relies on and what makes every track runnable; empty when all is well.
std::vector<std::string> CheckLevelData(const LevelData& data);
// Reads and checks one file; `displayName` is how messages name it.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& file,
                                        const std::string& displayName);

// The check's verdicts by the text of the file checked, so that loading a level again (a revival)
// does not check it again. An engine module of the game's make-up.
class CheckedLevels {
public:
    // The engine's verdicts (Engine::module); an engine without them is a wiring fault.
    static CheckedLevels& Of(engine::Engine& engine);

    // CheckLevelData(data) for the file whose text is `text`, worked out once per text.
    const std::vector<std::string>& Verdict(const std::string& text, const LevelData& data);

private:
    std::map<std::size_t, std::vector<std::string>> verdicts_;
};

}  // namespace game::level
