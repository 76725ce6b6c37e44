// The browser's side of speech: the page's own voice (speechSynthesis). Speak hands the text to
// the browser and returns; the browser picks a voice for the language if it has one (many
// devices have Basque and Croatian voices only after a download), and a page without speech
// stays silent without a fault.
#include <emscripten.h>

#include <string>

#include "platform/speech.h"

// clang-format off
EM_JS(int, game_speech_available, (), {
    return (typeof speechSynthesis !== "undefined" &&
            typeof SpeechSynthesisUtterance !== "undefined") ? 1 : 0;
});

EM_JS(void, game_speech_speak, (const char* text, const char* language), {
    const said = new SpeechSynthesisUtterance(UTF8ToString(text));
    const lang = UTF8ToString(language);
    said.lang = lang;
    const voice = speechSynthesis.getVoices().find((v) => v.lang && v.lang.toLowerCase().startsWith(lang));
    if (voice) said.voice = voice;
    speechSynthesis.cancel();
    speechSynthesis.speak(said);
});

EM_JS(void, game_speech_stop, (), {
    speechSynthesis.cancel();
});

EM_JS(int, game_speech_busy, (), {
    return (speechSynthesis.speaking || speechSynthesis.pending) ? 1 : 0;
});
// clang-format on

namespace engine {

namespace {

class BrowserVoice final : public SpeechVoice {
public:
    void Speak(std::string_view text, std::string_view language) override {
        const std::string t(text), l(language);
        game_speech_speak(t.c_str(), l.c_str());
    }
    void Stop() override { game_speech_stop(); }
    bool IsSpeaking() const override { return game_speech_busy() != 0; }
};

}  // namespace

std::unique_ptr<SpeechVoice> Speech::MakeSystemVoice(Engine&) {
    if (!game_speech_available()) return MakeSilentVoice();
    return std::make_unique<BrowserVoice>();
}

}  // namespace engine
