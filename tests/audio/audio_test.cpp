// The audio manager's logic: clips, one-shots, music with fades and cross-fades, music kept across
// scenes, and the same behaviour with a device (ctest's dummy driver), in a headless run and with
// no audio driver at all.

#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "audio/audio_test_support.h"
#include "support/test_engine.h"

namespace {

using audio_test::ScopedEnv;
using audio_test::Tone;
using audio_test::WriteToneWav;
using engine::AudioClip;
using engine::AudioManager;
using engine::AudioSettings;
using engine::AudioSource;
using engine::ClipRef;
using engine::Engine;
using engine::LogLevel;
using engine::SceneObject;
using testing_support::TempDir;
using testing_support::TestEngine;

namespace fs = std::filesystem;

// Game time per step in seconds. 50 steps make one second, so 25 steps are half of a one-second
// fade.
constexpr float kStep = 0.02f;

// The tests marked TEST_P run once per mode: with SDL's dummy driver, with the manager told to be
// silent, and with a driver name that SDL cannot open. The last two must end in the same silent
// state.
enum class Mode { kDevice, kHeadless, kNoDriver };

// Supplies the suffix of each test's name, which GoogleTest requires to be unique and made of
// letters, digits or underscores. The return after the switch serves values outside the enum.
std::string ModeName(const testing::TestParamInfo<Mode>& info) {
    switch (info.param) {
        case Mode::kDevice:
            return "Device";
        case Mode::kHeadless:
            return "Headless";
        case Mode::kNoDriver:
            return "NoDriver";
    }
    return "?";
}

// Counts lines and not occurrences: a line that holds the text twice counts once. Lines of other
// levels are left out, so a warning with the same words does not count.
int InfoLinesContaining(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::kInfo && line.text.find(text) != std::string::npos) ++n;
    return n;
}

// An engine with an audio manager in the given mode and a few synthesised clips.
class AudioRig {
public:
    // The driver variable is set first, because SDL reads it when the audio device is opened,
    // which happens while the engine is made. The three music tones last 1 s and the effect 0.3 s;
    // the tests choose their steps around these lengths. The tones differ in pitch so that each
    // clip has content of its own.
    explicit AudioRig(Mode mode) {
        // SDL's dummy driver opens everywhere and mixes in real time without being heard.
        driver_.emplace("SDL_AUDIODRIVER", mode == Mode::kNoDriver ? "no-such-driver" : "dummy");
        testing_support::TestEngineOptions options;
        options.memoryPreferences = true;
        options.audio.silent = mode == Mode::kHeadless;
        engine_ = std::make_unique<TestEngine>(options);
        audio_ = engine().module<AudioManager>();
        toneA = audio_->LoadClipFile(WriteToneWav(clips_.path(), "a.wav", {440.0, 1.0}));
        toneB = audio_->LoadClipFile(WriteToneWav(clips_.path(), "b.wav", {660.0, 1.0}));
        toneC = audio_->LoadClipFile(WriteToneWav(clips_.path(), "c.wav", {550.0, 1.0}));
        shot = audio_->LoadClipFile(WriteToneWav(clips_.path(), "shot.wav", {880.0, 0.3}));
    }

    TestEngine& test() { return *engine_; }
    Engine& engine() { return engine_->engine(); }
    AudioManager& audio() { return *audio_; }
    const fs::path& clipsDir() const { return clips_.path(); }

    // Loads a scene named `name` whose builder is `build`.
    void Scene(const std::string& name, const std::function<void(Engine&)>& build) {
        engine_->LoadScene(name, build);
    }

    // The source belongs to the scene's world, and the reference is good for as long as its object
    // lives. Tests keep its address from inside the scene builder, so they must not use it after
    // the object is destroyed or its scene is left, unless the object is kept across scenes.
    static AudioSource& Source(Engine& e, const std::string& name, ClipRef clip,
                               float volume = 1.0f, bool loop = false,
                               SceneObject* parent = nullptr) {
        SceneObject& o = e.world().Create(name, parent);
        auto& s = o.Add<AudioSource>();
        s.clip = std::move(clip);
        s.volume = volume;
        s.loop = loop;
        return s;
    }

    void Step(int frames) { engine_->Step(frames, kStep); }
    void Seconds(float s) { engine_->StepSeconds(s, kStep); }

    // Mixer channels sounding, as expected in this mode: none when silent.
    int Channels(int audible) const { return audio_->IsSilent() ? 0 : audible; }

    ClipRef toneA, toneB, toneC, shot;

private:
    // Members are destroyed in reverse order, so the engine goes first, then the folder with its
    // clip files, and the driver setting last. The manager is owned by the engine, and the pointer
    // here is just a shortcut to it.
    std::optional<ScopedEnv> driver_;
    TempDir clips_;
    std::unique_ptr<TestEngine> engine_;
    AudioManager* audio_ = nullptr;
};

class AudioModes : public testing::TestWithParam<Mode> {};

INSTANTIATE_TEST_SUITE_P(Modes, AudioModes,
                         testing::Values(Mode::kDevice, Mode::kHeadless, Mode::kNoDriver),
                         ModeName);

// Being silent is a normal state: the reason appears as one information line and not as a warning,
// even when the driver could not be opened. Exactly one line is expected, so a message repeated
// per clip or per frame would fail.
TEST_P(AudioModes, SilentModesSayWhyOnceAndDeviceModeDescribesTheDevice) {
    AudioRig rig(GetParam());
    const auto& log = rig.test().captured();
    if (GetParam() == Mode::kDevice) {
        EXPECT_FALSE(rig.audio().IsSilent());
        EXPECT_EQ(rig.audio().Description(), "dummy, 44100 Hz, 2 channels, S16LE");
        EXPECT_EQ(InfoLinesContaining(log, "Sound: dummy"), 1);
        EXPECT_EQ(InfoLinesContaining(log, "Sound is off"), 0);
    } else {
        EXPECT_TRUE(rig.audio().IsSilent());
        EXPECT_EQ(InfoLinesContaining(log, "Sound is off"), 1);
        EXPECT_EQ(rig.audio().SoundingChannels(), 0);
    }
    EXPECT_TRUE(log.Warnings().empty());
}

