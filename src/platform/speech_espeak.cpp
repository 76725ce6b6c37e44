// The desktop's voice: espeak-ng, opened with dlopen when the first sentence is to be spoken, so a
// machine without it only loses the voice. Synthesis runs on a thread of its own into a buffer;
// the finished sentence is handed to the audio manager as a clip on the main thread and heard like
// any other sound. A newer sentence (or Stop) cancels the one in the making through the
// synthesiser's callback.
//
// espeak-ng keeps one state per process, so every voice of the process takes turns through one
// lock while it synthesises.

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/dynamic_library.h"
#include "platform/engine.h"
#include "platform/speech.h"

namespace engine {

namespace {

// The library's functions, bound once for the process.
struct Espeak {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    int sampleRate = 0;  // 0: not usable
    std::string failure;
};

// What one synthesis writes, read by the callback through the event's user data.
struct Job {
    std::vector<std::int16_t>* samples = nullptr;
    const std::atomic<std::uint64_t>* wanted = nullptr;
    std::uint64_t id = 0;
};

int Collect(short* wav, int count, espeak_EVENT* events) {
    const Job* job = nullptr;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->user_data) job = static_cast<const Job*>(e->user_data);
    if (!job) return 0;
    if (job->wanted->load() != job->id) return 1;  // a newer sentence or Stop: give this one up
    if (wav && count > 0) job->samples->insert(job->samples->end(), wav, wav + count);
    return 0;
}

// The library opened and started once; under `lock`.
Espeak& Library(std::unique_lock<std::mutex>&) {
    static Espeak espeak = [] {
        Espeak e;
        static DynamicLibrary library("libespeak-ng.so.1");
        library.Bind(e.initialize, "espeak_Initialize");
        library.Bind(e.setSynthCallback, "espeak_SetSynthCallback");
        library.Bind(e.setVoiceByName, "espeak_SetVoiceByName");
        library.Bind(e.synth, "espeak_Synth");
        if (!library.ok()) {
            e.failure = library.Failure("The speech library");
            return e;
        }
        const int rate =
            e.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            e.failure = "The speech library found no voices";
            return e;
        }
        e.setSynthCallback(Collect);
        e.sampleRate = rate;
        return e;
    }();
    return espeak;
}

std::mutex& LibraryLock() {
    static std::mutex lock;
    return lock;
}

class EspeakVoice final : public SpeechVoice {
public:
    explicit EspeakVoice(Engine& engine) : engine_(engine) {}
    ~EspeakVoice() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
            wanted_.fetch_add(1);
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void Speak(std::string_view text, std::string_view language) override {
        stopped_ = false;
        StopSound();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            text_.assign(text);
            language_.assign(language);
            wanted_.fetch_add(1);
        }
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        wake_.notify_all();
    }

    void Stop() override {
        stopped_ = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            text_.clear();
            wanted_.fetch_add(1);
            if (!worker_.joinable()) made_.store(wanted_.load());
        }
        wake_.notify_all();
        StopSound();
    }

    bool IsSpeaking() const override {
        if (!stopped_ && made_.load() != wanted_.load()) return true;  // still being made
        AudioManager* audio = engine_.module<AudioManager>();
        return audio && source_ && audio->IsPlaying(*source_);
    }

    void Update() override {
        std::vector<std::int16_t> samples;
        std::string failure;
        int rate = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failure.swap(failure_);
            if (ready_ && readyId_ == wanted_.load()) samples.swap(ready_samples_);
            ready_ = false;
            rate = sampleRate_;
        }
        if (!failure.empty() && !warned_) {
            warned_ = true;
            engine_.log().Info(failure + "; nothing is read aloud");
        }
        if (samples.empty()) return;
        AudioManager* audio = engine_.module<AudioManager>();
        if (!audio) return;
        if (!source_) {
            SceneObject& o = engine_.world().Create("SpeechVoice");
            engine_.world().KeepAcrossScenes(o);
            source_ = &o.Add<AudioSource>();
        }
        source_->clip = audio->ClipFromSamples("speech", samples, rate);
        audio->Play(*source_);
    }

private:
    void StopSound() {
        if (AudioManager* audio = engine_.module<AudioManager>())
            if (source_) audio->Stop(*source_);
    }

    void Work() {
        std::uint64_t done = 0;
        for (;;) {
            std::string text, language;
            std::uint64_t id = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || wanted_.load() != done; });
                if (quit_) return;
                id = wanted_.load();
                text = text_;
                language = language_;
            }
            std::vector<std::int16_t> samples;
            int rate = 0;
            std::string failure;
            {
                std::unique_lock<std::mutex> library(LibraryLock());
                Espeak& espeak = Library(library);
                rate = espeak.sampleRate;
                if (text.empty()) {
                    // Stopped: nothing to say.
                } else if (rate <= 0) {
                    failure = espeak.failure;
                } else if (espeak.setVoiceByName(language.c_str()) != EE_OK &&
                           espeak.setVoiceByName("en") != EE_OK) {
                    failure = "The speech library has no voice for '" + language + "'";
                } else {
                    Job job{&samples, &wanted_, id};
                    espeak.synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                 espeakCHARS_UTF8, nullptr, &job);
                }
            }
            done = id;
            std::lock_guard<std::mutex> lock(mutex_);
            if (!failure.empty()) failure_ = failure;
            if (wanted_.load() == id) {
                ready_samples_ = std::move(samples);
                readyId_ = id;
                ready_ = true;
                sampleRate_ = rate;
            }
            made_.store(id);
        }
    }

    Engine& engine_;
    Ref<AudioSource> source_;
    bool warned_ = false;
    bool stopped_ = false;  // the last call was Stop (main thread)
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::string text_, language_;
    std::atomic<std::uint64_t> wanted_{
        0};  // the sentence asked for last (each Speak or Stop adds one)
    std::atomic<std::uint64_t> made_{0};  // the last one the worker finished with
    std::vector<std::int16_t> ready_samples_;
    std::uint64_t readyId_ = 0;
    bool ready_ = false;
    int sampleRate_ = 0;
    std::string failure_;
};

}  // namespace

std::unique_ptr<SpeechVoice> Speech::MakeSystemVoice(Engine& engine) {
    return std::make_unique<EspeakVoice>(engine);
}

}  // namespace engine
