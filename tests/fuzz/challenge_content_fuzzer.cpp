// Challenge content: the input is a level's question file; the challenge panel is built from it
// (question, slide pictures, answer buttons) and laid out.
#include "challenge/answer_controller.h"
#include "fuzz_support.h"
#include "support/challenge_panel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ScratchContent content;
    content.Write("Content/WrittenContent/level1_content_EN.json", fuzzing::Text(data, size));
    testing_support::TestEngine t(fuzzing::Options(content.path()));
    game::AnswerController* controller = nullptr;
    t.LoadScene("level", [&](engine::Engine& e) {
        controller = testing_support::BuildChallengePanel(e.world(), 1).controller;
    });
    controller->PopulateQuestions();
    t.Step(2);
    return 0;
}