// One-shots have a count of their own and leave PlayCount alone, yet they make the source report
// that it is playing. The manager tracks their end by its own clock, so the same expectations hold
// where nothing is mixed.
TEST_P(AudioModes, OneShotPlaysOnceAndOverlapsWithOthers) {
    AudioRig rig(GetParam());
    AudioSource* source = nullptr;
    rig.Scene("level",
              [&](Engine& e) { source = &AudioRig::Source(e, "Effects", rig.shot, 0.7f); });
    rig.Step(1);

    source->PlayOneShot(rig.shot);
    EXPECT_EQ(rig.audio().OneShotsStarted(), 1);
    EXPECT_EQ(source->OneShotCount(), 1);
    EXPECT_EQ(source->PlayCount(), 0);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(1));

    rig.Step(10);  // 0.2 s of a 0.3 s clip
    EXPECT_TRUE(source->IsPlaying());
    // Six more steps bring the total to 0.32 s, just past the 0.3 s clip. The mixer channel may be
    // held for kReleaseSeconds longer, so the channel count is checked after that wait.
    rig.Step(6);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(rig.audio().OneShotsPlaying(), 0);
    EXPECT_EQ(rig.audio().OneShotsStarted(), 1) << "a one-shot does not repeat";
    rig.Seconds(AudioManager::kReleaseSeconds + kStep);
    EXPECT_EQ(rig.audio().SoundingChannels(), 0) << "the mixer follows the manager's clock";

    // Three at once all sound, each on its own channel.
    for (int i = 0; i < 3; ++i) rig.audio().PlayOneShot(*source, rig.shot);
    EXPECT_EQ(rig.audio().OneShotsPlaying(), 3);
    EXPECT_EQ(rig.audio().OneShotsStarted(), 4);
    EXPECT_EQ(source->OneShotCount(), 4);
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(3));
}

// Asks for six more effects than the mixer has channels. Some channels are reserved for music, so
// the effects may fill the rest and no more, while the number started still counts those that were
// cut. After 0.4 s even the last of the 0.3 s clips has ended.
TEST_P(AudioModes, MoreOneShotsThanChannelsCutTheOldestAndKeepCounting) {
    AudioRig rig(GetParam());
    AudioSource* source = nullptr;
    rig.Scene("level", [&](Engine& e) { source = &AudioRig::Source(e, "Effects", rig.shot); });
    constexpr int kShots = AudioManager::kMixerChannels + 6;
    for (int i = 0; i < kShots; ++i) source->PlayOneShot(rig.shot);
    EXPECT_EQ(rig.audio().OneShotsStarted(), kShots);
    EXPECT_EQ(rig.audio().SoundingChannels(),
              rig.Channels(AudioManager::kMixerChannels - AudioManager::kMusicChannels));
    rig.Seconds(0.4f);
    EXPECT_FALSE(source->IsPlaying());
}

// The target is the source's volume times the scale, here 0.8 * 0.5 = 0.4, reached in a straight
// line over one second: 0.2 after 25 steps and 0.4 after 50. The track takes its channel at once,
// while its volume is still zero. Looping does not count as a new play.
TEST_P(AudioModes, MusicFadesInToSourceVolumeTimesScale) {
    AudioRig rig(GetParam());
    AudioSource* music = nullptr;
    rig.Scene("menu", [&](Engine& e) { music = &AudioRig::Source(e, "Music0", rig.toneA, 0.8f); });

    const std::string name = rig.audio().PlayLoopingMusic(*music, 0.5f, 1.0f, false);
    EXPECT_EQ(name, "Music0");
    EXPECT_EQ(rig.audio().PlayingMusic(), music);
    EXPECT_FLOAT_EQ(rig.audio().MusicVolume(*music), 0.0f);
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(1));

    rig.Step(25);
    EXPECT_NEAR(rig.audio().MusicVolume(*music), 0.2f, 1e-4);
    rig.Step(25);
    EXPECT_NEAR(rig.audio().MusicVolume(*music), 0.4f, 1e-4);
    rig.Seconds(3.0f);  // past the clip's length: it loops
    EXPECT_NEAR(rig.audio().MusicVolume(*music), 0.4f, 1e-4);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->PlayCount(), 1);

    // The source's volume is followed while the track plays.
    music->volume = 0.4f;
    // One step is enough for a changed source volume to arrive, with no new fade: 0.4 * 0.5 = 0.2.
    rig.Step(1);
    EXPECT_NEAR(rig.audio().MusicVolume(*music), 0.2f, 1e-4);
}

