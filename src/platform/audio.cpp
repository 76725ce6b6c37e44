#include "platform/audio.h"
#include "platform/scoped_env.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/engine.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// ---- reading a sound file's length without decoding it ------------------------------------
// The manager times every sound itself, with or without an audio device, so it needs each clip's
// length even when nothing can decode it.

struct ClipInfo {
    int sampleRate = 0;
    int channels = 0;
    std::uint64_t frames = 0;
    bool vorbis = false;  // an Ogg Vorbis stream, which can be decoded as it plays
};

std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint64_t Le64(const unsigned char* p) {
    return Le32(p) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

std::optional<std::vector<unsigned char>> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::optional<ClipInfo> ReadWavInfo(const std::vector<unsigned char>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    ClipInfo info;
    int blockAlign = 0;
    std::optional<std::uint64_t> dataBytes;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le32(&b[at + 4]);
        const unsigned char* body = &b[at + 8];
        const size_t available = b.size() - (at + 8);
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16 && available >= 16) {
            info.channels = Le16(body + 2);
            info.sampleRate = static_cast<int>(Le32(body + 4));
            blockAlign = Le16(body + 12);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            // A truncated file still plays what it holds.
            dataBytes = std::min<std::uint64_t>(size, available);
        }
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    if (!dataBytes || info.sampleRate <= 0 || info.channels <= 0 || blockAlign <= 0)
        return std::nullopt;
    info.frames = *dataBytes / static_cast<std::uint64_t>(blockAlign);
    return info;
}

// Ogg pages: "OggS", version, type, granule position (8), serial (4), sequence (4), CRC (4),
// segment count, segment table, then the packet data.
constexpr size_t kOggHeader = 27;

std::optional<ClipInfo> ReadOggInfo(const std::vector<unsigned char>& b) {
    if (b.size() < kOggHeader || std::memcmp(b.data(), "OggS", 4) != 0) return std::nullopt;
    const std::uint32_t serial = Le32(&b[14]);
    const size_t segments = b[26];
    const size_t packet = kOggHeader + segments;
    if (packet + 19 > b.size()) return std::nullopt;
    const unsigned char* p = &b[packet];
    ClipInfo info;
    std::uint64_t preSkip = 0;
    if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0 && packet + 16 <= b.size()) {
        info.channels = p[11];
        info.sampleRate = static_cast<int>(Le32(p + 12));
        info.vorbis = true;
    } else if (std::memcmp(p, "OpusHead", 8) == 0) {
        info.channels = p[9];
        info.sampleRate = 48000;  // Opus positions always count at 48 kHz
        preSkip = Le16(p + 10);
    } else {
        return std::nullopt;
    }
    // The last page of the stream carries the position of its last sample.
    std::optional<std::uint64_t> granule;
    for (size_t at = b.size() - kOggHeader + 1; at-- > 0;) {
        if (b[at] != 'O' || std::memcmp(&b[at], "OggS", 4) != 0) continue;
        if (b[at + 4] != 0 || Le32(&b[at + 14]) != serial) continue;
        const std::uint64_t g = Le64(&b[at + 6]);
        if (g == ~std::uint64_t{0}) continue;  // a page on which no packet ends
        granule = g;
        break;
    }
    if (!granule || info.sampleRate <= 0 || info.channels <= 0) return std::nullopt;
    info.frames = *granule > preSkip ? *granule - preSkip : 0;
    return info;
}

std::optional<ClipInfo> ReadClipInfo(const fs::path& file) {
    const auto bytes = ReadFile(file);
    if (!bytes) return std::nullopt;
    if (auto wav = ReadWavInfo(*bytes)) return wav;
    return ReadOggInfo(*bytes);
}

// ---- small helpers ------------------------------------------------------------------------

constexpr int kEffectGroup = 1;

// Volumes from the designer's fields: anything outside 0..1 (or not a number) is brought in.
float ClampVolume(float v) {
    return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}

std::string FormatName(Uint16 format) {
    std::string name = SDL_AUDIO_ISFLOAT(format) ? "F" : (SDL_AUDIO_ISSIGNED(format) ? "S" : "U");
    name += std::to_string(SDL_AUDIO_BITSIZE(format));
    if (SDL_AUDIO_BITSIZE(format) > 8) name += SDL_AUDIO_ISBIGENDIAN(format) ? "BE" : "LE";
    return name;
}

