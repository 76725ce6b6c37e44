// The engine: the services every behaviour uses and the fixed-step main loop that drives them.
//
// One frame (RunFrame):
//   1. input events queued since the last frame take effect
//   2. OnFirstFrame for behaviours that have not had it
//   3. as many fixed physics steps as the scaled time owes (bounded): OnPhysicsStep, then the
//      physics world's reports
//   4. interface input (button presses, drags)
//   5. OnFrame
//   6. timed routines and delayed calls that are due
//   7. animation and audio updates, then a requested scene change (presses still in progress are
//      dropped with the old scene)
// Rendering happens after RunFrame returns. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace engine {

struct EngineConfig {
    std::filesystem::path dataDir;     // empty: the player's data folder
    std::filesystem::path contentDir;  // empty: found beside the executable
    // Where work that is costly to redo (rasterised pictures, level checks) is kept between
    // launches; empty: nothing is kept, everything is worked out afresh (tests).
    std::filesystem::path cacheDir;
    std::optional<std::uint64_t> seed;
    float fixedStep = Time::kDefaultFixedStep;
    bool useSecretService = true;
    bool echoLog = true;
    // Keep preferences in memory only (tests that need no file).
    bool memoryPreferences = false;
    // Keep the logs of fired animation triggers (AnimationSystem::FiredTriggers and each
    // animator's FiredTriggers) that scene tests read. The game turns them off: each entry copies
    // names, and every animator would keep room for its list. Trigger counts are always kept.
    bool logFiredTriggers = true;
    // The wiring check: a behaviour created with a required reference empty (RequireRefs) says so
    // in one warning line. On in debug builds; tests turn it on in any build.
#ifdef NDEBUG
    bool checkWiring = false;
#else
    bool checkWiring = true;
#endif
};

// Points of the frame where platform modules (physics, interface, animation, audio) plug in.
enum class FrameHook { kFrameBegin, kPhysicsStep, kInterface, kFrameEnd, kCount };

class Engine {
public:
    static constexpr const char* kApplicationId = "planet-runner";
    // In the data folder: names of secret-service items still to be removed (never values).
    static constexpr const char* kPendingCredentialsFile = "credentials-pending";

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Resources& resources() { return resources_; }
    PreferenceStore& prefs() { return *prefs_; }
    CredentialStore& credentials() { return *credentials_; }
    World& world() { return *world_; }
    RoutineScheduler& routines() { return *routines_; }
    SceneRegistry& scenes() { return scenes_; }
    const EngineConfig& config() const { return config_; }

    // Loads the first scene at once.
    bool Start(std::string_view scene);
    // Runs one frame that lasted `realSeconds` of real time.
    void RunFrame(float realSeconds);
    // Runs `frames` frames of `seconds` each.
    void RunFrames(int frames, float seconds);

    void AddHook(FrameHook hook, std::function<void()> fn);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // The engine's modules (physics, animation, audio, renderer, interface, web client, ...),
    // owned here so they live as long as the world they serve. The game's make-up
    // (app/engine_makeup.h) creates every one of them once, right after the engine; module<T>()
    // is how everything finds them (null only in an engine made without them).
    template <class T>
    T* module() const;
    template <class T>
    T& SetModule(std::unique_ptr<T> m);
    // The module that the caller cannot work without: an engine made without it is a wiring
    // fault, reported through the assertion hook with the module's name.
    template <class T>
    T& require() const;
    // A module the engine lacks where one is needed is a wiring fault: this says which and stops.
    [[noreturn]] static void MissingModule(const char* name);
    [[noreturn]] static void MissingModule(const std::type_info& type);

    // The game's single-instance behaviours (the run manager, the track generator, the touch
    // input, ...), one per class: a behaviour registers itself when it is created and the entry
    // empties by itself once its object is gone (it is a safe reference). Each such class reaches
    // its instance through a static Instance(engine) that asks this. T may also be an interface
    // the behaviour implements, for folders that may not name its class: the behaviour registers
    // once more as SetInstance<Interface>(*this), and they ask instance<Interface>().
    template <class T>
    T* instance() const;
    template <class T>
    void SetInstance(T& behaviour);

    static std::filesystem::path DefaultDataDir();
    // The player's cache folder (XDG_CACHE_HOME, else ~/.cache), under the game's id.
    static std::filesystem::path DefaultCacheDir();

private:
    void RunHooks(FrameHook hook);
    void SyncRoutineClock();

    struct ModuleBase {
        virtual ~ModuleBase() = default;
    };
    template <class T>
    struct ModuleHolder final : ModuleBase {
        std::unique_ptr<T> value;
    };

    EngineConfig config_;
    Log log_;
    Time time_;
    Random random_;
    Input input_;
    Resources resources_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<CredentialStore> credentials_;
    std::unique_ptr<RoutineScheduler> routines_;
    SceneRegistry scenes_;
    std::vector<std::function<void()>> hooks_[static_cast<int>(FrameHook::kCount)];
    std::vector<std::unique_ptr<ModuleBase>> modules_;  // destroyed after the world
    std::vector<std::pair<std::type_index, Ref<Behaviour>>> instances_;
    std::unique_ptr<World> world_;
    bool quitRequested_ = false;
};

template <class T>
T* Engine::module() const {
    for (const auto& m : modules_)
        if (auto* h = dynamic_cast<ModuleHolder<T>*>(m.get())) return h->value.get();
    return nullptr;
}

template <class T>
T& Engine::require() const {
    T* found = module<T>();
    if (!found) MissingModule(typeid(T));
    return *found;
}

template <class T>
T* Engine::instance() const {
    for (const auto& [type, ref] : instances_)
        if (type == std::type_index(typeid(T))) {
            if constexpr (std::is_base_of_v<Behaviour, T>)
                return static_cast<T*>(ref.get());
            else
                return dynamic_cast<T*>(ref.get());
        }
    return nullptr;
}

template <class T>
void Engine::SetInstance(T& behaviour) {
    Behaviour* target = nullptr;
    if constexpr (std::is_base_of_v<Behaviour, T>)
        target = &behaviour;
    else
        target = dynamic_cast<Behaviour*>(&behaviour);
    ENGINE_ASSERT(target, "an instance registered for an interface is not a behaviour");
    for (auto& [type, ref] : instances_)
        if (type == std::type_index(typeid(T))) {
            ref = target;
            return;
        }
    instances_.emplace_back(std::type_index(typeid(T)), Ref<Behaviour>(target));
}

template <class T>
T& Engine::SetModule(std::unique_ptr<T> m) {
    auto holder = std::make_unique<ModuleHolder<T>>();
    holder->value = std::move(m);
    T& ref = *holder->value;
    modules_.push_back(std::move(holder));
    return ref;
}

}  // namespace engine