// The new track becomes the playing one as soon as it is started, while the old one stays in the
// list, marked as fading out. The list runs from older to newer, so the old track is at index 0
// until it is dropped.
TEST_P(AudioModes, ASecondTrackCrossFadesAndLeavesOnlyItselfAudible) {
    AudioRig rig(GetParam());
    AudioSource* a = nullptr;
    AudioSource* b = nullptr;
    rig.Scene("menu", [&](Engine& e) {
        a = &AudioRig::Source(e, "Music0", rig.toneA);
        b = &AudioRig::Source(e, "Music1", rig.toneB);
    });
    rig.audio().PlayLoopingMusic(*a, 0.5f, 1.0f, false);
    rig.Seconds(1.0f);
    rig.audio().PlayLoopingMusic(*b, 0.5f, 1.0f, false);
    EXPECT_EQ(rig.audio().PlayingMusic(), b);

    rig.Step(25);  // halfway through the cross-fade both are heard
    EXPECT_NEAR(rig.audio().MusicVolume(*a), 0.25f, 1e-4);
    EXPECT_NEAR(rig.audio().MusicVolume(*b), 0.25f, 1e-4);
    EXPECT_EQ(rig.audio().AudibleMusicCount(), 2);
    ASSERT_EQ(rig.audio().MusicTracks().size(), 2u);
    EXPECT_TRUE(rig.audio().MusicTracks()[0].fadingOut);
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(2));

    // With the 25 steps before, this makes 51, one more than the one-second fade needs. The extra
    // step leaves room for rounding, and by then the old track must have left the list and given
    // up its channel.
    rig.Step(26);
    EXPECT_EQ(rig.audio().AudibleMusicCount(), 1);
    ASSERT_EQ(rig.audio().MusicTracks().size(), 1u);
    EXPECT_EQ(rig.audio().MusicTracks()[0].source, b);
    EXPECT_EQ(rig.audio().MusicTracks()[0].name, "Music1");
    EXPECT_NEAR(rig.audio().MusicVolume(*b), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(rig.audio().MusicVolume(*a), 0.0f);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(1));
}

// The third track arrives 0.2 s into the cross-fade, when the first is still at 0.8 and the second
// has reached 0.2. One of them has to give way at once for the limit of two to hold; the test does
// not fix which. The limit is checked after each of 60 steps, 1.2 s in all, which outlasts the
// last fade.
TEST_P(AudioModes, AThirdTrackDuringACrossFadeNeverMixesMoreThanTwo) {
    AudioRig rig(GetParam());
    AudioSource* a = nullptr;
    AudioSource* b = nullptr;
    AudioSource* c = nullptr;
    rig.Scene("menu", [&](Engine& e) {
        a = &AudioRig::Source(e, "Music0", rig.toneA);
        b = &AudioRig::Source(e, "Music1", rig.toneB);
        c = &AudioRig::Source(e, "Music2", rig.toneC);
    });
    rig.audio().PlayLoopingMusic(*a, 1.0f, 1.0f, false);
    rig.Seconds(1.0f);
    rig.audio().PlayLoopingMusic(*b, 1.0f, 1.0f, false);
    rig.Step(10);
    rig.audio().PlayLoopingMusic(*c, 1.0f, 1.0f, false);
    EXPECT_LE(rig.audio().MusicTracks().size(), 2u);
    EXPECT_LE(rig.audio().SoundingChannels(), 2);
    for (int i = 0; i < 60; ++i) {
        rig.Step(1);
        EXPECT_LE(rig.audio().MusicTracks().size(), 2u);
    }
    ASSERT_EQ(rig.audio().MusicTracks().size(), 1u);
    EXPECT_EQ(rig.audio().PlayingMusic(), c);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(1));
}

// Asking again for a track that is already in the list must carry on from its present volume. The
// first repeat comes at 0.25, halfway up to 0.5, and the volume must still read 0.25 directly
// after the call. A restart would drop it to zero and raise PlayCount to 2.
TEST_P(AudioModes, StartingTheSameTrackAgainKeepsItGoingAndCanBringItBackFromAFadeOut) {
    AudioRig rig(GetParam());
    AudioSource* a = nullptr;
    AudioSource* b = nullptr;
    rig.Scene("menu", [&](Engine& e) {
        a = &AudioRig::Source(e, "Music0", rig.toneA);
        b = &AudioRig::Source(e, "Music1", rig.toneB);
    });
    rig.audio().PlayLoopingMusic(*a, 0.5f, 1.0f, false);
    rig.Step(25);
    rig.audio().PlayLoopingMusic(*a, 0.5f, 1.0f, false);  // no restart from silence
    EXPECT_NEAR(rig.audio().MusicVolume(*a), 0.25f, 1e-4);
    rig.Seconds(1.0f);
    EXPECT_NEAR(rig.audio().MusicVolume(*a), 0.5f, 1e-4);
    EXPECT_EQ(a->PlayCount(), 1);

    rig.audio().PlayLoopingMusic(*b, 0.5f, 1.0f, false);
    rig.Step(25);  // a is at half its level on the way out
    // Both tracks are at 0.25 here, one falling and one rising. The call reverses the roles: the
    // first climbs from 0.25 back to 0.5, and the second fades out and leaves the list. Neither is
    // started anew, so both play counts stay at 1.
    rig.audio().PlayLoopingMusic(*a, 0.5f, 1.0f, false);
    EXPECT_EQ(rig.audio().PlayingMusic(), a);
    EXPECT_NEAR(rig.audio().MusicVolume(*a), 0.25f, 1e-4);
    rig.Seconds(1.0f);
    EXPECT_NEAR(rig.audio().MusicVolume(*a), 0.5f, 1e-4);
    ASSERT_EQ(rig.audio().MusicTracks().size(), 1u);
    EXPECT_EQ(rig.audio().MusicTracks()[0].source, a);
    EXPECT_EQ(a->PlayCount(), 1);
    EXPECT_EQ(b->PlayCount(), 1);
}