// The sox command that turns a raw recording in `format` into a WAV file.
std::string SoxCommand(const std::string& raw, int frequency, Uint16 format, int channels) {
    std::string cmd = "sox -t raw -r " + std::to_string(frequency) + " -e ";
    cmd += SDL_AUDIO_ISFLOAT(format) ? "floating-point"
                                     : (SDL_AUDIO_ISSIGNED(format) ? "signed" : "unsigned");
    cmd += " -b " + std::to_string(SDL_AUDIO_BITSIZE(format)) + " -c " + std::to_string(channels);
    cmd += SDL_AUDIO_ISBIGENDIAN(format) ? " --endian big " : " --endian little ";
    return cmd + raw + " recording.wav";
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// SDL_mixer is one per process: a second engine in the same process (tests) runs silent.
bool g_deviceTaken = false;

// ---- clips decoded as they play ----------------------------------------------------------
// A long clip (music) is not decoded whole: its channel plays a silent looping chunk, and an
// effect on that channel replaces the silence with the clip's samples, read from the file a
// block at a time and converted to the device's format. The mixer then applies the channel's
// volume as for any other sound, so fades and cross-fades work alike for both kinds.
//
// The effect runs on the mixer's thread. A stream is opened or closed only while its channel is
// not playing (the manager halts a channel before it gives it to another sound, and halting
// takes the mixer's lock and removes the effect), so the two threads never touch it at once.

struct OggFileCloser {
    void operator()(OggVorbis_File* f) const {
        ov_clear(f);
        delete f;
    }
};
struct AudioStreamDeleter {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

class ClipStream {
public:
    // Opens `file` for playing from its start into the device's format. False (with `error`) when
    // it cannot be read as Ogg Vorbis.
    bool Open(const fs::path& file, bool loop, const SDL_AudioSpec& device, std::string& error) {
        Close();
        auto vf = std::unique_ptr<OggVorbis_File, OggFileCloser>(new OggVorbis_File{});
        if (ov_fopen(file.string().c_str(), vf.get()) != 0) {
            // ov_fopen leaves nothing to clear when it fails.
            delete vf.release();
            error = "not an Ogg Vorbis stream";
            return false;
        }
        const vorbis_info* info = ov_info(vf.get(), -1);
        if (!info || info->channels <= 0 || info->rate <= 0) {
            error = "no stream information";
            return false;
        }
        convert_.reset(SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(info->channels),
                                          static_cast<int>(info->rate), device.format,
                                          device.channels, device.freq));
        if (!convert_) {
            error = SDL_GetError();
            return false;
        }
        file_ = std::move(vf);
        loop_ = loop;
        finished_ = false;
        failed_.store(false);
        return true;
    }

    void Close() {
        convert_.reset();
        file_.reset();
    }

    // True once decoding failed part-way (read by the game's thread, set by the mixer's).
    bool TakeFailure() { return failed_.exchange(false); }

    // Fills `out` with the next `len` bytes of the clip; silence past its end.
    void Fill(Uint8* out, int len) {
        if (!file_ || !convert_) {
            std::memset(out, 0, static_cast<size_t>(len));
            return;
        }
        int holes = 0;
        int restarts = 0;
        while (!finished_ && SDL_AudioStreamAvailable(convert_.get()) < len) {
            int section = 0;
            const long n = ov_read(file_.get(), block_.data(), static_cast<int>(block_.size()),
                                   0 /* little-endian */, 2, 1, &section);
            if (n > 0) {
                holes = restarts = 0;
                if (SDL_AudioStreamPut(convert_.get(), block_.data(), static_cast<int>(n)) != 0)
                    Finish(true);
            } else if (n == OV_HOLE && ++holes < 8) {
                continue;  // a gap in the data: read on
            } else if (n == 0 && loop_ && ++restarts <= 2 && ov_pcm_seek(file_.get(), 0) == 0) {
                continue;  // the end: start over (a file that gives nothing from its start ends)
            } else {
                Finish(n != 0);
            }
        }
        const int got = SDL_AudioStreamGet(convert_.get(), out, len);
        const int filled = got > 0 ? got : 0;
        if (filled < len) std::memset(out + filled, 0, static_cast<size_t>(len - filled));
    }

private:
    void Finish(bool failed) {
        finished_ = true;
        if (failed) failed_.store(true);
        SDL_AudioStreamFlush(convert_.get());
    }

    std::unique_ptr<OggVorbis_File, OggFileCloser> file_;
    std::unique_ptr<SDL_AudioStream, AudioStreamDeleter> convert_;
    std::array<char, 16384> block_{};
    bool loop_ = false;
    bool finished_ = false;
    std::atomic<bool> failed_{false};
};

void StreamEffect(int /*channel*/, void* buffer, int len, void* stream) {
    static_cast<ClipStream*>(stream)->Fill(static_cast<Uint8*>(buffer), len);
}

}  // namespace

