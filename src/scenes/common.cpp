#include "scenes/common.h"

#include "audio/sound_manager.h"
#include "frontend/access_panel.h"
#include "frontend/scene_controller.h"
#include "localisation/localisation_manager.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/ui_kit.h"
#include "shared/pref_keys.h"

namespace game {

using engine::SceneObject;

void AddSoundManager(engine::Engine& engine) {
    engine::World& world = engine.world();
    engine::SceneObject& root = world.Create("SoundManager");
    auto& manager = root.Add<VornSoundManager>();
    static const char* kEffects[] = {"effect0", "effect1", "effect2", "effect3", "effect4"};
    static const float kEffectVolume[] = {0.55f, 0.5f, 0.55f, 0.75f, 0.7f};
    // The two arrays and the loop bound of 5 belong together: the index picks a source's clip, its
    // volume and its turn in the manager's list.
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject& o = world.Create(std::string("Sound") + std::to_string(i), &root);
        auto& source = o.Add<engine::AudioSource>();
        source.clip = engine::AudioClip::Load(engine, std::string("audio/") + kEffects[i] + ".ogg");
        source.volume = kEffectVolume[i];
        manager.SoundAudioSources.emplace_back(&source);
    }
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject& o = world.Create(std::string("Music") + std::to_string(i), &root);
        auto& source = o.Add<engine::AudioSource>();
        source.clip = engine::AudioClip::Load(engine, "audio/music" + std::to_string(i) + ".ogg");
        source.loop = true;
        source.volume = 0.8f;
        manager.MusicAudioSources.emplace_back(&source);
    }
}

void EnsureLocalisation(engine::Engine& engine) {
    if (localisationManager::instance(engine)) return;
    engine::SceneObject& o = engine.world().Create("LocalisationManager");
    auto& manager = o.Add<localisationManager>();
    // Registered at once so that the labels built next find their text.
    engine.SetInstance(manager);
    const std::string stored = engine.prefs().GetString(prefkeys::kLanguage);
    if (!stored.empty()) {
        manager.LoadLocalizedText(stored);
        // A stored language that fails to load leaves isReady false and falls through to English,
        // so the labels still have a table.
        if (manager.isReady) return;
    }
    manager.LoadTable("gc_EN", false);
}

void BeginScene(engine::Engine& engine) {
    AddSoundManager(engine);
    EnsureLocalisation(engine);
    ApplyAccessSettings(engine);
}

void AddSkyBackdrop(engine::Engine& engine) {
    engine::World& world = engine.world();
    world.Create("Camera").Add<engine::Camera>().main = true;
    auto& lighting = world.Create("Sky").Add<engine::SceneLighting>();
    lighting.settings.skyTop = engine::Color::Hex(0x3d8fd6);
    lighting.settings.skyHorizon = engine::Color::Hex(0xbfe6ff);
    // Fog in the horizon's colour lets distant things fade into the sky.
    lighting.settings.fogColor = lighting.settings.skyHorizon;
}

SceneController& BeginScreenScene(engine::Engine& engine) {
    BeginScene(engine);
    AddSkyBackdrop(engine);
    return engine.world().Create("SceneController").Add<SceneController>();
}

SceneObject& AddLogo(engine::Engine& e, SceneObject& canvas, float y, float width) {
    SceneObject& logo = ui::Box(canvas, "Logo", {0.5f, 1.0f}, {0, y}, {width, width * 0.39f});
    const std::string code = e.prefs().GetString(prefkeys::kLanguage);
    // Skips a three-character prefix, so "gc_DE" gives "DE". Shorter codes and an empty one give
    // "EN": substr(3) would throw on fewer than three characters and return nothing on exactly
    // three.
    const std::string suffix = code.size() > 3 ? code.substr(3) : "EN";
    auto picture = engine::Picture::Load(e, "Images/logo/logo_" + suffix);
    auto& image = logo.Add<engine::Image>(picture);
    image.preserveAspect = true;
    image.raycastTarget = false;
    return logo;
}

}  // namespace game
