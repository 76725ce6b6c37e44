#include "app/engine_makeup.h"

#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/picture_cache.h"
#include "platform/speech.h"
#include "platform/step_blend.h"
#include "platform/ui.h"
#include "portal/portal_address.h"
#include "shared/report_figures.h"
#include "world/level/level_check.h"
#include "world/level/level_library.h"
#include "world/level/level_verdicts.h"

namespace game {

bool AssembleEngine(engine::Engine& engine, EngineMakeup makeup) {
    engine::PhysicsWorld::Install(engine);
    engine::StepBlends::Install(engine);
    engine::AnimationSystem::Install(engine);
    engine::AudioManager::Install(engine, makeup.audio);
    engine::PictureCache::Install(engine);

    std::unique_ptr<engine::Renderer> made;
    const bool hasWindow = makeup.window != nullptr;
    if (makeup.window) {
        engine.input().SetScreenSize(makeup.window->DrawableSize());
        made = engine::Renderer::Create(engine, std::move(makeup.window), makeup.render);
        if (!made) return false;
    } else {
        made = engine::Renderer::CreateHeadless(engine);
    }
    engine::Renderer& renderer = engine.SetModule(std::move(made));
    engine::Interface& interface = engine::Interface::Install(engine);
    renderer.SetInterfaceSource([&interface](engine::Vec2) -> const engine::UiDrawList& {
        return interface.BuildDrawList();
    });

    // The web client takes only an address the portal's rule allows, wherever it came from.
    if (!makeup.http.checkBaseUrl) makeup.http.checkBaseUrl = CheckPortalAddress;
    engine::HttpClient::Install(engine, std::move(makeup.http));
    // A voice only where there is a window and sound: headless runs stay silent.
    engine::Speech::Install(engine, !hasWindow || engine::AudioManager::Of(engine).IsSilent());
    engine.SetModule(std::make_unique<ReportFigures>());
    // Levels that passed the check are kept in the cache folder's "levels" (none without one).
    const std::filesystem::path& cache = engine.config().cacheDir;
    engine.SetModule(std::make_unique<level::CheckedLevels>(
        cache.empty() ? std::filesystem::path() : cache / "levels", &engine.log()));
    engine.SetModule(std::make_unique<level::LevelLibrary>());
    return true;
}

}  // namespace game
