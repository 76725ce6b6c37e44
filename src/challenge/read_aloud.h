// ReadAloud: the challenge read to the player in the player's language: the caption of the slide
// shown, the question with its answers, the feedback. The card's speaker button reads what is
// shown now; in the automatic mode (the access settings, or the teacher's accommodation) each is
// read as it appears. Leaving the challenge stops the voice.
#pragma once

#include <string>

#include "challenge/snap_pager.h"
#include "platform/core.h"
#include "platform/ui.h"

namespace game {

// The words of a slide picture's caption (the text lines of its last top-level group), read from
// the picture file; empty when there is none.
std::string SlideCaption(engine::Engine& engine, const std::string& picturePath);
// The stored language as a voice's language code ("gc_DE" -> "de", "gc_BAQ" -> "eu"); English
// when none is stored.
std::string VoiceLanguage(engine::Engine& engine);

class ReadAloud final : public engine::BehaviourOf<ReadAloud> {
public:
    // ---- set by the scene's builder ----
    engine::Ref<ScrollSnapRect> pager;  // the slides; its EduContent is the slides view
    engine::Ref<engine::SceneObject> questionView;
    engine::Ref<engine::Label> questionText;
    engine::Ref<engine::RectTransform> answers;  // the answer buttons, in the order shown
    engine::Ref<engine::SceneObject> resultView;
    engine::Ref<engine::Label> feedback;
    // Read each part as it appears (from the access settings when the scene is made).
    bool automatic = false;

    // What is shown now, as it is read: a slide's caption, the question and its answers, or the
    // feedback; empty while nothing is.
    std::string ShownText();
    // Reads what is shown now.
    void ReadShown();

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;
    void VisitRefs(engine::RefVisitor& visit) override {
        visit(pager, questionView, questionText, answers, resultView, feedback);
    }

private:
    std::string lastShown_;
};

}  // namespace game
