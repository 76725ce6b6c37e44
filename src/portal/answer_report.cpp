#include "portal/answer_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/json.h"
#include "portal/portal_api.h"
#include "portal/portal_outbox.h"
#include "shared/pref_keys.h"

namespace game::portal {

namespace {

// `text` cut to at most `bytes` bytes without splitting a character.
std::string CutUtf8(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

void ReportAnswer(engine::Engine& e, const AnswerReport& a) {
    PortalOutbox& outbox = PortalOutbox::Of(e);
    if (outbox.answersRefused() || PortalOutbox::CurrentOwner(e).empty()) return;
    std::string run = e.prefs().GetString(prefkeys::kRunId);
    if (run.empty()) {
        run = PortalOutbox::NewId();
        e.prefs().SetString(prefkeys::kRunId, run);
    }
    const long long at = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", std::clamp(a.seconds, 0.0, 3600.0));
    const std::string batch =
        "[{\"id\":" + engine::JsonString(PortalOutbox::NewId()) +
        ",\"run\":" + engine::JsonString(run) +
        ",\"question\":" + engine::JsonString(a.questionId) +
        ",\"level\":" + std::to_string(a.level) +
        ",\"language\":" + engine::JsonString(a.language) +
        ",\"answer\":" + std::to_string(a.answerIndex) +
        ",\"text\":" + engine::JsonString(CutUtf8(a.answerText, 300)) +
        ",\"correct\":" + (a.correct ? "true" : "false") + ",\"seconds\":" + seconds +
        ",\"slides\":" + std::to_string(a.slidesSeen) + ",\"at\":" + std::to_string(at) + "}]";
    engine::HttpForm form;
    form.Add("answers", batch);
    outbox.Post(kAnswersPath, std::move(form), "");
}

}  // namespace game::portal
