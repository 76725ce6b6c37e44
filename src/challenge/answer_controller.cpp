#include "challenge/answer_controller.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui.h"
#include "shared/level_run.h"
#include "shared/levels.h"
#include "shared/object_pool.h"
#include "shared/pref_keys.h"

namespace game {

// ---- AnswerPanel ------------------------------------------------------------------------------

void AnswerPanel::VisitRefs(engine::RefVisitor& visit) {
    visit(answerPanel, questionContent, _reviveButton, _calcScoreButton, questionFeedback);
}

// The two buttons exclude each other: a true answerResult shows revive and hides calculate-score,
// a false one does the reverse. Each reference is tested on its own, so a missing label does not
// stop the views from swapping.
void AnswerPanel::QuestionAnswered(const std::string& feedbackString, bool answerResult) {
    if (questionContent) questionContent->SetActive(false);
    if (answerPanel) answerPanel->SetActive(true);
    if (questionFeedback) questionFeedback->text = feedbackString;
    if (_reviveButton) _reviveButton->owner().SetActive(answerResult);
    if (_calcScoreButton) _calcScoreButton->owner().SetActive(!answerResult);
}

// ---- AnswerButtonBuilder, EduImageBuilder -----------------------------------------------------

void AnswerButtonBuilder::Setup(engine::Json answerObject, AnswerController* currentAnswerPanel,
                                AnswerPanel* AnswerPanelScript) {
    answer = answerObject;
    if (AnswerText) AnswerText->text = answerObject["text"].AsText();
    if (!answerButton) return;
    engine::Ref<AnswerPanel> panel(AnswerPanelScript);
    engine::Ref<AnswerController> controller(currentAnswerPanel);
    const int index = answerIndex;
    // "feedback" and "value" are read when the button is pressed.
    answerButton->AddPressAction([answerObject, panel, controller, index] {
        const bool right = answerObject["value"].AsTruth();
        if (controller) controller->ReportAnswer(index, answerObject["text"].AsText(), right);
        if (panel) panel->QuestionAnswered(answerObject["feedback"].AsText(), right);
    });
}

void EduImageBuilder::Setup(const std::string& eduImageFilePath, AnswerController*) {
    path = eduImageFilePath;
    sprite = engine::Picture::Load(engine(), eduImageFilePath);
    if (vectorImage) vectorImage->picture = sprite;
}

// ---- AnswerController -------------------------------------------------------------------------

void AnswerController::VisitRefs(engine::RefVisitor& visit) {
    visit(contentPanel, imagePanel, answerButtonObjectPool, imagesObjectPool, AnswerPanelScript,
          questionText);
}

int AnswerController::ContentLevel(int levelID) {
    return levels::Numbered(levelID) ? levelID : 1;
}

// The suffix goes into both the content file's name and the image folder, so it must match the
// resource names. PopulateQuestions also compares it with "EN" to decide whether a fallback is
// left to try.
std::string AnswerController::LanguageSuffix(const std::string& code) {
    if (code == "gc_EN") return "EN";
    if (code == "gc_DE") return "DE";
    if (code == "gc_HR") return "HR";
    if (code == "gc_BAQ") return "BAQ";
    if (code == "gc_ES") return "ES";
    return "EN";
}

int AnswerController::LevelId() const {
    const LevelRun* run = LevelRun::Of(engine());
    return ContentLevel(run ? run->LevelId() : 1);
}

std::string AnswerController::Suffix() const {
    return LanguageSuffix(engine().prefs().GetString(prefkeys::kLanguage));
}

// Takes the suffix as an argument instead of calling Suffix(), so that PopulateQuestions can build
// the English path while the saved language stays as it is.
std::string AnswerController::ContentPath(const std::string& suffix) const {
    return "Content/WrittenContent/level" + std::to_string(LevelId()) + "_content_" + suffix;
}

std::string AnswerController::ImageFolder(const std::string& suffix) const {
    return "Images/level" + std::to_string(LevelId()) + "/" + suffix + "/";
}

std::string AnswerController::LoadGameDataPath() const {
    return ContentPath(Suffix());
}

// Reads the file of the player's language alone, without the English fallback of
// PopulateQuestions. A missing file and an empty one give the same result.
std::string AnswerController::LoadGameData() const {
    return engine().resources().LoadText(LoadGameDataPath()).value_or("");
}

std::string AnswerController::LoadImageLocation() const {
    return ImageFolder(Suffix());
}

namespace {

// A question the panel can show: at least one slide to read and one answer with a label to press.
// Anything less would leave the pupil on a panel without a way forward.
bool CanBeShown(const engine::Json& question) {
    if (!question.IsObject() || question["slides"].Count() == 0) return false;
    const engine::Json answers = question["answers"];
    for (size_t i = 0; i < answers.Count(); ++i)
        if (!answers[i]["text"].AsText().empty()) return true;
    return false;
}

}  // namespace

bool AnswerController::PopulateQuestions() {
    // The player's language first, then the level's English file, each with its own pictures. A
    // file that is missing, not JSON, or holds no question that can be shown makes no challenge.
    std::vector<std::string> suffixes = {Suffix()};
    if (suffixes[0] != "EN") suffixes.push_back("EN");

    for (const std::string& suffix : suffixes) {
        const std::string path = ContentPath(suffix);
        const auto text = engine().resources().LoadText(path);
        std::string problem;
        engine::JsonDocument doc;
        std::vector<size_t> usable;
        if (!text) {
            problem = "it does not exist";
        } else {
            doc = engine::JsonDocument::Parse(*text);
            if (!doc.ok()) {
                problem = "it is not valid JSON (" + doc.error() + ")";
            } else {
                const engine::Json root = doc.root();
                if (root.IsArray())
                    for (size_t i = 0; i < root.Count(); ++i)
                        if (CanBeShown(root[i])) usable.push_back(i);
                if (usable.empty()) problem = "it holds no question with slides and answers";
            }
        }
        if (!problem.empty()) {
            engine().log().Warning("The challenge content " + path + " cannot be used: " + problem);
            continue;
        }
        const int pick = engine().random().Range(0, static_cast<int>(usable.size()));
        const size_t index = usable[static_cast<size_t>(pick)];
        const engine::Json question = doc.root()[index];
        currentQuestionId = QuestionId(question, LevelId(), index);
        currentLanguage = suffix;
        shownAt_ = engine().time().UnscaledNowPrecise();
        slidesSeen_ = 0;
        reported_ = false;
        if (questionText) questionText->text = question["question"].AsText();
        imageFolder_ = ImageFolder(suffix);
        AddEduImages(question["slides"]);
        AddButtons(question["answers"]);
        return true;
    }
    return false;
}

void AnswerController::AddEduImages(engine::Json slides) {
    // The pictures of the content file in use (English when the player's file fell back to it).
    const std::string folder = imageFolder_.empty() ? LoadImageLocation() : imageFolder_;
    for (size_t i = 0; i < slides.Count(); ++i) {
        const std::string entry = slides[i].AsText();
        engine().log().Info(entry);
        if (!imagesObjectPool) continue;
        engine::SceneObject* copy = imagesObjectPool->GetObject();
        if (!copy) continue;
        if (imagePanel) copy->SetParent(&imagePanel->owner(), false);
        if (EduImageBuilder* builder = copy->Get<EduImageBuilder>())
            builder->Setup(folder + entry, this);
    }
}

void AnswerController::AddButtons(engine::Json answers) {
    std::vector<size_t> order;
    for (size_t i = 0; i < answers.Count(); ++i) order.push_back(i);
    const std::vector<size_t> shuffled = ShuffleList(order);
    for (const size_t i : shuffled) {
        const engine::Json answer = answers[i];
        if (answer.Has("text") && answer["text"].AsText().empty()) continue;
        if (!answerButtonObjectPool) continue;
        engine::SceneObject* copy = answerButtonObjectPool->GetObject();
        if (!copy) continue;
        if (contentPanel) copy->SetParent(&contentPanel->owner(), false);
        if (AnswerButtonBuilder* builder = copy->Get<AnswerButtonBuilder>()) {
            builder->answerIndex = static_cast<int>(i);
            builder->Setup(answer, this, AnswerPanelScript.get());
        }
    }
}

// ---- the report of an answer ------------------------------------------------------------------

std::string AnswerController::QuestionId(const engine::Json& question, int level, size_t index) {
    const std::string id = question["id"].IsString() ? question["id"].AsText() : std::string();
    const bool valid =
        id.size() >= 3 && id.size() <= 48 && std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
    if (valid) return id;
    return "l" + std::to_string(level) + "_q" + std::to_string(index);
}

void AnswerController::QuestionShown(int slidesSeen) {
    shownAt_ = engine().time().UnscaledNowPrecise();
    slidesSeen_ = slidesSeen;
}

void AnswerController::ReportAnswer(int answerIndex, const std::string& answerText, bool correct) {
    if (reported_ || currentQuestionId.empty() || answerIndex < 0) return;
    reported_ = true;
    if (!reportAnswer) return;
    AnswerReport report;
    report.questionId = currentQuestionId;
    report.level = LevelId();
    report.language = currentLanguage;
    report.answerIndex = answerIndex;
    report.answerText = answerText;
    report.correct = correct;
    report.seconds = std::max(0.0, engine().time().UnscaledNowPrecise() - shownAt_);
    report.slidesSeen = slidesSeen_;
    reportAnswer(report);
}

}  // namespace game