// A negative fade stands for the fade the track was started with, here 0.4 s. Zero ends the track
// within the call itself, without a step. Each case gets a fresh rig, so no track or channel
// carries over from the one before.
TEST_P(AudioModes, StoppedMusicFadesOutAndGoesSilent) {
    struct Case {
        const char* what;
        float fade;         // passed to StopLoopingMusic
        float silentAfter;  // seconds
    };
    const Case cases[] = {
        {"the fade it started with", -1.0f, 0.4f},
        {"a longer fade", 2.0f, 2.0f},
        {"at once", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioRig rig(GetParam());
        AudioSource* music = nullptr;
        rig.Scene("menu", [&](Engine& e) { music = &AudioRig::Source(e, "Music0", rig.toneA); });
        rig.audio().PlayLoopingMusic(*music, 1.0f, 0.4f, false);
        rig.Seconds(0.4f);
        EXPECT_NEAR(rig.audio().MusicVolume(*music), 1.0f, 1e-4);

        rig.audio().StopLoopingMusic(*music, c.fade);
        // Stopped music is no longer the playing music, even though the source goes on sounding
        // until its fade ends. Code that asks which track is current therefore sees none during
        // the fade.
        EXPECT_EQ(rig.audio().PlayingMusic(), nullptr);
        if (c.silentAfter > 0.0f) {
            rig.Seconds(c.silentAfter / 2);
            EXPECT_NEAR(rig.audio().MusicVolume(*music), 0.5f, 1e-3);
            EXPECT_TRUE(music->IsPlaying());
            // The first half of the fade has brought the volume from 1.0 to 0.5. The second half
            // gets one step more than it needs, so that rounding cannot leave the track in the
            // list.
            rig.Seconds(c.silentAfter / 2 + kStep);
        }
        EXPECT_FALSE(music->IsPlaying());
        EXPECT_TRUE(rig.audio().MusicTracks().empty());
        EXPECT_EQ(rig.audio().AudibleMusicCount(), 0);
        EXPECT_EQ(rig.audio().SoundingChannels(), 0);
    }
}

// A time scale of zero stops game time, so Now stays at 0 while 25 steps of 0.02 s still carry the
// one-second fade halfway. Fades tied to game time would hang while a pause menu is open.
TEST_P(AudioModes, FadesRunOnRealTimeWhileTheGameIsPaused) {
    AudioRig rig(GetParam());
    AudioSource* music = nullptr;
    rig.Scene("level", [&](Engine& e) { music = &AudioRig::Source(e, "Music0", rig.toneA); });
    rig.engine().time().SetTimeScale(0.0f);
    rig.audio().PlayLoopingMusic(*music, 1.0f, 1.0f, false);
    rig.Step(25);
    EXPECT_NEAR(rig.audio().MusicVolume(*music), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(rig.engine().time().Now(), 0.0f);
}

// A scene change takes children away with their parent, so persistent music must move to the root
// to survive. It is also renamed when another object shares its name, since the returned name is
// what later code uses to find it: with a second Music0 about, it becomes "Music0 (1)".
TEST_P(AudioModes, PersistentMusicMovesToTheRootAndOutlivesTheScene) {
    AudioRig rig(GetParam());
    AudioSource* music = nullptr;
    AudioSource* other = nullptr;
    rig.Scene("menu", [&](Engine& e) {
        SceneObject& manager = e.world().Create("SoundManager");
        music = &AudioRig::Source(e, "Music0", rig.toneA, 1.0f, false, &manager);
        other = &AudioRig::Source(e, "Music1", rig.toneB, 1.0f, false, &manager);
        e.world().Create("Music0");  // a namesake elsewhere in the scene
    });
    rig.engine().scenes().Register("level", [&](Engine& e) {
        e.world().Create("Music0");
        e.world().Create("Ground");
    });

    const std::string name = rig.audio().PlayLoopingMusic(*music, 0.5f, 1.0f, true);
    EXPECT_EQ(name, "Music0 (1)");
    EXPECT_EQ(music->owner().name, name);
    EXPECT_EQ(music->owner().Parent(), nullptr);
    EXPECT_TRUE(music->owner().IsKeptAcrossScenes());
    // A source made persistent once keeps its name, whatever shares it later.
    EXPECT_EQ(rig.audio().PlayLoopingMusic(*music, 0.5f, 1.0f, true), name);
    // A name nobody else carries stays as it is.
    EXPECT_EQ(rig.audio().PlayLoopingMusic(*other, 0.5f, 1.0f, true), "Music1");

    // The line above made Music1 the playing track, so the first one is asked for again before the
    // scene changes. One second then completes the cross-fade, which leaves a single track to
    // follow into the next scene.
    rig.audio().PlayLoopingMusic(*music, 0.5f, 1.0f, true);
    rig.Seconds(1.0f);
    rig.engine().scenes().Load("level");
    rig.Step(1);
    ASSERT_EQ(rig.engine().scenes().Current(), "level");
    // The new scene has a Music0 of its own, but the unique name still leads to the kept object.
    // The play count of 1 further down shows that the track ran through the change and was not
    // started again.
    ASSERT_EQ(rig.engine().world().FindByName(name), &music->owner());
    EXPECT_EQ(rig.audio().PlayingMusic(), music);
    EXPECT_NEAR(rig.audio().MusicVolume(*music), 0.5f, 1e-4);
    rig.Seconds(1.0f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(1));
    EXPECT_EQ(music->PlayCount(), 1);
}

// Runs through five ways in which a source can stop being able to play. In each, the manager must
// drop the track without a fade, although the music was started with one of 0.2 s. The 0.5 s
// before the end brings the track to full volume, so it is sounding when it is cut.
TEST_P(AudioModes, MusicOnASourceThatGoesEndsWithIt) {
    struct Case {
        const char* what;
        std::function<void(AudioRig&, AudioSource&)> end;
    };
    const Case cases[] = {
        {"scene change", [](AudioRig& rig, AudioSource&) { rig.engine().scenes().Load("empty"); }},
        {"object deactivated", [](AudioRig&, AudioSource& s) { s.owner().SetActive(false); }},
        {"source disabled", [](AudioRig&, AudioSource& s) { s.SetEnabled(false); }},
        {"object destroyed",
         [](AudioRig& rig, AudioSource& s) { rig.engine().world().Destroy(s.owner()); }},
        {"stopped", [](AudioRig&, AudioSource& s) { s.Stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioRig rig(GetParam());
        AudioSource* music = nullptr;
        rig.Scene("menu", [&](Engine& e) { music = &AudioRig::Source(e, "Music0", rig.toneA); });
        rig.engine().scenes().Register("empty", [](Engine&) {});
        rig.Step(1);
        rig.audio().PlayLoopingMusic(*music, 1.0f, 0.2f, false);
        rig.Seconds(0.5f);
        c.end(rig, *music);
        // The step lets a requested scene change or destruction take effect. From here on just the
        // manager is asked, because in some cases the source no longer exists and its pointer must
        // not be used.
        rig.Step(1);
        EXPECT_EQ(rig.audio().PlayingMusic(), nullptr);
        EXPECT_TRUE(rig.audio().MusicTracks().empty());
        EXPECT_EQ(rig.audio().SoundingChannels(), 0);
    }
}

// A source's own clip and its one-shots sound side by side, so two sources take three channels
// here. After 0.5 s the 0.3 s clips are over and just the looping one goes on. It does not become
// the playing music, which is set through PlayLoopingMusic.
TEST_P(AudioModes, PlayAndStopTheSourcesOwnClip) {
    AudioRig rig(GetParam());
    AudioSource* once = nullptr;
    AudioSource* looped = nullptr;
    rig.Scene("level", [&](Engine& e) {
        once = &AudioRig::Source(e, "Once", rig.shot);
        looped = &AudioRig::Source(e, "Looped", rig.shot, 1.0f, true);
    });
    rig.Step(1);
    once->Play();
    looped->Play();
    looped->PlayOneShot(rig.shot);
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(3));
    rig.Seconds(0.5f);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_EQ(rig.audio().PlayingMusic(), nullptr) << "a looping clip is not music";

    // Play again restarts; it counts each start.
    once->Play();
    once->Play();
    EXPECT_EQ(once->PlayCount(), 3);
    EXPECT_TRUE(once->IsPlaying());

    looped->PlayOneShot(rig.shot);
    // Stop ends the source's own clip and its one-shots together. The other source was started
    // twice in a row, yet it holds one channel, because playing the own clip again replaces the
    // earlier start.
    looped->Stop();
    EXPECT_FALSE(looped->IsPlaying());
    rig.Step(1);
    EXPECT_FALSE(looped->IsPlaying());
    EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(1)) << "only `once` is left";
}

// An inactive object makes its source unable to play. Each of the three ways to start a sound must
// refuse, leave its count at zero and add one warning, so a silent failure in any of them would
// show in the total of 3.
TEST_P(AudioModes, DisabledSourcesPlayNothingAndSayWhy) {
    AudioRig rig(GetParam());
    AudioSource* music = nullptr;
    rig.Scene("menu", [&](Engine& e) { music = &AudioRig::Source(e, "Music0", rig.toneA); });
    rig.Step(1);
    music->owner().SetActive(false);
    rig.audio().PlayLoopingMusic(*music, 1.0f, 1.0f, false);
    rig.audio().PlayOneShot(*music, rig.shot);
    music->Play();
    EXPECT_EQ(rig.audio().PlayingMusic(), nullptr);
    EXPECT_EQ(rig.audio().OneShotsStarted(), 0);
    EXPECT_EQ(music->PlayCount(), 0);
    EXPECT_EQ(rig.test().captured().Warnings().size(), 3u);
}

// The game's logic must not depend on whether a sound file is there. Music with an empty clip
// still counts as playing, here at 0.5 at once because its fade is zero, and one-shots are still
// counted, even with a null clip. No channel is used, and a source without a clip does not report
// that it plays.
TEST_P(AudioModes, EmptyClipsPlayAsSilenceButKeepTheState) {
    AudioRig rig(GetParam());
    const ClipRef missing = rig.audio().LoadClip("audio/there-is-no-such-sound.ogg");
    AudioSource* music = nullptr;
    AudioSource* nothing = nullptr;
    rig.Scene("menu", [&](Engine& e) {
        music = &AudioRig::Source(e, "Music0", missing);
        nothing = &AudioRig::Source(e, "NoClip", nullptr);
    });
    rig.audio().PlayLoopingMusic(*music, 0.5f, 0.0f, true);
    EXPECT_EQ(rig.audio().PlayingMusic(), music);
    EXPECT_NEAR(rig.audio().MusicVolume(*music), 0.5f, 1e-4);
    music->PlayOneShot(missing);
    nothing->PlayOneShot(nullptr);
    nothing->Play();
    EXPECT_EQ(rig.audio().OneShotsStarted(), 2);
    EXPECT_FALSE(nothing->IsPlaying());
    EXPECT_EQ(rig.audio().SoundingChannels(), 0);
    rig.Seconds(0.5f);
    EXPECT_TRUE(music->IsPlaying());
}

// ---- clips ----

TEST(AudioClips, SynthesisedWavFilesReadTheirShape) {
    struct Case {
        const char* file;
        Tone tone;
    };
    const Case cases[] = {
        {"mono16.wav", {440.0, 1.25, 0.5, 22050, 1, 16}},
        {"stereo16.wav", {440.0, 1.5, 0.5, 44100, 2, 16}},
        {"mono8.wav",
         {300.0, 1.1, 0.5, 11025, 1, 8}},  // long enough to still sound on a busy machine
        {"long.wav", {100.0, 12.0, 0.2, 8000, 1, 8}},  // decoded when first played
    };
    for (Mode mode : {Mode::kDevice, Mode::kHeadless}) {
        AudioRig rig(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const ClipRef clip =
                rig.audio().LoadClipFile(WriteToneWav(rig.clipsDir(), c.file, c.tone));
            ASSERT_TRUE(clip);
            EXPECT_FALSE(clip->IsEmpty());
            EXPECT_NEAR(clip->Duration(), c.tone.seconds, 1e-3);
            EXPECT_EQ(clip->SampleRate(), c.tone.sampleRate);
            EXPECT_EQ(clip->Channels(), c.tone.channels);
            EXPECT_EQ(clip->name(), c.file);
        }
        AudioSource* source = nullptr;
        rig.Scene("s", [&](Engine& e) { source = &AudioRig::Source(e, "S", nullptr); });
        // Loads the files again by path and plays all four at once, each on a channel of its own.
        // The shortest lasts 1.1 s, which leaves time to count the channels before one of them
        // ends.
        for (const Case& c : cases)
            source->PlayOneShot(rig.audio().LoadClipFile(rig.clipsDir() / c.file));
        EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(4));
        EXPECT_TRUE(rig.test().captured().Warnings().empty());
    }
}

// A failed load gives an empty clip and not a null one, so callers need no check before they use
// it. Failures are remembered like successes: six loads of four different files give the same clip
// on a repeat and four warnings in all.
TEST(AudioClips, MissingAndBrokenFilesWarnOnceAndGiveEmptyClips) {
    AudioRig rig(Mode::kHeadless);
    const fs::path garbage = rig.clipsDir() / "garbage.wav";
    std::ofstream(garbage) << "this is not a sound";
    const fs::path truncated = rig.clipsDir() / "header-only.ogg";
    std::ofstream(truncated) << "OggS";

    const ClipRef missing = rig.audio().LoadClip("audio/no-such-effect.ogg");
    EXPECT_EQ(rig.audio().LoadClip("audio/no-such-effect.ogg"), missing) << "shared, not reloaded";
    const ClipRef broken = rig.audio().LoadClipFile(garbage);
    EXPECT_EQ(rig.audio().LoadClipFile(garbage), broken);
    const ClipRef cut = rig.audio().LoadClipFile(truncated);
    const ClipRef absent = rig.audio().LoadClipFile(rig.clipsDir() / "absent.wav");
    for (const ClipRef& clip : {missing, broken, cut, absent}) {
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->IsEmpty()) << clip->name();
        EXPECT_EQ(clip->Duration(), 0.0);
    }
    const auto warnings = rig.test().captured().Warnings();
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("audio/no-such-effect.ogg"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("garbage.wav"), std::string::npos) << warnings[1];
}

