// Speech: text read aloud in a language. One small interface whatever speaks it: on the desktop
// the espeak-ng synthesiser (opened when first needed, run on a thread of its own, its sound
// played through the audio manager like any effect), in a browser the browser's own voice. No
// call waits for the voice: Speak hands the text over and returns, and a frame never stalls on
// synthesis. Without a synthesiser (not installed, a headless run) speech is silent and says so
// once in the log.
//
// Languages are given as the short codes voices use: "en", "de", "hr", "eu", "es".
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// What actually speaks. Calls come from the main thread only.
class SpeechVoice {
public:
    virtual ~SpeechVoice() = default;
    // Starts on `text`, cutting off whatever was being said.
    virtual void Speak(std::string_view text, std::string_view language) = 0;
    virtual void Stop() = 0;
    // Something is being made ready or heard.
    virtual bool IsSpeaking() const = 0;
    // Called once a frame (hand finished sound to the mixer and the like).
    virtual void Update() {}
};

class Speech {
public:
    // Installs the module once (again on later calls, the one there is): the desktop voice, or a
    // silent one when `silent` (headless runs, tests).
    static Speech& Install(Engine& engine, bool silent);
    // The engine's speech; a silent one is installed when there is none.
    static Speech& Of(Engine& engine);

    explicit Speech(std::unique_ptr<SpeechVoice> voice) : voice_(std::move(voice)) {}

    void Speak(std::string_view text, std::string_view language);
    void Stop();
    bool IsSpeaking() const;
    // Replaces the voice (a browser's; a test's recording double).
    void SetVoice(std::unique_ptr<SpeechVoice> voice);
    SpeechVoice& voice() { return *voice_; }

    // The target's own voice: espeak-ng on the desktop, playing through `engine`'s audio manager
    // (silent without the library); the browser's speech on the web.
    static std::unique_ptr<SpeechVoice> MakeSystemVoice(Engine& engine);
    static std::unique_ptr<SpeechVoice> MakeSilentVoice();

private:
    std::unique_ptr<SpeechVoice> voice_;
};

}  // namespace engine
