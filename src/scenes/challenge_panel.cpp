// The challenge panel of a level scene: one card that shows the lesson's slides, then the
// question with its answers, then the result with the way on (a revival or the final score).
// Each part is built by a builder of its own; BuildChallengePanel wires them to the answer
// controller and the read-aloud.

#include <tuple>

#include "challenge/answer_controller.h"
#include "challenge/read_aloud.h"
#include "challenge/snap_pager.h"
#include "frontend/radial_widgets.h"
#include "frontend/scene_controller.h"
#include "frontend/ui_controller.h"
#include "platform/anim.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "portal/answer_report.h"
#include "run/game_manager.h"
#include "scenes/level_panels.h"
#include "scenes/ui_kit.h"
#include "shared/object_pool.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
namespace pal = ui::palette;
using namespace ui::anchor;

namespace {

// The pager stands clear above the question button: nothing covers a slide's caption.
constexpr Vec2 kSlide{660, 440};

// The ring that fills while the lesson loads, with its percentage under it.
SceneObject& AddLoadingRing(SceneObject& card) {
    SceneObject& loading = ui::Box(card, "Loading", kCentre, {0, 0}, {300, 300});
    SceneObject& ring = ui::Box(loading, "Ring", kCentre, {0, 30}, {160, 160});
    auto& ringImage = ring.Add<engine::Image>(ui::Dot(pal::kGreen, 160));
    ringImage.type = engine::ImageType::kFilled;
    auto& ringFill = ring.Add<RadialFill>();
    ringFill.fillImage = &ringImage;
    ringFill.displayText = &ui::Text(ui::Box(loading, "Percent", kBottom, {0, 10}, {280, 50}),
                                     "Text", "0.00%", {28, pal::kInk, true});
    return loading;
}

// The lesson: the slides' pager with its arrows, the button on to the question and the page
// number, and the template and pool of the slide pictures.
struct Lesson {
    SceneObject* slides = nullptr;
    SceneObject* content = nullptr;  // where the slide pictures go
    ScrollSnapRect* pager = nullptr;
    SimpleObjectPool* imagePool = nullptr;
};

Lesson BuildLesson(SceneObject& card, ui::PortraitZoom& upright) {
    Lesson lesson;
    SceneObject& slides = ui::Box(card, "Slides", kCentre, {0, -20}, {1100, 560});
    lesson.slides = &slides;
    upright.Place(slides, {0, -40}, {660, 760});
    const ui::PageStrip view = ui::Pages(slides, "Pager", kTop, {0, -40}, kSlide);
    upright.Place(*view.view, {0, 0}, kSlide);
    lesson.content = view.content;
    auto& pager = view.view->Add<ScrollSnapRect>();
    lesson.pager = &pager;
    // The previous-slide arrow is mirrored about its left edge, so it is placed one arrow in.
    pager.prevButton =
        &ui::IconButton(slides, "Prev", {0, 0.5f}, {120, 40}, 96, ui::PlayIcon(), pal::kBlue, {})
             .owner();
    pager.prevButton->transform.localScale = {-1, 1, 1};
    auto& nextSlide =
        ui::IconButton(slides, "Next", {1, 0.5f}, {-24, 40}, 96, ui::PlayIcon(), pal::kBlue, {});
    // The keyboard's first stop in the lesson is the way on, not the way back.
    nextSlide.defaultFocus = true;
    pager.nextButton = &nextSlide.owner();
    upright.Place(*pager.prevButton, {106, -128}, {96, 96});
    upright.Place(*pager.nextButton, {-10, -128}, {96, 96});
    auto& questionButton =
        ui::MakeButton(slides, "QuestionButton", kBottom, {0, 0}, {420, 76}, "challenge.toquestion",
                       pal::kGreen, [p = &pager] { p->ShowQuestion(); });
    questionButton.owner().SetActive(false);
    questionButton.defaultFocus = true;
    pager.QuestionBtn = &questionButton;
    // Where the pupil is in the lesson, in the corner beside the question button.
    SceneObject& slidePage = ui::Box(slides, "PageIndicator", {1, 0}, {-10, 20}, {110, 36});
    pager.pageIndicator = &ui::Text(slidePage, "Text", "", {26, pal::kInk, true});
    pager.EduContent = &slides;
    slides.SetActive(false);

    // Slide picture template, copied once per slide.
    SceneObject& slideTemplate = ui::Box(card, "SlideTemplate", kCentre, {0, 0}, kSlide);
    slideTemplate.SetActive(false);
    auto& slideImage = slideTemplate.Add<engine::VectorImage>();
    slideImage.raycastTarget = false;
    slideTemplate.Add<EduImageBuilder>().vectorImage = &slideImage;
    lesson.imagePool = &card.world().Create("SlidePool").Add<SimpleObjectPool>();
    lesson.imagePool->objectTemplate = &slideTemplate;
    return lesson;
}

// The question below the card's title, the column of answers under it, and the template and
// pool of the answer buttons. The panel holds the result view too.
struct Question {
    SceneObject* panel = nullptr;
    SceneObject* view = nullptr;
    engine::Label* text = nullptr;
    SceneObject* answers = nullptr;
    SimpleObjectPool* answerPool = nullptr;
};

Question BuildQuestion(SceneObject& card, ui::PortraitZoom& upright) {
    Question question;
    question.panel = &ui::Box(card, "QuestionPanel", kCentre, {0, -30}, {1100, 580});
    upright.Place(*question.panel, {0, -40}, {660, 760});
    question.view = &ui::Box(*question.panel, "QuestionView", kCentre, {0, 0}, {1100, 580});
    upright.Place(*question.view, {0, 0}, {660, 760});
    SceneObject& questionBox = ui::Box(*question.view, "Question", kTop, {0, -20}, {1000, 130});
    upright.Place(questionBox, {0, -10}, {620, 200});
    question.text = &ui::Text(questionBox, "QuestionText", "", {38, pal::kInk, true});
    question.answers = &ui::Box(*question.view, "Answers", kTop, {0, -170}, {860, 400});
    upright.Place(*question.answers, {0, -230}, {620, 500});
    auto& answerColumn = question.answers->Add<engine::VerticalLayout>();
    answerColumn.spacing = 16.0f;
    answerColumn.childAlignment = engine::Alignment::kTop;
    answerColumn.controlChildWidth = true;  // the answers take the column's width

    SceneObject& answerTemplate =
        ui::Panel(card, "AnswerTemplate", kCentre, {0, 0}, {860, 84}, pal::kBlue, 30);
    answerTemplate.SetActive(false);
    auto& answerButton = answerTemplate.Add<engine::Button>();
    // Marked on every copy: the first answer in reading order takes the focus.
    answerButton.defaultFocus = true;
    SceneObject& answerLabelBox = ui::Box(answerTemplate, "Label", kCentre, {0, 0}, {820, 76});
    answerLabelBox.Get<engine::RectTransform>()->SetAnchors({0, 0.5f}, {1, 0.5f}).sizeDelta = {-40,
                                                                                               76};
    auto& answerLabel = ui::Text(answerLabelBox, "Text", "", {30, pal::kPaper, true});
    auto& answerBuilder = answerTemplate.Add<AnswerButtonBuilder>();
    answerBuilder.answerButton = &answerButton;
    answerBuilder.AnswerText = &answerLabel;
    question.answerPool = &card.world().Create("AnswerPool").Add<SimpleObjectPool>();
    question.answerPool->objectTemplate = &answerTemplate;
    return question;
}

// The result of an answer: the feedback, and either the revival (a right answer) or the way to
// the final score (a wrong one), each with its heading.
struct Result {
    SceneObject* view = nullptr;
    engine::Label* feedback = nullptr;
    engine::Button* revive = nullptr;
    engine::Button* calcScore = nullptr;
};

Result BuildResult(SceneObject& questionPanel, ui::PortraitZoom& upright, SceneController& scenes,
                   int level) {
    engine::Engine& e = questionPanel.engine();
    Result result;
    SceneObject& resultView = ui::Box(questionPanel, "ResultView", kCentre, {0, 0}, {1100, 580});
    result.view = &resultView;
    upright.Place(resultView, {0, 0}, {660, 760});
    SceneObject& feedbackBox = ui::Box(resultView, "Feedback", kTop, {0, -110}, {960, 260});
    upright.Place(feedbackBox, {0, -110}, {620, 400});
    result.feedback = &ui::Text(feedbackBox, "QuestionFeedback", "", {36, pal::kInk, false});
    auto& revive =
        ui::MakeButton(resultView, "ReviveButton", kBottom, {0, 80}, {420, 96}, "challenge.revive",
                       pal::kGreen, [s = &scenes, level] { s->LoadLevel(level, false); });
    auto& calcScore = ui::MakeButton(resultView, "CalcScoreButton", kBottom, {0, 80}, {420, 96},
                                     "challenge.seescore", pal::kOrange, [&e] {
                                         if (UIController* ui = UIController::instance(e))
                                             ui->HideChallengePanel();
                                         if (GameManager::Instance(e))
                                             GameManager::Instance(e)->AbsoluteDeath();
                                     });
    // The heading rides on the button that shows, so exactly one of the two is seen.
    for (auto [button, key, colour] :
         {std::tuple{&revive, "challenge.right", pal::kGreenOnPaper},
          std::tuple{&calcScore, "challenge.wrong", pal::kOrangeOnPaper}}) {
        SceneObject& heading = ui::Box(button->owner(), "Heading", kCentre, {0, 412}, {960, 64});
        upright.Place(heading, {0, 592}, {620, 64});
        ui::Text(heading, "Text", "", {46, colour, true}, key);
    }
    revive.defaultFocus = true;
    calcScore.defaultFocus = true;
    resultView.SetActive(false);
    result.revive = &revive;
    result.calcScore = &calcScore;
    return result;
}

// The answer panel and the answer controller, on the question panel.
void AddAnswerControllers(const Lesson& lesson, const Question& question, const Result& result) {
    engine::Engine& e = question.panel->engine();
    auto& answerPanel = question.panel->Add<AnswerPanel>();
    answerPanel.answerPanel = result.view;
    answerPanel.questionContent = question.view;
    answerPanel._reviveButton = result.revive;
    answerPanel._calcScoreButton = result.calcScore;
    answerPanel.questionFeedback = result.feedback;
    auto& answerController = question.panel->Add<AnswerController>();
    answerController.contentPanel = question.answers->Get<engine::RectTransform>();
    answerController.imagePanel = lesson.content->Get<engine::RectTransform>();
    answerController.answerButtonObjectPool = question.answerPool;
    answerController.imagesObjectPool = lesson.imagePool;
    answerController.AnswerPanelScript = &answerPanel;
    answerController.questionText = question.text;
    // What the teacher learns: each answered question goes to the school's portal.
    answerController.reportAnswer = [&e](const AnswerReport& answer) {
        portal::ReportAnswer(e, answer);
    };
}

// Read aloud: the speaker in the card's corner reads what is shown; the automatic mode reads
// each slide, the question and the feedback as they come.
void AddReadAloud(SceneObject& card, ui::PortraitZoom& upright, const Lesson& lesson,
                  const Question& question, const Result& result) {
    auto& reader = card.Add<ReadAloud>();
    reader.pager = lesson.pager;
    reader.questionView = question.view;
    reader.questionText = question.text;
    reader.answers = question.answers->Get<engine::RectTransform>();
    reader.resultView = result.view;
    reader.feedback = result.feedback;
    engine::Button& readButton =
        ui::IconButton(card, "ReadAloudButton", {1, 1}, {-20, -14}, 64, ui::SpeakerIcon(),
                       pal::kBlue, [r = engine::Ref<ReadAloud>(&reader)] {
                           if (r) r->ReadShown();
                       });
    upright.Place(readButton.owner(), {-16, -14}, {64, 64});
}

}  // namespace

