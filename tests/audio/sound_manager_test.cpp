// The game's sound manager against the real mixer on SDL's dummy driver: the music switch, the
// effects switch, stopping the track that plays, and one manager across scene changes.

#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/engine.h"
#include "support/test_engine.h"

namespace {

using engine::AudioManager;
using engine::AudioSource;
using game::VornSoundManager;

// A sound manager like the game's: five effect sources and five music sources, real clips.
VornSoundManager& MakeManager(engine::Engine& e, const std::string& name = "SoundManager") {
    // Every source hangs under this root object, and the order of insertion matters: the tests
    // address effects and tracks by their index in the two lists.
    engine::SceneObject& root = e.world().Create(name);
    auto& manager = root.Add<VornSoundManager>();
    for (int i = 0; i < 5; ++i) {
        auto& s = e.world().Create("Sound" + std::to_string(i), &root).Add<AudioSource>();
        s.clip = engine::AudioClip::Load(e, "audio/effect" + std::to_string(i) + ".ogg");
        manager.SoundAudioSources.emplace_back(&s);
    }
    for (int i = 0; i < 5; ++i) {
        auto& s = e.world().Create(name + "Music" + std::to_string(i), &root).Add<AudioSource>();
        s.clip = engine::AudioClip::Load(e, "audio/music" + std::to_string(i) + ".ogg");
        s.loop = true;
        manager.MusicAudioSources.emplace_back(&s);
    }
    return manager;
}

// Owns one engine per test. Start has to run before Playing is used, because it fills in the audio
// pointer.
class SoundManagerTest : public ::testing::Test {
protected:
    // A negative preference is not written, so the manager meets a missing key. Preferences are
    // set before the scene loads because the manager is created during the load.
    VornSoundManager& Start(int musicPref, int soundPref) {
        if (musicPref >= 0) t.prefs().SetInt("music", musicPref);
        if (soundPref >= 0) t.prefs().SetInt("sound", soundPref);
        audio = t.engine().module<AudioManager>();
        // The scene builder fills this local through its reference capture, so it must have run
        // before the return dereferences the pointer.
        VornSoundManager* made = nullptr;
        t.LoadScene("level", [&](engine::Engine& e) { made = &MakeManager(e); });
        t.Step(60);  // fades settle
        return *made;
    }
    const AudioSource* Playing() const { return audio->PlayingMusic(); }
    const AudioSource* Music(VornSoundManager& m, int i) const {
        return m.MusicAudioSources[i].get();
    }

    testing_support::TestEngine t;
    AudioManager* audio = nullptr;
};

TEST_F(SoundManagerTest, MusicSwitchAtNeverChosenOffAndOn) {
    struct Case {
        int pref;  // -1: missing
        bool plays;
    };
    // Only a stored 1 turns the music off; a missing key, 0 and 2 all leave it on. Each case gets
    // its own engine so that no preference or playing track carries over from the case before.
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{2, true}}) {
        testing_support::TestEngine fresh;
        if (c.pref >= 0) fresh.prefs().SetInt("music", c.pref);
        AudioManager& a = *fresh.engine().module<AudioManager>();
        VornSoundManager* m = nullptr;
        fresh.LoadScene("s", [&](engine::Engine& e) { m = &MakeManager(e); });
        fresh.Step(60);
        EXPECT_EQ(m->musicFX, c.plays) << c.pref;
        EXPECT_EQ(a.PlayingMusic() != nullptr, c.plays) << c.pref;
        if (c.plays) {
            EXPECT_EQ(a.PlayingMusic(), m->MusicAudioSources[0].get());
        }
        // Asking for a track must not get round the switch: with preference 1 nothing plays even
        // after this call, while in the other cases some track still does.
        m->Level2Music();
        fresh.Step(60);
        EXPECT_EQ(a.PlayingMusic() != nullptr, c.plays)
            << "PlayMusic does nothing while music is off";
    }
}

