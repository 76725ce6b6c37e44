// Sound: clips, audio sources and the audio manager.
//
// AudioClip      a sound loaded from a content file (WAV or OGG), shared between sources. A file
//                that is missing or unreadable gives an empty clip, which plays as silence; that is
//                reported once, as one warning. Short clips are decoded whole when loaded; music
//                (long Ogg Vorbis clips) is decoded as it plays, so it costs neither the launch
//                nor memory for its samples.
// AudioSource    the behaviour that plays sounds on a scene object: its own clip (Play / Stop,
//                looping or not) and any number of overlapping one-shots.
// AudioManager   the engine module that mixes everything: looping music with fades, one track
//                audible at a time (a new track cross-fades with the old), music kept across scene
//                changes, one-shot sounds.
//
// The manager keeps the whole state itself (which track plays, at what volume, which one-shots
// sound), timed by the engine's unscaled clock, so a paused game still fades and a run without an
// audio device behaves exactly like one with it. When no device can be opened, or when the manager
// is installed silent (headless runs), nothing is heard and one information line says so.
//
// Recording: with the SDL audio driver "disk" (environment SDL_AUDIODRIVER=disk and
// SDL_DISKAUDIOFILE=<file>), or with AudioSettings::recordFile, the mixed output is written to a
// raw file (signed 16-bit little-endian, AudioSettings::kFrequency Hz, stereo) in real time. The
// information line logged at start-up gives the sox command that turns it into a WAV file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core.h"

namespace engine {

class Engine;
class AudioManager;

// A decoded (or decodable) sound. Made only by the audio manager; shared with std::shared_ptr.
class AudioClip {
    struct PassKey {};

public:
    struct Data;
    AudioClip(PassKey, std::string name, std::unique_ptr<Data> data);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Loads through the engine's audio manager (installing a silent one if there is none yet).
    static std::shared_ptr<const AudioClip> Load(Engine& engine, std::string_view contentPath);

    // The content path or file name it was loaded from.
    const std::string& name() const { return name_; }
    // True when there is nothing to play (the file was missing or unreadable).
    bool IsEmpty() const;
    // Length in seconds (0 for an empty clip).
    double Duration() const;
    int SampleRate() const;
    int Channels() const;

private:
    friend class AudioManager;
    std::string name_;
    std::unique_ptr<Data> data_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

// Plays sounds on its scene object. Designer fields: clip, volume, loop.
class AudioSource final : public BehaviourOf<AudioSource> {
public:
    ClipRef clip;
    float volume = 1.0f;  // 0..1
    bool loop = false;

    AudioSource() = default;
    // Copies carry the designer fields only; counts and playing state start afresh.
    AudioSource(const AudioSource& other);

    // Plays `clip` from its start (restarting it, and ending any music on this source), looping
    // when `loop` is set.
    void Play();
    // Silences at once everything this source plays: its clip, music on it and its one-shots.
    void Stop();
    // Plays `shot` once at volume × volumeScale; several one-shots may overlap.
    void PlayOneShot(ClipRef shot, float volumeScale = 1.0f);
    // True while its clip, music on it or any of its one-shots still sounds.
    bool IsPlaying() const;

    // How many times this source's own clip started (Play, or music that started afresh).
    int PlayCount() const { return playCount_; }
    // How many one-shots were started on this source.
    int OneShotCount() const { return oneShotCount_; }

    void OnDisable() override;

private:
    friend class AudioManager;
    int playCount_ = 0;
    int oneShotCount_ = 0;
    bool madePersistent_ = false;
};

struct AudioSettings {
    static constexpr int kFrequency = 44100;
    static constexpr int kOutputChannels = 2;

    // Keep the whole logic but open no device (headless runs).
    bool silent = false;
    // Clips up to this length are decoded whole when loaded; longer Ogg Vorbis clips (music) are
    // decoded as they play, a little ahead of the mixer, and never held whole. Longer clips of
    // other kinds are decoded whole when they first play.
    double streamLongerThanSeconds = 10.0;
    // Non-empty: use SDL's disk driver and write the mixed output to this raw file.
    std::filesystem::path recordFile;
};

// One music track as the manager holds it.
struct MusicTrack {
    const AudioSource* source = nullptr;
    std::string name;     // the source's scene-object name
    float volume = 0.0f;  // what is heard now: fade × source volume × volume scale
    bool fadingOut = false;
};

class AudioManager {
    struct PassKey {};

public:
    static constexpr int kMixerChannels = 16;
    // Two tracks sound together during a cross-fade; each has a channel kept for music.
    static constexpr int kMusicChannels = 2;
    static constexpr float kDefaultFadeSeconds = 1.0f;
    // A sound that has ended by the game's clock keeps its mixer channel this much longer: the
    // clock can trail the mixer by a frame, and its last samples should not be cut.
    static constexpr double kReleaseSeconds = 0.1;

    // Creates the manager as an engine module and hooks its fades into the frame. A second call
    // returns the manager already installed.
    static AudioManager& Install(Engine& engine, AudioSettings settings = {});
    // The installed manager (Engine::module); an engine without one is a wiring fault.
    static AudioManager& Of(Engine& engine);