// A minimal Ogg stream: a first page with the codec's header packet and a last page carrying the
// position of the final sample. Only the fields the length depends on are filled in.
std::vector<unsigned char> OggPage(std::uint64_t granule, std::uint32_t serial,
                                   const std::vector<unsigned char>& packet) {
    // Follows the Ogg page header: capture pattern, version and flags, then the position and the
    // stream's serial number with the lowest byte first. Position 33075 is 0x8133, so it is
    // written as 0x33, 0x81 and six zeros.
    std::vector<unsigned char> page = {'O', 'g', 'g', 'S', 0, 0};
    for (int i = 0; i < 8; ++i) page.push_back(static_cast<unsigned char>(granule >> (8 * i)));
    for (int i = 0; i < 4; ++i) page.push_back(static_cast<unsigned char>(serial >> (8 * i)));
    for (int i = 0; i < 8; ++i) page.push_back(0);  // sequence, checksum
    // One segment, followed by its length. A single length byte below 255 also marks the end of
    // the packet, so the packets passed in must be shorter than 255 bytes.
    page.push_back(1);
    page.push_back(static_cast<unsigned char>(packet.size()));
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

// The length is the last position divided by the rate: 33075 / 22050 = 1.5 s for Vorbis. Opus
// counts positions at 48000 per second and includes the pre-skip, which has to come off first:
// (48312 - 312) / 48000 = 1 s.
TEST(AudioClips, OggLengthComesFromTheLastPage) {
    struct Case {
        const char* what;
        std::vector<unsigned char> header;
        std::uint64_t lastGranule;
        double seconds;
        int rate;
        int channels;
    };
    const std::vector<unsigned char> vorbis = {
        1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x22, 0x56, 0,
        0, 0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0,    0,    0};  // 2 ch, 22050 Hz
    const std::vector<unsigned char> opus = {
        'O',  'p',  'u',  's',  'H', 'e', 'a', 'd', 1, 1,
        0x38, 0x01, 0x80, 0xbb, 0,   0,   0,   0,   0};  // pre-skip 312
    const Case cases[] = {
        {"vorbis", vorbis, 33075, 1.5, 22050, 2},
        {"opus", opus, 48000 + 312, 1.0, 48000, 1},
    };
    AudioRig rig(Mode::kHeadless);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = OggPage(0, 7, c.header);
        const auto middle = OggPage(~std::uint64_t{0}, 7, {1, 2, 3});  // no packet ends here
        const auto other = OggPage(999999, 8, {4, 5});                 // another stream's page
        const auto last = OggPage(c.lastGranule, 7, {6, 7, 8, 9});
        // The page that counts is placed before the two that must be ignored. A reader that takes
        // the final page in the file as it stands would use either a position with all bits set,
        // which in Ogg means that no packet ends there, or the position 999999 of the stream with
        // serial 8.
        for (const auto* page : {&last, &middle, &other})
            bytes.insert(bytes.end(), page->begin(), page->end());
        const fs::path file = rig.clipsDir() / (std::string(c.what) + ".ogg");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const ClipRef clip = rig.audio().LoadClipFile(file);
        EXPECT_FALSE(clip->IsEmpty());
        EXPECT_NEAR(clip->Duration(), c.seconds, 1e-9);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Channels(), c.channels);
    }
    EXPECT_TRUE(rig.test().captured().Warnings().empty());
}

