// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render.h"

namespace game {

struct CommandLine {
    std::string scene;  // empty: the start-up scene
    std::string dataDir;
    std::string contentDir;
    std::string portal;
    std::string portalCa;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool headless = false;
    std::optional<float> fixedDt;
    std::optional<std::uint64_t> seed;
    std::optional<long long> frames;
    std::string screenshot;
    bool autoplay = false;
    std::string report;
    std::optional<engine::GraphicsQuality> quality;  // empty: the stored choice, else automatic
    bool help = false;
};

struct ParseResult {
    CommandLine options;
    std::string error;  // empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* CommandLineUsage();

}  // namespace game
