// Helpers shared by the fuzz targets: the input as text, and a headless engine whose content
// folder is a scratch copy the target can write the input into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_engine.h"

namespace fuzzing {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A content folder of one run: files written into it are what the engine's resources read.
class ScratchContent {
public:
    const std::filesystem::path& path() const { return dir_.path(); }
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = dir_.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    testing_support::TempDir dir_;
};

// A fresh headless engine on `content` with preferences in memory.
inline testing_support::TestEngineOptions Options(const std::filesystem::path& content = {}) {
    testing_support::TestEngineOptions options;
    options.memoryPreferences = true;
    options.contentDir = content;
    return options;
}

}  // namespace fuzzing
