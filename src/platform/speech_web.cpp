// The browser's side of speech. Until it speaks through the page's own voice, read-aloud in the
// browser is silent: the game asks, nothing is heard, nothing breaks.
#include "platform/speech.h"

namespace engine {

std::unique_ptr<SpeechVoice> Speech::MakeSystemVoice(Engine&) {
    return MakeSilentVoice();
}

}  // namespace engine