// ---- AudioClip ---------------------------------------------------------------------------------

struct AudioClip::Data {
    fs::path file;
    ClipInfo info;
    bool empty = true;
    bool streamed = false;  // decoded as it plays (long Ogg Vorbis clips), never whole
    bool decodeTried = false;
    bool streamWarned = false;
    ChunkPtr chunk;
};

AudioClip::AudioClip(PassKey, std::string name, std::unique_ptr<Data> data)
    : name_(std::move(name)), data_(std::move(data)) {}
AudioClip::~AudioClip() = default;

std::shared_ptr<const AudioClip> AudioClip::Load(Engine& engine, std::string_view contentPath) {
    return AudioManager::Of(engine).LoadClip(contentPath);
}

bool AudioClip::IsEmpty() const {
    return data_->empty;
}
double AudioClip::Duration() const {
    if (data_->empty || data_->info.sampleRate <= 0) return 0.0;
    return static_cast<double>(data_->info.frames) / data_->info.sampleRate;
}
int AudioClip::SampleRate() const {
    return data_->info.sampleRate;
}
int AudioClip::Channels() const {
    return data_->info.channels;
}

// ---- AudioSource -------------------------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& other)
    : BehaviourOf<AudioSource>(other), clip(other.clip), volume(other.volume), loop(other.loop) {}

void AudioSource::Play() {
    AudioManager::Of(engine()).Play(*this);
}
void AudioSource::Stop() {
    AudioManager::Of(engine()).Stop(*this);
}
void AudioSource::PlayOneShot(ClipRef shot, float volumeScale) {
    AudioManager::Of(engine()).PlayOneShot(*this, std::move(shot), volumeScale);
}
bool AudioSource::IsPlaying() const {
    const AudioManager* m = engine().module<AudioManager>();
    return m && m->IsPlaying(*this);
}

void AudioSource::OnDisable() {
    // Its clip and music end with it; one-shots already started finish on their own.
    if (AudioManager* m = engine().module<AudioManager>()) m->EndVoicesOf(*this, false);
}

// ---- the device --------------------------------------------------------------------------------

