/*
 * Boots an engine on a throwaway or given data folder and gives tests control of its scenes and
 * time. The constructor goes in order through configuration, engine, log capture and modules; with
 * `assemble` off it stops after the capture. LoadScene then starts a scene, and Step and
 * StepSeconds both advance it in frames of one fixed length.
 */
#include "support/test_engine.h"

#include "app/engine_makeup.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <random>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id keeps test programs running side by side apart, the counter separates folders
    // within one process, and the random number avoids a leftover folder from an earlier process
    // with the same id.
    path_ = fs::temp_directory_path() / ("planet-runner-test-" + std::to_string(getpid()) + "-" +
                                         std::to_string(counter++) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, as an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

TestEngine::TestEngine(TestEngineOptions options) : options_(std::move(options)) {
    engine::EngineConfig config;
    // A folder given in the options is not removed at the end, so a second engine can open it
    // again.
    config.dataDir = options_.dataDir.empty() ? dir_.path() : options_.dataDir;
    config.contentDir = options_.contentDir;
    config.cacheDir = options_.cacheDir;
    config.seed = options_.seed;
    config.fixedStep = options_.fixedStep;
    config.useSecretService = false;
    config.echoLog = false;
    config.memoryPreferences = options_.memoryPreferences;
    // The option can only switch the check on; where the configuration already has it on, false
    // leaves it on.
    config.checkWiring = config.checkWiring || options_.checkWiring;
    engine_ = std::make_unique<engine::Engine>(config);
    // Attached before the modules are made, so what they log while starting is caught too.
    capture_ = std::make_unique<engine::LogCapture>(engine_->log());
    if (!options_.assemble) return;
    if (options_.makeHttpClient) engine::HttpClient::Install(*engine_, options_.makeHttpClient());
    game::EngineMakeup makeup;
    makeup.audio = options_.audio;
    makeup.render = options_.render;
    // Tests read what was drawn.
    makeup.render.keepFrames = true;
    makeup.http = options_.http;
    // Without its window the engine still gets every module (the null renderer), and error()
    // says what went wrong.
    if (options_.window) makeup.window = engine::Window::Open(*options_.window, error_);
    if (!game::AssembleEngine(*engine_, std::move(makeup))) {
        error_ = "the renderer did not start";
        // The first make-up was moved away, so this retry uses a default one: no window, and
        // default settings for the other modules too.
        game::AssembleEngine(*engine_, {});
    }
}

void TestEngine::LoadScene(const std::string& name,
                           const std::function<void(engine::Engine&)>& build) {
    engine_->scenes().Register(name, build);
    engine_->Start(name);
}

void TestEngine::Step(int frames, float seconds) {
    const float dt = seconds > 0.0f ? seconds : options_.fixedStep;
    engine_->RunFrames(frames, dt);
}

void TestEngine::StepSeconds(float seconds, float frameSeconds) {
    const float dt = frameSeconds > 0.0f ? frameSeconds : options_.fixedStep;
    // Rounding keeps a quotient just under a whole number from losing a frame. At 0.02 a frame,
    // 0.5 seconds runs 25 frames, while 0.005 seconds rounds to none.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    engine_->RunFrames(frames, dt);
}

}  // namespace testing_support
