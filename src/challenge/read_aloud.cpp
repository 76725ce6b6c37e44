#include "challenge/read_aloud.h"

#include <fstream>
#include <sstream>

#include "challenge/answer_controller.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/speech.h"
#include "shared/access.h"
#include "shared/pref_keys.h"

namespace game {

namespace {

std::string Unescape(std::string s) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
        {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : kEntities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::string(from).size(), to);
    return s;
}

}  // namespace

std::string SlideCaption(engine::Engine& engine, const std::string& picturePath) {
    const auto file = engine.resources().FindFile(picturePath + ".svg");
    if (!file) return {};
    std::ifstream in(*file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string svg = buffer.str();
    // The caption is the picture's last group of its own, drawn over everything else.
    const size_t group = svg.rfind("\n  <g ");
    if (group == std::string::npos) return {};
    std::string caption;
    for (size_t at = svg.find("<text", group); at != std::string::npos;
         at = svg.find("<text", at + 1)) {
        const size_t open = svg.find('>', at);
        const size_t close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos || close < open) break;
        if (!caption.empty()) caption += ' ';
        caption += Unescape(svg.substr(open + 1, close - open - 1));
    }
    return caption;
}

std::string VoiceLanguage(engine::Engine& engine) {
    const std::string code = engine.prefs().GetString(prefkeys::kLanguage);
    if (code == "gc_DE") return "de";
    if (code == "gc_HR") return "hr";
    if (code == "gc_BAQ") return "eu";
    if (code == "gc_ES") return "es";
    return "en";
}

void ReadAloud::OnCreate() {
    automatic = automatic || AccessSettings::Effective(engine().prefs()).readAloud;
}

std::string ReadAloud::ShownText() {
    if (resultView && resultView->ActiveInHierarchy())
        return feedback ? feedback->text : std::string();
    if (questionView && questionView->ActiveInHierarchy()) {
        std::string text = questionText ? questionText->text : std::string();
        if (answers)
            for (engine::SceneObject* a : answers->owner().Children()) {
                if (!a->ActiveInHierarchy()) continue;
                if (auto* b = a->Get<AnswerButtonBuilder>(); b && b->AnswerText)
                    text += "\n" + b->AnswerText->text;
            }
        return text;
    }
    ScrollSnapRect* p = pager.get();
    if (!p || !p->owner().ActiveInHierarchy() || !p->_container) return {};
    engine::SceneObject* page = p->_container->owner().Child(p->_currentPage);
    auto* slide = page ? page->Get<EduImageBuilder>() : nullptr;
    return slide ? SlideCaption(engine(), slide->path) : std::string();
}

void ReadAloud::ReadShown() {
    const std::string text = ShownText();
    if (!text.empty()) engine::Speech::Of(engine()).Speak(text, VoiceLanguage(engine()));
}

void ReadAloud::OnFrame() {
    if (!automatic) return;
    // Cheap tests first: only a change of what is shown reads the file of a slide again.
    std::string key;
    if (resultView && resultView->ActiveInHierarchy())
        key = "feedback:" + (feedback ? feedback->text : std::string());
    else if (questionView && questionView->ActiveInHierarchy())
        key = "question:" + (questionText ? questionText->text : std::string());
    else if (pager && pager->owner().ActiveInHierarchy())
        key = "slide:" + std::to_string(pager->_currentPage);
    if (key == lastShown_) return;
    lastShown_ = key;
    if (!key.empty()) ReadShown();
}

void ReadAloud::OnDisable() {
    lastShown_.clear();
    if (engine::Speech* speech = engine().module<engine::Speech>()) speech->Stop();
}

}  // namespace game