struct AudioManager::Device {
    bool sdlAudio = false;
    bool mixerOpen = false;
    int mixerInit = 0;
    SDL_AudioSpec output{};  // what the mixer mixes in
    // A channel that streams plays this silence, looping; its stream's effect fills it.
    std::vector<Uint8> silenceBytes;
    ChunkPtr silence;
    std::array<ClipStream, AudioManager::kMixerChannels> streams;

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device() {
        if (mixerOpen) {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
            g_deviceTaken = false;
        }
        if (mixerInit) Mix_Quit();
        if (sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// ---- AudioManager ------------------------------------------------------------------------------

AudioManager& AudioManager::Install(Engine& engine, AudioSettings settings) {
    if (AudioManager* existing = engine.module<AudioManager>()) return *existing;
    AudioManager& m =
        engine.SetModule(std::make_unique<AudioManager>(PassKey{}, engine, std::move(settings)));
    engine.AddHook(FrameHook::kFrameEnd, [&m] { m.Update(); });
    return m;
}

AudioManager& AudioManager::Of(Engine& engine) {
    return engine.require<AudioManager>();
}

AudioManager::AudioManager(PassKey, Engine& engine, AudioSettings settings)
    : engine_(engine), settings_(std::move(settings)), device_(std::make_unique<Device>()) {
    // Room for every voice a level plays at once, so that play allocates nothing.
    voices_.reserve(kVoicesReserved);
    if (settings_.silent) {
        GoSilent("no sound for this run");
        return;
    }
    if (g_deviceTaken) {
        GoSilent("another engine in this process holds the audio device");
        return;
    }

    // Recording: SDL's disk driver writes the mixed output to the file named in its environment
    // variable; the driver opens that file while the device opens, so both are set only until then.
    std::optional<ScopedEnv> diskFile;
    if (!settings_.recordFile.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
        diskFile.emplace("SDL_DISKAUDIOFILE", settings_.recordFile.string());
    }
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    std::string why = initialised ? "" : std::string("no audio driver: ") + SDL_GetError();
    if (initialised) {
        device_->sdlAudio = true;
        device_->mixerInit = Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(AudioSettings::kFrequency, AUDIO_S16LSB, AudioSettings::kOutputChannels,
                          1024) == 0) {
            device_->mixerOpen = true;
            g_deviceTaken = true;
        } else {
            why = std::string("no audio device: ") + Mix_GetError();
        }
    }
    if (!settings_.recordFile.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!device_->mixerOpen) {
        device_ = std::make_unique<Device>();  // closes what did open
        GoSilent(why);
        return;
    }

    silent_ = false;
    Mix_AllocateChannels(kMixerChannels);
    Mix_ReserveChannels(kMusicChannels);
    Mix_GroupChannels(kMusicChannels, kMixerChannels - 1, kEffectGroup);
    channelOwner_.assign(kMixerChannels, 0);

    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    device_->output.freq = frequency;
    device_->output.format = format;
    device_->output.channels = static_cast<Uint8>(channels);
    // Silence of a whole number of frames; the mixer asks for S16, whose silence is zero.
    device_->silenceBytes.assign(
        static_cast<size_t>(4096) * channels * SDL_AUDIO_BITSIZE(format) / 8, 0);
    device_->silence.reset(Mix_QuickLoad_RAW(device_->silenceBytes.data(),
                                             static_cast<Uint32>(device_->silenceBytes.size())));
    const char* driver = SDL_GetCurrentAudioDriver();
    description_ = std::string(driver ? driver : "?") + ", " + std::to_string(frequency) + " Hz, " +
                   std::to_string(channels) + " channels, " + FormatName(format);
    std::string line = "Sound: " + description_;
    if (driver && std::strcmp(driver, "disk") == 0) {
        const char* file = std::getenv("SDL_DISKAUDIOFILE");
        const std::string raw = file && *file ? file : "sdlaudio.raw";
        line += "; recording to " + raw +
                " (to listen: " + SoxCommand(raw, frequency, format, channels) + ")";
    }
    engine_.log().Info(line);
    if ((device_->mixerInit & MIX_INIT_OGG) == 0)
        engine_.log().Warning(std::string("Sound: OGG clips cannot be decoded: ") + Mix_GetError());
}

AudioManager::~AudioManager() {
    // Chunks go before the device that plays them closes.
    if (device_ && device_->mixerOpen) Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) clip->data_->chunk.reset();
}

void AudioManager::GoSilent(const std::string& why) {
    silent_ = true;
    description_ = "silent (" + why + ")";
    engine_.log().Info("Sound is off (" + why + "); the game runs silent");
}

double AudioManager::Now() const {
    return engine_.time().UnscaledNowPrecise();
}

// ---- clips ----

ClipRef AudioManager::LoadClip(std::string_view contentPath) {
    const std::string name(contentPath);
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const auto file = engine_.resources().FindFile(contentPath);
    ClipRef clip = LoadFromPath(file ? *file : fs::path(), name);
    clips_[name] = clip;
    return clip;
}

ClipRef AudioManager::LoadClipFile(const fs::path& file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    const std::string key = "file:" + (ec ? file : absolute).string();
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    ClipRef clip = LoadFromPath(file, file.filename().string());
    clips_[key] = clip;
    return clip;
}

ClipRef AudioManager::ClipFromSamples(std::string name, const std::vector<std::int16_t>& samples,
                                      int sampleRate) {
    auto data = std::make_unique<AudioClip::Data>();
    data->info.sampleRate = sampleRate;
    data->info.channels = 1;
    data->info.frames = samples.size();
    data->empty = samples.empty() || sampleRate <= 0;
    data->decodeTried = true;
    if (!silent_ && !data->empty) {
        // A WAV in memory, which the mixer converts to the device's format as it loads it.
        const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
        std::vector<unsigned char> wav(44 + bytes);
        auto put32 = [&](size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        auto put16 = [&](size_t at, std::uint16_t v) {
            wav[at] = static_cast<unsigned char>(v);
            wav[at + 1] = static_cast<unsigned char>(v >> 8);
        };
        std::memcpy(wav.data(), "RIFF", 4);
        put32(4, 36 + bytes);
        std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, 1);  // PCM
        put16(22, 1);  // mono
        put32(24, static_cast<std::uint32_t>(sampleRate));
        put32(28, static_cast<std::uint32_t>(sampleRate) * 2);
        put16(32, 2);
        put16(34, 16);
        std::memcpy(wav.data() + 36, "data", 4);
        put32(40, bytes);
        for (size_t i = 0; i < samples.size(); ++i)
            put16(44 + 2 * i, static_cast<std::uint16_t>(samples[i]));
        data->chunk.reset(
            Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1));
        if (!data->chunk)
            engine_.log().Warning("Sound '" + name + "' could not be made (" + Mix_GetError() +
                                  "); it plays as silence");
    }
    return std::make_shared<AudioClip>(AudioClip::PassKey{}, std::move(name), std::move(data));
}