// Switching the music back on starts track 0 and does not resume track 3, which was playing when
// it was switched off.
TEST_F(SoundManagerTest, OffThenOnPlaysTrackZeroNotTheLevelTrack) {
    VornSoundManager& m = Start(2, 2);
    m.Level3Music();
    t.Step(60);
    EXPECT_EQ(Playing(), Music(m, 3));
    EXPECT_EQ(audio->AudibleMusicCount(), 1) << "only one track is heard";
    // Assigning the switch is enough to stop the music; no separate stop call follows. The steps
    // give the fade time to finish before the state is checked.
    m.musicFX = false;
    t.Step(60);
    EXPECT_EQ(Playing(), nullptr);
    EXPECT_FALSE(m.playingMusic);
    m.musicFX = true;
    t.Step(60);
    EXPECT_EQ(Playing(), Music(m, 0));
}

TEST_F(SoundManagerTest, TheStopHitsTheTrackActuallyPlaying) {
    VornSoundManager& m = Start(-1, -1);
    m.Level1Music();
    // Ten steps are far fewer than the 60 used elsewhere to let fades settle, so the second
    // request follows closely on the first. The later stop must then act on track 0, not on the
    // level track.
    t.Step(10);
    m.PlayMusic(0);
    t.Step(60);
    EXPECT_EQ(Playing(), Music(m, 0));
    m.musicFX = false;
    t.Step(60);
    EXPECT_EQ(Playing(), nullptr);
    EXPECT_EQ(audio->AudibleMusicCount(), 0);
    // The manager still refers to track 0's object after the stop. The assertion guards the
    // dereference on the next line.
    ASSERT_TRUE(m.currentMusicObject);
    EXPECT_EQ(m.currentMusicObject.get(), &Music(m, 0)->owner());
}

TEST_F(SoundManagerTest, EffectsOffSilencesEveryEffectButNotTheMusic) {
    VornSoundManager& m = Start(2, 1);
    EXPECT_FALSE(m.soundFX);
    // The counter is compared with a baseline, so the test does not depend on what was started
    // during setup.
    const int before = audio->OneShotsStarted();
    m.JumpSound();
    m.ButtonSound();
    m.SlideSound();
    m.DeathSound();
    m.RevivalSound();
    EXPECT_EQ(audio->OneShotsStarted(), before);
    EXPECT_NE(Playing(), nullptr);

    m.soundFX = true;
    for (int i = 0; i < 5; ++i) m.PlaySound(i);
    EXPECT_EQ(audio->OneShotsStarted(), before + 5);
    // The total alone would also fit five shots on one source, so each source is checked for
    // exactly one. No engine step comes between playing and counting.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.SoundAudioSources[i]->OneShotCount(), 1) << i;
}

TEST_F(SoundManagerTest, OneManagerAcrossSceneChanges) {
    VornSoundManager& m = Start(-1, -1);
    const AudioSource* track = Playing();
    // Without this check, the comparison at the end would also pass if no music had ever played.
    ASSERT_NE(track, nullptr);
    // Each load of this scene builds a second manager under another name, which lets the test look
    // for leftovers by name.
    t.engine().scenes().Register("next", [](engine::Engine& e) { MakeManager(e, "Duplicate"); });
    for (int i = 0; i < 3; ++i) {
        t.engine().scenes().Load("next");
        t.Step(30);
    }
    // The first manager must outlive three scene loads and remain the registered instance, while
    // the duplicates' root objects are gone. The same track pointer and an audible count of one
    // show that no duplicate added or replaced music.
    EXPECT_EQ(VornSoundManager::instance(t.engine()), &m);
    EXPECT_EQ(t.world().FindByName("Duplicate"), nullptr);
    EXPECT_EQ(Playing(), track) << "the duplicate does not restart the music";
    EXPECT_EQ(audio->AudibleMusicCount(), 1);
}

}  // namespace
