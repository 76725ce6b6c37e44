#include "challenge/answer_controller.h"

#include "platform/engine.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "shared/object_pool.h"
#include "shared/pref_keys.h"

namespace game {

// ---- AnswerPanel ------------------------------------------------------------------------------

void AnswerPanel::VisitRefs(engine::RefVisitor& visit) {
    visit(answerPanel, questionContent, _reviveButton, _calcScoreButton, questionFeedback);
}

void AnswerPanel::QuestionAnswered(const std::string& feedbackString, bool answerResult) {
    if (questionContent) questionContent->SetActive(false);
    if (answerPanel) answerPanel->SetActive(true);
    if (questionFeedback) questionFeedback->text = feedbackString;
    if (_reviveButton) _reviveButton->owner().SetActive(answerResult);
    if (_calcScoreButton) _calcScoreButton->owner().SetActive(!answerResult);
}

// ---- AnswerButtonBuilder, EduImageBuilder -----------------------------------------------------

void AnswerButtonBuilder::Setup(engine::Json answerObject, AnswerController*, AnswerPanel* AnswerPanelScript) {
    answer = answerObject;
    if (AnswerText) AnswerText->text = answerObject["text"].AsText();
    if (!answerButton) return;
    engine::Ref<AnswerPanel> panel(AnswerPanelScript);
    // "feedback" and "value" are read when the button is pressed.
    answerButton->AddPressAction([answerObject, panel] {
        if (panel) panel->QuestionAnswered(answerObject["feedback"].AsText(), answerObject["value"].AsTruth());
    });
}

void EduImageBuilder::Setup(const std::string& eduImageFilePath, AnswerController*) {
    sprite = engine::Picture::Load(engine(), eduImageFilePath);
    if (vectorImage) vectorImage->picture = sprite;
}

// ---- AnswerController -------------------------------------------------------------------------

void AnswerController::VisitRefs(engine::RefVisitor& visit) {
    visit(contentPanel, imagePanel, answerButtonObjectPool, imagesObjectPool, AnswerPanelScript, questionText);
}

int AnswerController::ContentLevel(int levelID) { return (levelID >= 2 && levelID <= 4) ? levelID : 1; }

std::string AnswerController::LanguageSuffix(const std::string& code) {
    if (code == "gc_EN") return "EN";
    if (code == "gc_DE") return "DE";
    if (code == "gc_HR") return "HR";
    if (code == "gc_BAQ") return "BAQ";
    if (code == "gc_ES") return "ES";
    return "EN";
}

int AnswerController::LevelId() const {
    return ContentLevel(GameManager::Instance(engine()) ? GameManager::Instance(engine())->levelID : 1);
}

std::string AnswerController::Suffix() const {
    return LanguageSuffix(engine().prefs().GetString(prefkeys::kLanguage));
}

std::string AnswerController::LoadGameDataPath() const {
    return "Content/WrittenContent/level" + std::to_string(LevelId()) + "_content_" + Suffix();
}

std::string AnswerController::LoadGameData() const {
    return engine().resources().LoadText(LoadGameDataPath()).value_or("");
}

std::string AnswerController::LoadImageLocation() const {
    return "Images/level" + std::to_string(LevelId()) + "/" + Suffix() + "/";
}

bool AnswerController::PopulateQuestions() {
    // The player's language first, then the level's English file. A file that is missing, not
    // JSON, or holds no question cannot make a challenge.
    std::vector<std::string> paths = {LoadGameDataPath()};
    const std::string english = "Content/WrittenContent/level" + std::to_string(LevelId()) + "_content_EN";
    if (paths[0] != english) paths.push_back(english);

    for (const std::string& path : paths) {
        const auto text = engine().resources().LoadText(path);
        std::string problem;
        engine::JsonDocument doc;
        if (!text) {
            problem = "it does not exist";
        } else {
            doc = engine::JsonDocument::Parse(*text);
            if (!doc.ok())
                problem = "it is not valid JSON (" + doc.error() + ")";
            else if (!doc.root().IsArray() || doc.root().Count() == 0)
                problem = "it holds no question";
        }
        if (!problem.empty()) {
            engine().log().Warning("The challenge content " + path + " cannot be used: " + problem);
            continue;
        }
        const engine::Json root = doc.root();
        const int index = engine().random().Range(0, static_cast<int>(root.Count()));
        const engine::Json question = root[static_cast<size_t>(index)];
        if (questionText) questionText->text = question["question"].AsText();
        AddEduImages(question["slides"]);
        AddButtons(question["answers"]);
        return true;
    }
    return false;
}

void AnswerController::AddEduImages(engine::Json slides) {
    const std::string folder = LoadImageLocation();
    for (size_t i = 0; i < slides.Count(); ++i) {
        const std::string entry = slides[i].AsText();
        engine().log().Info(entry);
        if (!imagesObjectPool) continue;
        engine::SceneObject* copy = imagesObjectPool->GetObject();
        if (!copy) continue;
        if (imagePanel) copy->SetParent(&imagePanel->owner(), false);
        if (EduImageBuilder* builder = copy->Get<EduImageBuilder>()) builder->Setup(folder + entry, this);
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
        if (AnswerButtonBuilder* builder = copy->Get<AnswerButtonBuilder>())
            builder->Setup(answer, this, AnswerPanelScript.get());
    }
}

}  // namespace game