ClipRef AudioManager::LoadFromPath(const fs::path& file, std::string name) {
    auto data = std::make_unique<AudioClip::Data>();
    data->file = file;
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) {
        engine_.log().Warning("Sound file '" + name + "' is missing; it plays as silence");
    } else if (const auto info = ReadClipInfo(file)) {
        data->info = *info;
        data->empty = false;
    } else {
        engine_.log().Warning("Sound file '" + name +
                              "' is not a WAV or OGG sound; it plays as silence");
    }
    auto clip = std::make_shared<AudioClip>(AudioClip::PassKey{}, name, std::move(data));
    if (!clip->IsEmpty()) {
        if (clip->Duration() <= settings_.streamLongerThanSeconds)
            Decode(*clip);
        else
            clip->data_->streamed = clip->data_->info.vorbis;
    }
    return clip;
}

void AudioManager::Decode(const AudioClip& clip) {
    AudioClip::Data& d = *clip.data_;
    if (silent_ || d.empty || d.streamed || d.decodeTried) return;
    d.decodeTried = true;
    d.chunk.reset(Mix_LoadWAV(d.file.string().c_str()));
    if (!d.chunk)
        engine_.log().Warning("Sound file '" + clip.name() + "' could not be decoded (" +
                              Mix_GetError() + "); it plays as silence");
}

void AudioManager::Preload(const ClipRef& clip) {
    if (clip) Decode(*clip);
}

bool AudioManager::IsStreamed(const AudioClip& clip) const {
    return clip.data_->streamed;
}

bool AudioManager::StartStream(int channel, const AudioClip& clip, bool loop) {
    // The channel is not playing (it was halted or has finished), so its stream is ours alone.
    Mix_UnregisterAllEffects(channel);
    AudioClip::Data& d = *clip.data_;
    ClipStream& stream = device_->streams[static_cast<size_t>(channel)];
    std::string error;
    bool ready = stream.Open(d.file, loop, device_->output, error);
    if (ready && !Mix_RegisterEffect(channel, StreamEffect, nullptr, &stream)) {
        error = Mix_GetError();
        stream.Close();
        ready = false;
    }
    if (!ready && !d.streamWarned) {
        d.streamWarned = true;
        engine_.log().Warning("Sound file '" + clip.name() + "' could not be decoded (" + error +
                              "); it plays as silence");
    }
    return ready;
}

// ---- voices ----

