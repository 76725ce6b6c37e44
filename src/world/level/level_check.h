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
class Log;
}  // namespace engine

namespace game::level {

// What the generator relies on and what makes every track runnable; empty when all is well.
std::vector<std::string> CheckLevelData(const LevelData& data);
// Reads and checks one file; `displayName` is how messages name it.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& file,
                                        const std::string& displayName);

}  // namespace game::level
