// Challenge content: the input is a level's question file; the challenge panel is built from it
// (question, slide pictures, answer buttons) and laid out.
#include "challenge/answer_controller.h"
#include "fuzz_support.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "shared/object_pool.h"

using engine::SceneObject;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ScratchContent content;
    content.Write("Content/WrittenContent/level1_content_EN.json", fuzzing::Text(data, size));
    testing_support::TestEngine t(fuzzing::Options(content.path()));
    game::AnswerController* controller = nullptr;
    t.LoadScene("level", [&](engine::Engine& e) {
        engine::World& w = e.world();
        SceneObject& canvas = engine::CreateCanvas(w, "Canvas");
        SceneObject& buttonTemplate = engine::CreateUiObject(w, "AnswerTemplate", canvas);
        buttonTemplate.SetActive(false);
        auto& builder = buttonTemplate.Add<game::AnswerButtonBuilder>();
        builder.answerButton = &buttonTemplate.Add<engine::Button>();
        builder.AnswerText = &buttonTemplate.Add<engine::Label>();
        SceneObject& imageTemplate = engine::CreateUiObject(w, "SlideTemplate", canvas);
        imageTemplate.SetActive(false);
        imageTemplate.Add<game::EduImageBuilder>().vectorImage =
            &imageTemplate.Add<engine::VectorImage>();
        auto& buttons = w.Create("ButtonPool").Add<game::SimpleObjectPool>();
        buttons.objectTemplate = &buttonTemplate;
        auto& images = w.Create("ImagePool").Add<game::SimpleObjectPool>();
        images.objectTemplate = &imageTemplate;

        SceneObject& panelObject = engine::CreateUiObject(w, "QuestionPanel", canvas);
        auto& panel = panelObject.Add<game::AnswerPanel>();
        panel.questionContent = &w.Create("QuestionView", &panelObject);
        panel.answerPanel = &w.Create("ResultView", &panelObject);
        panel.answerPanel->SetActive(false);
        panel._reviveButton = &w.Create("Revive", panel.answerPanel.get()).Add<engine::Button>();
        panel._calcScoreButton =
            &w.Create("CalcScore", panel.answerPanel.get()).Add<engine::Button>();
        panel.questionFeedback = &w.Create("Feedback").Add<engine::Label>();
        controller = &panelObject.Add<game::AnswerController>();
        controller->contentPanel =
            engine::CreateUiObject(w, "Answers", canvas).Get<engine::RectTransform>();
        controller->imagePanel =
            engine::CreateUiObject(w, "Slides", canvas).Get<engine::RectTransform>();
        controller->answerButtonObjectPool = &buttons;
        controller->imagesObjectPool = &images;
        controller->AnswerPanelScript = &panel;
        SceneObject& question = engine::CreateUiObject(w, "QuestionText", canvas);
        question.Get<engine::RectTransform>()->sizeDelta = {900, 200};
        controller->questionText = &question.Add<engine::Label>();
        w.Create("Run").Add<game::GameManager>().levelID = 1;
    });
    controller->PopulateQuestions();
    t.Step(2);
    return 0;
}