// Checks up to five effects and five music tracks, and passes over those that the content folder
// lacks. The limits are wide: music must last between 5 and 600 s, effects between 0.05 and 5 s,
// which would catch a wrongly read length or swapped files.
TEST(AudioClips, TheGamesOwnSoundsLoadWhenTheyArePresent) {
    AudioRig rig(Mode::kDevice);
    AudioSource* source = nullptr;
    rig.Scene("s", [&](Engine& e) { source = &AudioRig::Source(e, "S", nullptr); });
    int found = 0;
    for (const char* kind : {"effect", "music"}) {
        for (int i = 0; i < 5; ++i) {
            const std::string path = std::string("audio/") + kind + std::to_string(i) + ".ogg";
            if (!rig.engine().resources().FindFile(path)) continue;
            ++found;
            SCOPED_TRACE(path);
            const ClipRef clip = AudioClip::Load(rig.engine(), path);
            EXPECT_FALSE(clip->IsEmpty());
            EXPECT_GT(clip->Duration(), std::string(kind) == "music" ? 5.0 : 0.05);
            EXPECT_LT(clip->Duration(), std::string(kind) == "music" ? 600.0 : 5.0);
            rig.audio().Preload(clip);
            source->PlayOneShot(clip);
            EXPECT_EQ(rig.audio().SoundingChannels(), rig.Channels(1)) << "it decodes";
            // Frees the channel before the next clip, so the count of one in the next round can
            // come from that clip alone.
            source->Stop();
        }
    }
    // Without content there is nothing to check, so the test reports itself as skipped and does
    // not pass unnoticed.
    if (found == 0) GTEST_SKIP() << "no sounds in the content folder yet";
    EXPECT_TRUE(rig.test().captured().Warnings().empty());
}

