// Reading a level file into LevelData (the format is content/levels/FORMAT.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "world/level/level_data.h"

namespace game::level {

struct ParsedLevel {
    LevelData data;
    std::vector<std::string> errors;  // each names the file, the template and the field
};

ParsedLevel ParseLevelData(std::string_view text, const std::string& fileName);

}  // namespace game::level