float AudioManager::Fade(const Voice& v, double now) const {
    if (v.fadeSeconds <= 0.0f || now >= v.fadeStart + v.fadeSeconds) return v.fadeTo;
    if (now <= v.fadeStart) return v.fadeFrom;
    const float t = static_cast<float>((now - v.fadeStart) / v.fadeSeconds);
    return v.fadeFrom + (v.fadeTo - v.fadeFrom) * t;
}

float AudioManager::Volume(const Voice& v, double now) const {
    const AudioSource* s = v.source.get();
    if (!s) return v.lastMixerVolume > 0.0f ? v.lastMixerVolume : 0.0f;
    return ClampVolume(Fade(v, now) * ClampVolume(s->volume) * ClampVolume(v.volumeScale));
}

void AudioManager::FadeTo(Voice& v, float target, float seconds, double now) {
    v.fadeFrom = Fade(v, now);
    v.fadeTo = target;
    v.fadeStart = now;
    v.fadeSeconds = seconds > 0.0f ? seconds : 0.0f;
}

AudioManager::Voice* AudioManager::MusicVoice(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.kind == VoiceKind::kMusic && v.source == &source) return &v;
    return nullptr;
}

const AudioManager::Voice* AudioManager::MusicVoice(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (v.kind == VoiceKind::kMusic && v.source == &source) return &v;
    return nullptr;
}