// ---- music decoded as it plays ----
// The fixtures are 0.6 s sine tones made with sox and oggenc (tests/fixtures/audio): 440 Hz stereo
// at 44.1 kHz and 660 Hz mono at 48 kHz. A low streaming threshold makes them stream like music.

const fs::path kAudioFixtures = fs::path(TEST_FIXTURES_DIR) / "audio";

// An engine whose mixed output goes to a raw file, streaming every clip longer than 0.1 s.
class RecordingRig {
public:
    // The silent option is switched off because a recording needs an open device, and the rig does
    // not choose the driver itself. The 0.6 s fixtures lie above the 0.1 s threshold, so they are
    // decoded as they play, which the tests confirm with IsStreamed. The source starts without a
    // clip, and each test gives it one.
    RecordingRig() {
        testing_support::TestEngineOptions options;
        options.memoryPreferences = true;
        options.audio.silent = false;
        options.audio.recordFile = dir_.path() / "out.raw";
        options.audio.streamLongerThanSeconds = 0.1;
        engine_ = std::make_unique<TestEngine>(options);
        audio_ = engine_->engine().module<AudioManager>();
        engine_->LoadScene("s", [&](Engine& e) { source_ = &AudioRig::Source(e, "S", nullptr); });
    }

    AudioManager& audio() { return *audio_; }
    AudioSource& source() { return *source_; }
    TestEngine& test() { return *engine_; }
    const fs::path& dir() const { return dir_.path(); }

