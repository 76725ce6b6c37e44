// VornSoundManager: the game's one place for music and sound effects, by index, obeying the
// player's music and effects switches. It survives scene changes, so music plays on from one
// scene to the next; later duplicates remove themselves.
//
// Effects: 0 jump, 1 coin and button, 2 slide, 3 crash, 4 revival.
// Music: 0 the default track, 1 to 4 the level tracks.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/core.h"

namespace game {

class VornSoundManager final : public engine::BehaviourOf<VornSoundManager> {
public:
    // The one of the engine (Engine::instance); null when there is none.
    static VornSoundManager* instance(engine::Engine& engine);

    std::vector<engine::Ref<engine::AudioSource>> SoundAudioSources;
    std::vector<engine::Ref<engine::AudioSource>> MusicAudioSources;
    bool musicFX = true;
    bool soundFX = true;
    bool playingMusic = false;
    // Music plays at half its source's volume under the effects.
    static constexpr float kMusicScale = 0.5f;
    // The access settings' volumes, 0..1, on top of each source's own volume.
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    // Sets both; music already playing takes the new volume at once.
    void SetVolumes(float music, float effects);
    std::string currentMusic;
    engine::Ref<engine::SceneObject> currentMusicObject;

    void PlaySound(int index);
    void PlayMusic(int index);
    void StopMusic();
    void JumpSound() { PlaySound(0); }
    void ButtonSound() { PlaySound(1); }
    void SlideSound() { PlaySound(2); }
    void DeathSound() { PlaySound(3); }
    void RevivalSound() { PlaySound(4); }
    void Level1Music() { PlayMusic(1); }
    void Level2Music() { PlayMusic(2); }
    void Level3Music() { PlayMusic(3); }
    void Level4Music() { PlayMusic(4); }

    void OnCreate() override;
    void OnPhysicsStep() override;
    void VisitRefs(engine::RefVisitor& visit) override {
        visit(SoundAudioSources, MusicAudioSources, currentMusicObject);
    }

private:
    bool duplicate_ = false;
};

}  // namespace game
