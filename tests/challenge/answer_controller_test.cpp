// Building a challenge: paths for level and language, slides in order, shuffled answer buttons,
// the answer panel's result view, and what happens when a content file cannot be used.

#include "challenge/answer_controller.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "shared/object_pool.h"
#include "support/challenge_panel.h"
#include "support/test_engine.h"

namespace {

using engine::SceneObject;
using game::AnswerController;
using game::AnswerPanel;

class AnswerTest : public ::testing::Test {
protected:
    void Build(int level, const char* language) {
        if (language) t.prefs().SetString("language", language);
        t.LoadScene("level", [&](engine::Engine& e) {
            const testing_support::ChallengePanel built =
                testing_support::BuildChallengePanel(e.world(), level);
            controller = built.controller;
            panel = built.panel;
            run = built.run;
        });
    }
    std::vector<std::string> ButtonTexts() const {
        std::vector<std::string> texts;
        for (SceneObject* b : controller->contentPanel->owner().Children())
            texts.push_back(b->Get<game::AnswerButtonBuilder>()->AnswerText->text);
        return texts;
    }
    // The picture path given to each slide, in page order.
    std::vector<std::string> SlidePaths() const {
        std::vector<std::string> paths;
        for (SceneObject* slide : controller->imagePanel->owner().Children())
            paths.push_back(slide->Get<game::EduImageBuilder>()->path);
        return paths;
    }
    engine::Button* ButtonFor(const std::string& text) const {
        for (SceneObject* b : controller->contentPanel->owner().Children())
            if (b->Get<game::AnswerButtonBuilder>()->AnswerText->text == text)
                return b->Get<engine::Button>();
        return nullptr;
    }

    testing_support::TestEngine t{{.contentDir = TEST_FIXTURES_DIR "/challenge"}};
    AnswerController* controller = nullptr;
    AnswerPanel* panel = nullptr;
    game::GameManager* run = nullptr;
};

TEST_F(AnswerTest, PathsFollowTheLevelAndTheLanguageWithFallbacks) {
    struct Case {
        int level;
        const char* language;  // nullptr: never chosen
        const char* content;
        const char* images;
    };
    const Case cases[] = {
        {1, "gc_EN", "Content/WrittenContent/level1_content_EN", "Images/level1/EN/"},
        {3, "gc_HR", "Content/WrittenContent/level3_content_HR", "Images/level3/HR/"},
        {2, "gc_BAQ", "Content/WrittenContent/level2_content_BAQ", "Images/level2/BAQ/"},
        {4, "gc_ES", "Content/WrittenContent/level4_content_ES", "Images/level4/ES/"},
        {0, "gc_DE", "Content/WrittenContent/level1_content_DE", "Images/level1/DE/"},
        {5, "gc_DE", "Content/WrittenContent/level1_content_DE", "Images/level1/DE/"},
        {2, "gc_FR", "Content/WrittenContent/level2_content_EN", "Images/level2/EN/"},
        {2, nullptr, "Content/WrittenContent/level2_content_EN", "Images/level2/EN/"},
    };
    for (const Case& c : cases) {
        t.prefs().DeleteKey("language");
        Build(c.level, c.language);
        EXPECT_EQ(controller->LoadGameDataPath(), c.content)
            << c.level << " " << (c.language ? c.language : "-");
        EXPECT_EQ(controller->LoadImageLocation(), c.images);
    }
}

TEST_F(AnswerTest, AQuestionWithItsSlidesInOrderAndAButtonForEveryAnswerWithText) {
    Build(1, "gc_EN");
    ASSERT_TRUE(controller->PopulateQuestions());
    EXPECT_EQ(controller->questionText->text, "Which way?");
    const auto& slides = controller->imagePanel->owner().Children();
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(
        slides[0]->Get<game::EduImageBuilder>()->sprite->name().find("one") != std::string::npos,
        true);
    EXPECT_EQ(
        slides[1]->Get<game::EduImageBuilder>()->sprite->name().find("two") != std::string::npos,
        true);
    EXPECT_TRUE(t.captured().Contains("one") && t.captured().Contains("two"))
        << "each slide is logged";
    const auto texts = ButtonTexts();
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()),
              (std::set<std::string>{"North", "South", "West"}))
        << "the answer with empty text gets no button";
}

