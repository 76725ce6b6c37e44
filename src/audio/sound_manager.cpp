#include "audio/sound_manager.h"

#include "platform/audio.h"
#include "platform/engine.h"
#include "shared/access.h"
#include "shared/pref_keys.h"

namespace game {

VornSoundManager* VornSoundManager::instance(engine::Engine& engine) {
    return engine.instance<VornSoundManager>();
}

void VornSoundManager::OnCreate() {
    if (VornSoundManager* registered = instance(engine()); registered && registered != this) {
        // The registered manager plays on; this duplicate goes without touching the music.
        duplicate_ = true;
        world().Destroy(owner());
        return;
    }
    engine().SetInstance(*this);
    world().KeepAcrossScenes(owner());
    const AccessSettings access = AccessSettings::Effective(engine().prefs());
    musicVolume = static_cast<float>(access.musicVolume) / 100.0f;
    effectsVolume = static_cast<float>(access.effectsVolume) / 100.0f;

    if (engine().prefs().GetInt(prefkeys::kMusic) == prefkeys::kSwitchOff) {
        musicFX = false;
    } else {
        musicFX = true;
        PlayMusic(0);
        playingMusic = true;
    }
    soundFX = engine().prefs().GetInt(prefkeys::kSound) != prefkeys::kSwitchOff;
}

void VornSoundManager::PlayMusic(int index) {
    if (!musicFX) return;
    if (index < 0 || index >= static_cast<int>(MusicAudioSources.size())) return;
    engine::AudioSource* source = MusicAudioSources[static_cast<size_t>(index)].get();
    if (!source) return;
    engine::AudioManager& audio = engine::AudioManager::Of(engine());
    currentMusic = audio.PlayLoopingMusic(*source, kMusicScale * musicVolume, 1.0f, true);
    playingMusic = true;
}

void VornSoundManager::PlaySound(int index) {
    if (!soundFX) return;
    if (index < 0 || index >= static_cast<int>(SoundAudioSources.size())) return;
    engine::AudioSource* source = SoundAudioSources[static_cast<size_t>(index)].get();
    if (!source) return;
    engine::AudioManager::Of(engine()).PlayOneShot(*source, source->clip, effectsVolume);
}

void VornSoundManager::SetVolumes(float music, float effects) {
    effectsVolume = effects;
    if (music == musicVolume) return;
    musicVolume = music;
    engine::SceneObject* object = world().FindByName(currentMusic);
    if (!musicFX || !playingMusic || !object) return;
    if (engine::AudioSource* source = object->Get<engine::AudioSource>())
        currentMusic = engine::AudioManager::Of(engine()).PlayLoopingMusic(
            *source, kMusicScale * musicVolume, 1.0f, true);
}

// Leaves playingMusic as it is, so music stopped while the switch is on is not restarted by the
// next physics step.
void VornSoundManager::StopMusic() {
    engine::SceneObject* object = world().FindByName(currentMusic);
    currentMusicObject = object;
    if (!object) return;
    if (engine::AudioSource* source = object->Get<engine::AudioSource>())
        engine::AudioManager::Of(engine()).StopLoopingMusic(*source);
}

void VornSoundManager::OnPhysicsStep() {
    // A duplicate still has the defaults, musicFX true and playingMusic false, so a step reaching
    // it would start track 0 a second time.
    if (duplicate_) return;
    if (musicFX && !playingMusic) {
        // Switching music back on starts the default track, not the one that was stopped.
        PlayMusic(0);
    } else if (!musicFX && playingMusic) {
        StopMusic();
        playingMusic = false;
    }
}

}  // namespace game
