// Scenes: a registry from scene name to the builder that creates its objects.
//
// A load asked for during a frame takes effect once that frame's callbacks have all returned, so
// every preference change made by the handler that asked is in place before any object of the new
// scene is created. Objects kept across scenes survive; everything else is destroyed first.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

using SceneBuilder = std::function<void(Engine&)>;

class SceneRegistry {
public:
    void Register(std::string name, SceneBuilder builder);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

    // Asks for `name` to be loaded after the current frame's callbacks; a later request in the
    // same frame wins. An unknown name is refused with a warning.
    void Load(std::string_view name);
    const std::string& Current() const { return current_; }
    int LoadCount() const { return loads_; }

    // ---- the engine ----
    // Carries out a pending request; true when a scene was loaded.
    bool ApplyRequest(Engine& engine);
    bool LoadNow(Engine& engine, std::string_view name);

private:
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::string requested_;
    std::string current_;
    int loads_ = 0;
    Engine* engine_ = nullptr;
};

}  // namespace engine