ChallengePanel BuildChallengePanel(SceneObject& canvas, SceneController& scenes, int level) {
    SceneObject* root = nullptr;
    SceneObject& card = ShadedCard(canvas, "ChallengePanel", {1160, 680}, 40, root);
    // On a portrait phone the card stands upright (the arrows under the slide, the answers
    // narrower) and is drawn larger.
    ui::PortraitZoom& upright = *card.Get<ui::PortraitZoom>();
    upright.Arrange({700, 880});
    SceneObject& title = ui::Box(card, "Title", kTop, {0, -18}, {900, 60});
    upright.Place(title, {0, -18}, {520, 60});
    ui::Text(title, "Text", "", {42, pal::kBlue, true}, "challenge.title");

    ChallengePanel panel;
    panel.loading = &AddLoadingRing(card);
    const Lesson lesson = BuildLesson(card, upright);
    const Question question = BuildQuestion(card, upright);
    lesson.pager->QueContent = question.panel;
    const Result result = BuildResult(*question.panel, upright, scenes, level);
    AddAnswerControllers(lesson, question, result);
    question.panel->SetActive(false);
    AddReadAloud(card, upright, lesson, question, result);
    panel.slide = &AddAnimator(*root, InRunPanel(-820.0f));
    panel.slides = lesson.slides;
    panel.questionPanel = question.panel;
    return panel;
}

}  // namespace game
