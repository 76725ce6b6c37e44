// Boots the engine headless for a test: a temporary data folder, preferences in a real SQLite
// file there, no secret service, a log capture, frames of a fixed length, and every module of the
// game's make-up (silent sound and the null renderer unless the options ask for more).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/render.h"
#include "platform/window.h"

namespace testing_support {

// A temporary folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline engine::AudioSettings SilentAudio() {
    engine::AudioSettings audio;
    audio.silent = true;
    return audio;
}

struct TestEngineOptions {
    bool memoryPreferences = false;
    std::uint64_t seed = 1234;
    float fixedStep = 0.02f;
    std::filesystem::path dataDir{};     // empty: a temporary folder of its own (relaunch tests)
    std::filesystem::path contentDir{};  // empty: the game's content folder
    std::filesystem::path cacheDir{};    // empty: none (nothing kept between launches)
    // The modules of the game's make-up (app/engine_makeup.h); off only for tests of one module
    // that make it by hand.
    bool assemble = true;
    engine::AudioSettings audio = SilentAudio();
    // A hidden window of this size for a real renderer; none: the null renderer.
    std::optional<engine::WindowSettings> window{};
    engine::RenderSettings render{};
    // The web client's settings; the default has no portal.
    engine::HttpSettings http{};
    // Makes the web client in place of the libcurl one on `http` (a test's own routing), if set.
    std::function<std::unique_ptr<engine::HttpClient>()> makeHttpClient{};
    // The engine's wiring check (EngineConfig::checkWiring) in any build.
    bool checkWiring = false;
};

class TestEngine {
public:
    explicit TestEngine(TestEngineOptions options = {});

    engine::Engine& engine() { return *engine_; }
    engine::World& world() { return engine_->world(); }
    engine::Log& log() { return engine_->log(); }
    engine::LogCapture& captured() { return *capture_; }
    engine::PreferenceStore& prefs() { return engine_->prefs(); }
    const std::filesystem::path& dataDir() const {
        return options_.dataDir.empty() ? dir_.path() : options_.dataDir;
    }
    // Why the make-up failed (no window, no renderer); empty when it did not.
    const std::string& error() const { return error_; }

    // Registers a scene made by `build` and loads it now.
    void LoadScene(const std::string& name, const std::function<void(engine::Engine&)>& build);
    // Runs `frames` frames of `seconds` each (default: one fixed step per frame).
    void Step(int frames = 1, float seconds = -1.0f);
    // Runs frames until `seconds` of game time have passed.
    void StepSeconds(float seconds, float frameSeconds = -1.0f);

private:
    TempDir dir_;
    TestEngineOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::LogCapture> capture_;
    std::string error_;
};

}  // namespace testing_support