void AudioManager::ApplyMixerVolume(Voice& v, double now) {
    if (silent_ || v.channel < 0 || channelOwner_[v.channel] != v.id) return;
    if (!v.source) return;  // a one-shot whose source went keeps the volume it had
    const float volume = Volume(v, now);
    if (volume == v.lastMixerVolume) return;
    v.lastMixerVolume = volume;
    Mix_Volume(v.channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

int AudioManager::MusicChannelFor() {
    for (int ch = 0; ch < kMusicChannels; ++ch)
        if (channelOwner_[ch] == 0) return ch;
    return -1;
}

AudioManager::Voice& AudioManager::StartVoice(VoiceKind kind, AudioSource& source, ClipRef clip,
                                              bool loop, float scale) {
    const double now = Now();
    Voice v;
    v.id = nextVoiceId_++;
    v.kind = kind;
    v.source = Ref<AudioSource>(source);
    v.clip = clip;
    v.loop = loop;
    v.startedAt = now;
    v.volumeScale = scale;
    v.fadeStart = now;
    if (!loop) v.endsAt = now + (clip ? clip->Duration() : 0.0);

    if (!silent_ && clip && !clip->IsEmpty()) {
        Decode(*clip);
        const bool streamed = clip->data_->streamed;
        if (Mix_Chunk* chunk = streamed ? device_->silence.get() : clip->data_->chunk.get()) {
            int channel = -1;
            if (kind == VoiceKind::kMusic) {
                channel = MusicChannelFor();
            } else {
                // A channel that is free, else one whose sound the mixer has finished, else the
                // oldest effect (cut short).
                for (int ch = kMusicChannels; ch < kMixerChannels && channel < 0; ++ch)
                    if (channelOwner_[ch] == 0 && !Mix_Playing(ch)) channel = ch;
                for (int ch = kMusicChannels; ch < kMixerChannels && channel < 0; ++ch)
                    if (!Mix_Playing(ch)) channel = ch;
                if (channel < 0) channel = Mix_GroupOldest(kEffectGroup);
                if (channel >= 0) Mix_HaltChannel(channel);
            }
            if (channel >= 0) {
                for (Voice& other : voices_)
                    if (other.channel == channel) other.channel = -1;
                v.channel = channel;
                channelOwner_[channel] = v.id;
                // The volume is set before the sound starts, so a fade-in begins silent.
                v.fadeFrom = v.fadeTo = (kind == VoiceKind::kMusic) ? 0.0f : 1.0f;
                ApplyMixerVolume(v, now);
                int started = -1;
                if (!streamed) {
                    Mix_UnregisterAllEffects(channel);
                    device_->streams[static_cast<size_t>(channel)].Close();
                    started = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
                } else if (StartStream(channel, *clip, loop)) {
                    // The silence loops; a sound that ends stops its channel with its last sample.
                    const int ticks =
                        loop ? -1 : static_cast<int>(std::ceil(clip->Duration() * 1000.0));
                    started = Mix_PlayChannelTimed(channel, chunk, -1, ticks);
                }
                if (started < 0) {
                    channelOwner_[channel] = 0;
                    v.channel = -1;
                }
            }
        }
    }
    v.fadeFrom = v.fadeTo = 1.0f;
    voices_.push_back(std::move(v));
    return voices_.back();
}

void AudioManager::EndVoice(Voice& v) {
    if (!silent_ && v.channel >= 0 && channelOwner_[v.channel] == v.id) {
        Mix_HaltChannel(v.channel);  // also removes a stream's effect, under the mixer's lock
        device_->streams[static_cast<size_t>(v.channel)].Close();
        channelOwner_[v.channel] = 0;
    }
    v.channel = -1;
}

void AudioManager::EndVoicesOf(const AudioSource& source, bool includeOneShots) {
    std::erase_if(voices_, [&](Voice& v) {
        if (v.source != &source) return false;
        if (v.kind == VoiceKind::kOneShot && !includeOneShots) return false;
        EndVoice(v);
        return true;
    });
}

// ---- music ----

std::string AudioManager::MakePersistent(AudioSource& source) {
    SceneObject& object = source.owner();
    World& world = object.world();
    if (!source.madePersistent_) {
        source.madePersistent_ = true;
        auto taken = [&](const std::string& name) {
            bool found = false;
            world.ForEachObject([&](SceneObject& o) {
                if (&o != &object && !o.IsDestroyed() && o.name == name) found = true;
            });
            return found;
        };
        if (object.name.empty() || taken(object.name)) {
            const std::string base = object.name.empty() ? "Music" : object.name;
            for (int n = 1;; ++n) {
                const std::string candidate = base + " (" + std::to_string(n) + ")";
                if (!taken(candidate)) {
                    object.name = candidate;
                    break;
                }
            }
        }
    }
    world.KeepAcrossScenes(object);
    return object.name;
}

std::string AudioManager::PlayLoopingMusic(AudioSource& source, float volumeScale,
                                           float fadeSeconds, bool persistent) {
    if (!source.enabled() || !source.owner().ActiveInHierarchy()) {
        engine_.log().Warning("Sound: music on '" + source.owner().name +
                              "' cannot start while its source is disabled");
        return source.owner().name;
    }
    const std::string name = persistent ? MakePersistent(source) : source.owner().name;
    const double now = Now();
    const float fade = fadeSeconds > 0.0f ? fadeSeconds : 0.0f;

    for (Voice& v : voices_) {
        if (v.kind != VoiceKind::kMusic || v.source == &source || v.stopping) continue;
        v.stopping = true;
        FadeTo(v, 0.0f, fade, now);
    }

    if (Voice* current = MusicVoice(source)) {
        // Already this source's music: keep it going, back from any fade-out.
        current->volumeScale = volumeScale;
        current->stopping = false;
        current->startFadeSeconds = fade;
        FadeTo(*current, 1.0f, fade, now);
        ApplyMixerVolume(*current, now);
        Update();
        return name;
    }

    EndVoicesOf(source, false);
    // Two tracks at a time: a third start cuts the quietest of those fading out.
    auto musicCount = [&] {
        return std::count_if(voices_.begin(), voices_.end(),
                             [](const Voice& v) { return v.kind == VoiceKind::kMusic; });
    };
    while (musicCount() >= kMusicChannels) {
        auto quietest = voices_.end();
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (it->kind == VoiceKind::kMusic &&
                (quietest == voices_.end() || Volume(*it, now) < Volume(*quietest, now)))
                quietest = it;
        EndVoice(*quietest);
        voices_.erase(quietest);
    }

    Voice& v = StartVoice(VoiceKind::kMusic, source, source.clip, true, volumeScale);
    v.startFadeSeconds = fade;
    v.fadeFrom = fade > 0.0f ? 0.0f : 1.0f;
    v.fadeTo = 1.0f;
    v.fadeStart = now;
    v.fadeSeconds = fade;
    ApplyMixerVolume(v, now);
    ++source.playCount_;
    return name;
}

void AudioManager::StopLoopingMusic(AudioSource& source, float fadeSeconds) {
    Voice* v = MusicVoice(source);
    if (!v) return;
    const float fade = fadeSeconds < 0.0f ? v->startFadeSeconds : fadeSeconds;
    v->stopping = true;
    FadeTo(*v, 0.0f, fade, Now());
    Update();
}

// ---- sounds ----

void AudioManager::PlayOneShot(AudioSource& source, ClipRef clip, float volumeScale) {
    if (!source.enabled() || !source.owner().ActiveInHierarchy()) {
        engine_.log().Warning("Sound: a one-shot on '" + source.owner().name +
                              "' cannot play while its source is disabled");
        return;
    }
    StartVoice(VoiceKind::kOneShot, source, std::move(clip), false, volumeScale);
    ++oneShotsStarted_;
    ++source.oneShotCount_;
}

void AudioManager::Play(AudioSource& source) {
    if (!source.enabled() || !source.owner().ActiveInHierarchy()) {
        engine_.log().Warning("Sound: '" + source.owner().name +
                              "' cannot play while its source is disabled");
        return;
    }
    EndVoicesOf(source, false);
    StartVoice(VoiceKind::kClip, source, source.clip, source.loop, 1.0f);
    ++source.playCount_;
}

void AudioManager::Stop(AudioSource& source) {
    EndVoicesOf(source, true);
}

bool AudioManager::IsPlaying(const AudioSource& source) const {
    const double now = Now();
    for (const Voice& v : voices_) {
        if (v.source != &source || now >= v.endsAt) continue;
        if (v.stopping && Fade(v, now) <= 0.0f) continue;
        return true;
    }
    return false;
}

// ---- the frame ----

void AudioManager::Update() {
    const double now = Now();
    if (!silent_) {
        for (int ch = 0; ch < kMixerChannels; ++ch) {
            if (!device_->streams[static_cast<size_t>(ch)].TakeFailure()) continue;
            for (const Voice& v : voices_)
                if (v.channel == ch && v.clip)
                    engine_.log().Warning("Sound file '" + v.clip->name() +
                                          "' could not be decoded to its end; the rest is silence");
        }
    }
    std::erase_if(voices_, [&](Voice& v) {
        const bool sourceGone = !v.source;
        if (sourceGone && v.kind != VoiceKind::kOneShot) {
            EndVoice(v);
            return true;
        }
        if (v.stopping && Fade(v, now) <= 0.0f) {
            EndVoice(v);
            return true;
        }
        if (now >= v.endsAt + kReleaseSeconds) {
            // Long finished by the game's clock: make sure the mixer agrees, so its channels
            // follow the manager's state even when the clock runs ahead of real time.
            EndVoice(v);
            return true;
        }
        ApplyMixerVolume(v, now);
        return false;
    });
}

// ---- state ----

const AudioSource* AudioManager::PlayingMusic() const {
    for (const Voice& v : voices_)
        if (v.kind == VoiceKind::kMusic && !v.stopping && v.source) return v.source.get();
    return nullptr;
}

std::vector<MusicTrack> AudioManager::MusicTracks() const {
    const double now = Now();
    std::vector<MusicTrack> tracks;
    for (const Voice& v : voices_) {
        if (v.kind != VoiceKind::kMusic || !v.source) continue;
        if (v.stopping && Fade(v, now) <= 0.0f) continue;
        tracks.push_back({v.source.get(), v.source->owner().name, Volume(v, now), v.stopping});
    }
    return tracks;
}

int AudioManager::AudibleMusicCount() const {
    int count = 0;
    for (const MusicTrack& t : MusicTracks())
        if (t.volume > 0.0f) ++count;
    return count;
}

float AudioManager::MusicVolume(const AudioSource& source) const {
    const Voice* v = MusicVoice(source);
    if (!v || !v->source) return 0.0f;
    return Volume(*v, Now());
}

int AudioManager::OneShotsPlaying() const {
    const double now = Now();
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.kind == VoiceKind::kOneShot && now < v.endsAt;
    }));
}

int AudioManager::SoundingChannels() const {
    return silent_ ? 0 : Mix_Playing(-1);
}

}  // namespace engine