    // Lets the mixer run for `seconds` of real time (it writes the file as a device would play).
    void Listen(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // Closes the device and reads what it wrote.
    audio_test::Recording Finish() {
        // The file has to be closed before it is read, and destroying the engine does that. The
        // manager and the source go with it, so a test may not use them after this call.
        engine_.reset();
        return audio_test::ReadRecording(dir_.path() / "out.raw");
    }

private:
    // Declared before the engine, so the folder outlives it: the recording is still being written
    // there until the engine is gone.
    TempDir dir_;
    std::unique_ptr<TestEngine> engine_;
    AudioManager* audio_ = nullptr;
    AudioSource* source_ = nullptr;
};

// Two full rounds of the 0.6 s clip last 1.2 s, so an unbroken sound of more than 1.25 s must have
// crossed the loop point twice. The longest region is used, so a short break elsewhere in the
// recording does not decide the result.
TEST(StreamedMusic, LoopsWithoutAGapAtTheDevicesPitch) {
    RecordingRig rig;
    ASSERT_FALSE(rig.audio().IsSilent()) << rig.audio().Description();
    const ClipRef clip = rig.audio().LoadClipFile(kAudioFixtures / "tone440_stereo_44k.ogg");
    ASSERT_TRUE(rig.audio().IsStreamed(*clip));
    rig.source().clip = clip;
    rig.audio().PlayLoopingMusic(rig.source(), 1.0f, 0.0f);
    rig.Listen(1.6);  // the 0.6 s clip comes round at least twice
    const audio_test::Recording r = rig.Finish();

    const auto regions = audio_test::SoundingRegions(r);
    ASSERT_FALSE(regions.empty());
    const auto longest = std::max_element(regions.begin(), regions.end(),
                                          [](auto& a, auto& b) { return a.Length() < b.Length(); });
    EXPECT_GT(longest->Length(), 1.25) << "the loop point leaves no silence";
    // Skips the first 0.05 s, where the sound sets in, and ends at 1.2 s, so the window includes
    // the loop point at 0.6 s. Comparing 440 Hz with the nearby 400 Hz shows that the tone kept
    // its pitch: playback at a wrong rate would move the power elsewhere.
    const size_t from = r.At(longest->begin + 0.05);
    const size_t to = r.At(longest->begin + 1.2);
    EXPECT_GT(audio_test::PowerAt(r, 440.0, from, to),
              50.0 * audio_test::PowerAt(r, 400.0, from, to));
}

// The fixture differs from the device in rate and channel count. Without conversion its pitch
// would fall by 44100 / 48000, so 660 Hz would become about 606 Hz, which is why that frequency
// serves as the comparison.
TEST(StreamedMusic, AStreamOfAnotherRateAndLayoutIsConvertedAndEndsWithItsClip) {
    RecordingRig rig;
    ASSERT_FALSE(rig.audio().IsSilent()) << rig.audio().Description();
    const ClipRef clip = rig.audio().LoadClipFile(kAudioFixtures / "tone660_mono_48k.ogg");
    ASSERT_TRUE(rig.audio().IsStreamed(*clip));
    EXPECT_NEAR(clip->Duration(), 0.6, 0.01);
    rig.source().PlayOneShot(clip);
    EXPECT_EQ(rig.audio().SoundingChannels(), 1);
    rig.Listen(1.0);
    // No engine step runs between the two counts, so the channel has to be released by the mixer
    // itself when the stream runs out.
    EXPECT_EQ(rig.audio().SoundingChannels(), 0) << "the channel stops when the clip ends";
    const audio_test::Recording r = rig.Finish();

    const auto regions = audio_test::SoundingRegions(r);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_NEAR(regions[0].Length(), 0.6, 0.05);
    // Leaves out 0.05 s at both ends, so the onset and the end of the tone do not blur the
    // comparison.
    const size_t from = r.At(regions[0].begin + 0.05);
    const size_t to = r.At(regions[0].end - 0.05);
    // Played at 48 kHz samples without conversion it would sound at 606 Hz.
    EXPECT_GT(audio_test::PowerAt(r, 660.0, from, to),
              50.0 * audio_test::PowerAt(r, 606.0, from, to));
    EXPECT_GT(audio_test::PeakBetween(r, from, to), 8000) << "mono reaches both sides";
    // Adds two samples because one alone may fall on a zero crossing. At 44100 Hz a 660 Hz wave
    // spans about 67 samples and crosses zero about every 33, so two samples 9 apart are not both
    // zero.
    EXPECT_GT(std::abs(r.right[(from + to) / 2]) + std::abs(r.right[(from + to) / 2 + 9]), 0);
}

// A streamed clip opens its file when it plays, so a file removed after loading goes unnoticed
// until then. The music state must carry on as if it sounded, and the recording must hold no
// sound.
TEST(StreamedMusic, AFileGoneBeforeItPlaysWarnsOnceAndPlaysAsSilence) {
    RecordingRig rig;
    ASSERT_FALSE(rig.audio().IsSilent()) << rig.audio().Description();
    const fs::path copy = rig.dir() / "gone.ogg";
    fs::copy_file(kAudioFixtures / "tone440_stereo_44k.ogg", copy);
    const ClipRef clip = rig.audio().LoadClipFile(copy);
    fs::remove(copy);
    rig.source().clip = clip;
    // Starts and stops the same clip twice, since a warning given on every start would repeat each
    // time a track came round.
    for (int i = 0; i < 2; ++i) {
        rig.audio().PlayLoopingMusic(rig.source(), 1.0f, 0.0f);
        EXPECT_EQ(rig.audio().PlayingMusic(), &rig.source()) << "the game's state goes on";
        rig.audio().StopLoopingMusic(rig.source(), 0.0f);
    }
    int warnings = 0;
    // Looks for both the file name and the reason, so warnings about other things do not disturb
    // the count.
    for (const auto& w : rig.test().captured().Warnings())
        if (w.find("gone.ogg") != std::string::npos &&
            w.find("could not be decoded") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
    rig.Listen(0.2);
    const audio_test::Recording r = rig.Finish();
    EXPECT_TRUE(audio_test::SoundingRegions(r).empty());
}

// ---- the module ----

TEST(AudioManagerModule, TheEnginesMakeUpInstallsTheManagerOnce) {
    TestEngine te;  // silent, as headless runs are
    AudioSource* source = nullptr;
    te.LoadScene("s", [&](Engine& e) {
        source = &e.world().Create("S").Add<AudioSource>();
        source->clip = AudioClip::Load(e, "audio/not-there.ogg");
    });
    source->Play();
    AudioManager* m = te.engine().module<AudioManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsSilent());
    EXPECT_EQ(&AudioManager::Of(te.engine()), m);
    EXPECT_EQ(&AudioManager::Install(te.engine()), m) << "installed once";
    EXPECT_EQ(source->PlayCount(), 1);
    EXPECT_EQ(InfoLinesContaining(te.captured(), "Sound is off"), 1);
}

// GoogleTest runs the block in a child process, which must end with an error output that matches
// the text. The message has to name the module, so that an engine put together without it can be
// corrected from that line. The suite's name ends in DeathTest so that it runs before the other
// suites.
TEST(AudioManagerModuleDeathTest, AnEngineMadeWithoutItStopsWithTheModulesName) {
    EXPECT_DEATH(
        {
            TestEngine bare{{.assemble = false}};
            AudioClip::Load(bare.engine(), "audio/not-there.ogg");
        },
        "the AudioManager module is missing");
}

// The original is playing its clip and a one-shot when it is copied, which is how pooled templates
// may be found during play. The copy takes over clip, volume and loop, but starts with zero counts
// and without a sound, even after a frame has run.
TEST(AudioManagerModule, CopiesOfATemplateCarryTheDesignerFieldsOnly) {
    AudioRig rig(Mode::kHeadless);
    AudioSource* original = nullptr;
    rig.Scene("s",
              [&](Engine& e) { original = &AudioRig::Source(e, "Coin", rig.shot, 0.3f, true); });
    original->Play();
    original->PlayOneShot(rig.shot);
    SceneObject& copy = rig.engine().world().Instantiate(original->owner());
    rig.Step(1);
    auto* s = copy.Get<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, rig.shot);
    EXPECT_FLOAT_EQ(s->volume, 0.3f);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->PlayCount(), 0);
    EXPECT_EQ(s->OneShotCount(), 0);
    EXPECT_FALSE(s->IsPlaying());
}

// The first rig stays alive while the second is made, so the device is already taken. The second
// engine must not share it or fail: it runs silent and says so in one line, although it asked for
// the device mode.
TEST(AudioManagerModule, ASecondEngineInTheSameProcessRunsSilent) {
    AudioRig first(Mode::kDevice);
    ASSERT_FALSE(first.audio().IsSilent());
    AudioRig second(Mode::kDevice);
    EXPECT_TRUE(second.audio().IsSilent());
    EXPECT_EQ(InfoLinesContaining(second.test().captured(), "Sound is off"), 1);
}

}  // namespace