    AudioManager(PassKey, Engine& engine, AudioSettings settings);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // ---- clips ----
    // A clip from the content folder, e.g. "audio/effect0.ogg"; loaded once and shared.
    ClipRef LoadClip(std::string_view contentPath);
    // A clip from any file (tests, tools).
    ClipRef LoadClipFile(const std::filesystem::path& file);
    // A clip of 16-bit mono samples made in the game (a spoken sentence); not kept by the
    // manager, so it goes when its last holder lets go.
    ClipRef ClipFromSamples(std::string name, const std::vector<std::int16_t>& samples,
                            int sampleRate);
    // Decodes a long clip now rather than when it first plays (streamed clips have nothing to do).
    void Preload(const ClipRef& clip);
    // True when `clip` is decoded as it plays rather than held whole.
    bool IsStreamed(const AudioClip& clip) const;

    // ---- music ----
    // Starts the source's clip looping as music, fading in over `fadeSeconds` to source volume ×
    // `volumeScale`; every other track fades out over the same time and stops. Music already on
    // this source keeps playing (or comes back from fading out) and takes the new volume. With
    // `persistent` the source's scene object moves to the scene root and is kept across scene
    // changes; the first time, it is renamed if another object carries the same name. Returns the
    // scene-object name the source ends up with.
    std::string PlayLoopingMusic(AudioSource& source, float volumeScale = 1.0f,
                                 float fadeSeconds = kDefaultFadeSeconds, bool persistent = false);
    // Fades out and stops the music on `source` (fadeSeconds < 0: the fade it started with).
    void StopLoopingMusic(AudioSource& source, float fadeSeconds = -1.0f);

    // ---- sounds ----
    void PlayOneShot(AudioSource& source, ClipRef clip, float volumeScale = 1.0f);
    void Play(AudioSource& source);
    void Stop(AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;

    // ---- state, for tests and diagnostics ----
    bool IsSilent() const { return silent_; }
    // "dummy, 44100 Hz, 2 channels, S16LE" or "silent (why)".
    const std::string& Description() const { return description_; }
    // The track that plays and is not fading out; nullptr when none.
    const AudioSource* PlayingMusic() const;
    // Every track that still sounds, including those fading out, oldest first.
    std::vector<MusicTrack> MusicTracks() const;
    // Tracks heard now (volume above zero).
    int AudibleMusicCount() const;
    // The current volume of the music on `source`; 0 when it has none.
    float MusicVolume(const AudioSource& source) const;
    int OneShotsStarted() const { return oneShotsStarted_; }
    int OneShotsPlaying() const;
    // Mixer channels producing sound now, as the mixer sees them (0 when silent).
    int SoundingChannels() const;

    struct Device;

private:
    friend class AudioSource;
    enum class VoiceKind { kMusic, kClip, kOneShot };
    struct Voice {
        std::uint64_t id = 0;
        VoiceKind kind = VoiceKind::kOneShot;
        Ref<AudioSource> source;
        ClipRef clip;
        int channel = -1;  // mixer channel; -1 when nothing is mixed
        bool loop = false;
        double startedAt = 0.0;
        double endsAt = std::numeric_limits<double>::infinity();
        float volumeScale = 1.0f;
        // The fade: a straight line from fadeFrom to fadeTo between fadeStart and its end.
        float fadeFrom = 1.0f;
        float fadeTo = 1.0f;
        double fadeStart = 0.0;
        float fadeSeconds = 0.0f;
        float startFadeSeconds = 0.0f;  // the fade-in it began with, for stops
        bool stopping = false;          // fades to zero, then ends
        float lastMixerVolume = -1.0f;
    };

    double Now() const;
    float Fade(const Voice& v, double now) const;
    float Volume(const Voice& v, double now) const;
    void FadeTo(Voice& v, float target, float seconds, double now);
    Voice* MusicVoice(const AudioSource& source);
    const Voice* MusicVoice(const AudioSource& source) const;
    Voice& StartVoice(VoiceKind kind, AudioSource& source, ClipRef clip, bool loop, float scale);
    void EndVoice(Voice& v);
    void EndVoicesOf(const AudioSource& source, bool includeOneShots);
    void ApplyMixerVolume(Voice& v, double now);
    int MusicChannelFor();
    std::string MakePersistent(AudioSource& source);
    void Update();
    ClipRef LoadFromPath(const std::filesystem::path& file, std::string name);
    void Decode(const AudioClip& clip);
    bool StartStream(int channel, const AudioClip& clip, bool loop);
    void GoSilent(const std::string& why);

    Engine& engine_;
    AudioSettings settings_;
    std::unique_ptr<Device> device_;
    bool silent_ = true;
    std::string description_;
    static constexpr size_t kVoicesReserved = 32;
    std::vector<Voice> voices_;
    std::vector<std::uint64_t> channelOwner_;  // voice id per mixer channel, 0 when free
    std::unordered_map<std::string, ClipRef> clips_;
    std::uint64_t nextVoiceId_ = 1;
    int oneShotsStarted_ = 0;
};

}  // namespace engine
