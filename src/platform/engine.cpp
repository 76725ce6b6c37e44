#include "platform/engine.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/assert.h"
#include "platform/world_loop.h"

namespace engine {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset. With no XDG_DATA_HOME and HOME=/home/me this
// gives /home/me/.local/share/planet-runner.
fs::path Engine::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / kApplicationId;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / kApplicationId;
    return fs::temp_directory_path() / kApplicationId;
}

fs::path Engine::DefaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return fs::path(xdg) / kApplicationId;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / kApplicationId;
    // The extra folder keeps the cache apart from the data, whose own fallback is the folder above
    // it.
    return fs::temp_directory_path() / kApplicationId / "cache";
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    log_.SetEcho(config_.echoLog);
    if (config_.seed) random_.Seed(*config_.seed);
    time_.SetFixedStep(config_.fixedStep);
    resources_.SetRoot(config_.contentDir.empty() ? Resources::DefaultRoot() : config_.contentDir);
    const fs::path dir = config_.dataDir.empty() ? DefaultDataDir() : config_.dataDir;
    if (config_.memoryPreferences) {
        prefs_ = PreferenceStore::InMemory(log_);
    } else {
        prefs_ = PreferenceStore::Open(dir / PreferenceStore::kFileName, log_);
    }
    credentials_ = config_.useSecretService
                       ? CredentialStore::Open(log_, kApplicationId, dir / kPendingCredentialsFile)
                       : CredentialStore::InMemory(log_);
    routines_ = std::make_unique<RoutineScheduler>(log_);
    world_ = std::make_unique<World>(*this);
    SyncRoutineClock();
}

Engine::~Engine() {
    // Routines hold frames that point into behaviours: end them before the world goes.
    routines_.reset();
    world_.reset();
    // Modules go last, so behaviours torn down with the world can still reach them.
    modules_.clear();
}

void Engine::SyncRoutineClock() {
    routines_->SetClock({time_.NowPrecise(), time_.UnscaledNowPrecise(), time_.FrameCount()});
}

void Engine::MissingModule(const char* name) {
    const std::string sentence = std::string("the ") + name +
                                 " module is missing; the engine was made without its modules "
                                 "(the game's make-up makes them all at start-up)";
    AssertFailed(sentence.c_str(), "module present", __FILE__, __LINE__);
}

void Engine::MissingModule(const std::type_info& type) {
    // The class's own name, without its namespaces: "AudioManager".
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (const size_t colons = name.rfind("::"); colons != std::string::npos)
        name = name.substr(colons + 2);
    MissingModule(name.c_str());
}

bool Engine::Start(std::string_view scene) {
    SyncRoutineClock();
    return scenes_.LoadNow(*this, scene);
}

// Hooks of one point run in the order they were added. A hook must not add another to its own
// point, as push_back may move the list RunHooks is walking.
void Engine::AddHook(FrameHook hook, std::function<void()> fn) {
    hooks_[static_cast<int>(hook)].push_back(std::move(fn));
}

void Engine::RunHooks(FrameHook hook) {
    for (auto& fn : hooks_[static_cast<int>(hook)]) WorldLoop::Guard(*world_, fn);
}

void Engine::RunFrame(float realSeconds) {
    WorldLoop::FlushCreations(*world_);
    const int steps = time_.BeginFrame(realSeconds);
    SyncRoutineClock();
    input_.BeginFrame();
    RunHooks(FrameHook::kFrameBegin);
    WorldLoop::RunFirstFrames(*world_);
    for (int i = 0; i < steps; ++i) {
        time_.BeginPhysicsStep();
        WorldLoop::RunPhysicsSteps(*world_);
        RunHooks(FrameHook::kPhysicsStep);
        time_.EndPhysicsStep();
    }
    RunHooks(FrameHook::kInterface);
    WorldLoop::RunFrameSteps(*world_);
    SyncRoutineClock();
    routines_->ResumeDue([this] { WorldLoop::FlushCreations(*world_); });
    RunHooks(FrameHook::kFrameEnd);
    if (scenes_.ApplyRequest(*this)) input_.DropPressesInProgress();
    WorldLoop::Collect(*world_);
}

void Engine::RunFrames(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) RunFrame(seconds);
}

}  // namespace engine
