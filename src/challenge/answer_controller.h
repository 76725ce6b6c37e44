// The educational challenge after a crash: AnswerController picks a question of the level in the
// player's language and builds its slide pictures and answer buttons; AnswerButtonBuilder and
// EduImageBuilder set up one button and one picture; AnswerPanel shows the chosen answer's
// feedback with the revive or the calculate-score button.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/json.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "shared/answer_report.h"
#include "shared/object_pool.h"

namespace game {

class AnswerController;

class AnswerPanel final : public engine::BehaviourOf<AnswerPanel> {
public:
    engine::Ref<engine::SceneObject> answerPanel;      // the result view
    engine::Ref<engine::SceneObject> questionContent;  // the question and its buttons
    engine::Ref<engine::Button> _reviveButton;
    engine::Ref<engine::Button> _calcScoreButton;
    engine::Ref<engine::Label> questionFeedback;

    void QuestionAnswered(const std::string& feedbackString, bool answerResult);
    void VisitRefs(engine::RefVisitor& visit) override;
};

class AnswerButtonBuilder final : public engine::BehaviourOf<AnswerButtonBuilder> {
public:
    engine::Ref<engine::Button> answerButton;
    engine::Ref<engine::Label> AnswerText;
    engine::Json answer;   // the answer this button stands for (the demo player reads it)
    int answerIndex = -1;  // its place in the content file's "answers" (set before Setup)

    void Setup(engine::Json answerObject, AnswerController* currentAnswerPanel,
               AnswerPanel* AnswerPanelScript);
    void VisitRefs(engine::RefVisitor& visit) override { visit(answerButton, AnswerText); }
    void RequireRefs(engine::RequiredRefs& need) override {
        need("answerButton", answerButton);
        need("AnswerText", AnswerText);
    }
};

class EduImageBuilder final : public engine::BehaviourOf<EduImageBuilder> {
public:
    engine::Ref<engine::VectorImage> vectorImage;
    std::shared_ptr<engine::Picture> sprite;
    std::string path;  // the picture's resource path, as set up

    void Setup(const std::string& eduImageFilePath, AnswerController* currentImagePanel);
    void VisitRefs(engine::RefVisitor& visit) override { visit(vectorImage); }
    void RequireRefs(engine::RequiredRefs& need) override { need("vectorImage", vectorImage); }
};

class AnswerController final : public engine::BehaviourOf<AnswerController> {
public:
    engine::Ref<engine::RectTransform> contentPanel;  // parent of the answer buttons
    engine::Ref<engine::RectTransform> imagePanel;  // parent of the slide pictures (pager content)
    engine::Ref<SimpleObjectPool> answerButtonObjectPool;
    engine::Ref<SimpleObjectPool> imagesObjectPool;
    engine::Ref<AnswerPanel> AnswerPanelScript;
    engine::Ref<engine::Label> questionText;

    // Builds one question of this level in the player's language. Returns false when no question
    // could be had: the level's file in the player's language and the English one are both
    // missing, malformed or without a question that can be shown (one with slides and an answer
    // with a label; the reason is logged). The slides come from the folder of the file used.
    bool PopulateQuestions();
    // The content path for the level and language ("Content/WrittenContent/level3_content_HR").
    std::string LoadGameDataPath() const;
    // The text of that resource, or empty when it is missing.
    std::string LoadGameData() const;
    // The image folder ("Images/level2/BAQ/").
    std::string LoadImageLocation() const;
    void AddEduImages(engine::Json slides);
    void AddButtons(engine::Json answers);

    // A new list with the elements of `input` in random order; `input` is left empty. Each call
    // uses a fresh clock-seeded generator.
    template <class T>
    static std::vector<T> ShuffleList(std::vector<T>& input) {
        std::vector<T> output;
        engine::GeneralRandom random;
        while (!input.empty()) {
            const int j = random.Next(static_cast<int>(input.size()));
            output.push_back(std::move(input[static_cast<size_t>(j)]));
            input.erase(input.begin() + j);
        }
        return output;
    }

    // The level number and language suffix used in paths (1 and "EN" for anything unknown).
    static int ContentLevel(int levelID);
    static std::string LanguageSuffix(const std::string& code);

    // ---- what the teacher learns: the question asked and how it was answered ----
    // The question's id: its "id" when that is 3 to 48 of a-z, 0-9 and _, else "l" + level +
    // "_q" + its place in the file (the same in every language, as the files are parallel).
    static std::string QuestionId(const engine::Json& question, int level, size_t index);
    // The question built last: its id, the language of the file it came from ("EN", ...).
    std::string currentQuestionId;
    std::string currentLanguage;
    // The slide pager brought the question up after `slidesSeen` slides: the answer's time runs
    // from here.
    void QuestionShown(int slidesSeen);
    // An answer button was pressed: the first press of a challenge goes to `reportAnswer` with
    // the answer's place in the file, its text and whether it was right.
    void ReportAnswer(int answerIndex, const std::string& answerText, bool correct);
    // Set by the level scene: passes an answered question on (to the portal client's report).
    std::function<void(const AnswerReport&)> reportAnswer;

    void VisitRefs(engine::RefVisitor& visit) override;

private:
    int LevelId() const;
    std::string Suffix() const;
    std::string ContentPath(const std::string& suffix) const;
    std::string ImageFolder(const std::string& suffix) const;

    std::string imageFolder_;  // of the content file in use
    double shownAt_ = 0.0;     // unscaled seconds: when the question came up (or was built)
    int slidesSeen_ = 0;
    bool reported_ = false;
};

}  // namespace game
