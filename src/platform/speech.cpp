#include "platform/speech.h"

#include "platform/engine.h"

namespace engine {

namespace {

class SilentVoice final : public SpeechVoice {
public:
    void Speak(std::string_view, std::string_view) override {}
    void Stop() override {}
    bool IsSpeaking() const override { return false; }
};

}  // namespace

std::unique_ptr<SpeechVoice> Speech::MakeSilentVoice() {
    return std::make_unique<SilentVoice>();
}

Speech& Speech::Install(Engine& engine, bool silent) {
    if (Speech* existing = engine.module<Speech>()) return *existing;
    Speech& speech = engine.SetModule(
        std::make_unique<Speech>(silent ? MakeSilentVoice() : MakeSystemVoice(engine)));
    engine.AddHook(FrameHook::kFrameEnd, [&speech] { speech.voice_->Update(); });
    return speech;
}

Speech& Speech::Of(Engine& engine) {
    return Install(engine, true);
}

void Speech::Speak(std::string_view text, std::string_view language) {
    if (!text.empty()) voice_->Speak(text, language);
}

void Speech::Stop() {
    voice_->Stop();
}

bool Speech::IsSpeaking() const {
    return voice_->IsSpeaking();
}

void Speech::SetVoice(std::unique_ptr<SpeechVoice> voice) {
    if (voice_) voice_->Stop();
    voice_ = voice ? std::move(voice) : MakeSilentVoice();
}

}  // namespace engine
