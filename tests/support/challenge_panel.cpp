#include "support/challenge_panel.h"

#include "challenge/answer_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "portal/answer_report.h"
#include "run/game_manager.h"
#include "shared/object_pool.h"

namespace testing_support {

using engine::SceneObject;

ChallengePanel BuildChallengePanel(engine::World& w, int level) {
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

    ChallengePanel out;
    SceneObject& panelObject = engine::CreateUiObject(w, "QuestionPanel", canvas);
    game::AnswerPanel& panel = panelObject.Add<game::AnswerPanel>();
    panel.questionContent = &w.Create("QuestionView", &panelObject);
    panel.answerPanel = &w.Create("ResultView", &panelObject);
    panel.answerPanel->SetActive(false);
    panel._reviveButton = &w.Create("Revive", panel.answerPanel.get()).Add<engine::Button>();
    panel._calcScoreButton = &w.Create("CalcScore", panel.answerPanel.get()).Add<engine::Button>();
    panel.questionFeedback = &w.Create("Feedback").Add<engine::Label>();
    game::AnswerController& controller = panelObject.Add<game::AnswerController>();
    controller.contentPanel =
        engine::CreateUiObject(w, "Answers", canvas).Get<engine::RectTransform>();
    controller.imagePanel =
        engine::CreateUiObject(w, "Slides", canvas).Get<engine::RectTransform>();
    controller.answerButtonObjectPool = &buttons;
    controller.imagesObjectPool = &images;
    controller.AnswerPanelScript = &panel;
    controller.questionText = &w.Create("QuestionText").Add<engine::Label>();
    // As the level scene wires it: answered questions go to the portal client's report.
    engine::Engine& e = w.engine();
    controller.reportAnswer = [&e](const game::AnswerReport& a) {
        game::portal::ReportAnswer(e, a);
    };
    out.run = &w.Create("Run").Add<game::GameManager>();
    out.run->levelID = level;
    out.run->QuestionPanel = &panelObject;
    out.controller = &controller;
    out.panel = &panel;
    return out;
}

}  // namespace testing_support