TEST_F(AnswerTest, ShuffleGivesEveryOrderAndEmptiesItsInput) {
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> input{0, 1, 2};
        orders.insert(AnswerController::ShuffleList(input));
        ASSERT_TRUE(input.empty());
    }
    EXPECT_EQ(orders.size(), 6u);

    // And the buttons of a real challenge come in more than one order.
    std::set<std::vector<std::string>> seen;
    for (int i = 0; i < 40; ++i) {
        Build(1, "gc_EN");
        controller->PopulateQuestions();
        seen.insert(ButtonTexts());
    }
    EXPECT_GT(seen.size(), 2u);
}

TEST_F(AnswerTest, PressingAnAnswerShowsItsFeedbackAndExactlyOneButton) {
    Build(1, "gc_EN");
    controller->PopulateQuestions();
    ButtonFor("West")->Press();  // "value": "false" reads as false
    EXPECT_FALSE(panel->questionContent->ActiveSelf());
    EXPECT_TRUE(panel->answerPanel->ActiveSelf());
    EXPECT_EQ(panel->questionFeedback->text, "No, not west.");
    EXPECT_FALSE(panel->_reviveButton->owner().ActiveSelf());
    EXPECT_TRUE(panel->_calcScoreButton->owner().ActiveSelf());
    ButtonFor("North")->Press();  // a second answer replaces the first
    EXPECT_EQ(panel->questionFeedback->text, "Right, north.");
    EXPECT_TRUE(panel->_reviveButton->owner().ActiveSelf());
    EXPECT_FALSE(panel->_calcScoreButton->owner().ActiveSelf());
}

TEST_F(AnswerTest, UnusableContentFallsBackToEnglishAndThenGivesUp) {
    Build(2, "gc_DE");
    ASSERT_TRUE(controller->PopulateQuestions());
    EXPECT_EQ(controller->questionText->text, "Level zwei, auf Deutsch");

    Build(3, "gc_DE");  // the German file is broken
    ASSERT_TRUE(controller->PopulateQuestions());
    EXPECT_EQ(controller->questionText->text, "Level three, in English");
    EXPECT_EQ(SlidePaths(), std::vector<std::string>{"Images/level3/EN/one"})
        << "English pictures too";
    EXPECT_TRUE(t.captured().Contains(
        "The challenge content Content/WrittenContent/level3_content_DE cannot be used: it is not "
        "valid JSON "
        "(" +
        engine::JsonDocument::Parse("[{\"question\": \"broken").error() + ")"));

    // Questions without slides, or without an answer that has a label, cannot be shown: a file
    // of only such questions is no file, and the English one is used, pictures and all.
    Build(2, "gc_ES");
    ASSERT_TRUE(controller->PopulateQuestions());
    EXPECT_EQ(controller->questionText->text, "Level two, in English");
    EXPECT_EQ(SlidePaths(), std::vector<std::string>{"Images/level2/EN/one"});
    EXPECT_TRUE(t.captured().Contains(
        "The challenge content Content/WrittenContent/level2_content_ES cannot be used: "
        "it holds no question with slides and answers"));
    // Among shown and unshowable questions only the shown ones are drawn.
    for (int i = 0; i < 6; ++i) {
        Build(4, "gc_ES");
        ASSERT_TRUE(controller->PopulateQuestions());
        EXPECT_EQ(controller->questionText->text, "Se puede mostrar");
        EXPECT_EQ(ButtonTexts(), std::vector<std::string>{"A"});
    }

    Build(4, "gc_HR");  // no Croatian file, and the English one holds no question
    t.captured().Clear();
    EXPECT_FALSE(controller->PopulateQuestions());
    EXPECT_EQ(t.captured().Warnings().size(), 2u);
    EXPECT_TRUE(controller->contentPanel->owner().Children().empty());
}

// A crash whose challenge cannot be built (no file in the player's language or in English holds a
// question that can be shown) ends the run there: no panel without a way forward.
TEST_F(AnswerTest, ACrashWithoutAChallengeThatCanBeShownEndsTheRun) {
    Build(2, "gc_ES");  // only unshowable questions in Spanish: the English one is used
    run->OnDeath();
    EXPECT_EQ(t.prefs().GetInt("Revival"), 1) << "a challenge is open";

    Build(4, "gc_HR");
    run->OnDeath();
    EXPECT_EQ(t.prefs().GetInt("Revival"), 0) << "the run has ended";
    EXPECT_TRUE(run->IsDead);
    EXPECT_TRUE(t.captured().Contains("No challenge could be built for level 4; the run ends"));
}

}  // namespace
