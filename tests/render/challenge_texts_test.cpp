// The longest texts of every level's challenge content fit the challenge card in every language, on
// the smallest landscape screen the game supports and on a portrait phone. For each level and
// language one question is put together from the file's own extremes: its longest question, its
// four longest answer labels and its longest feedback under each of them. That question is shown
// through the real level scene, and the question view and the feedback view must pass the layout
// check (nothing leaves the window, nothing overlaps, every label's text fits its box), with no
// text shrunk below four fifths of its size to get there. With RENDER_TEST_OUTPUT=<folder> every
// view checked is saved for a person to look at.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "challenge/answer_controller.h"
#include "platform/json.h"
#include "platform/ui.h"
#include "render/layout_check.h"
#include "render/render_fixture.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;
using engine::SceneObject;

constexpr const char* kLanguages[] = {"EN", "DE", "HR", "BAQ", "ES"};
constexpr const char* kScenes[] = {"arctic-level", "beach-level", "city-level", "home-level"};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the `n` longest texts (as JSON text, quotation marks included), longest first.
std::vector<std::string> Longest(std::vector<engine::Json> texts, size_t n) {
    std::sort(texts.begin(), texts.end(), [](const engine::Json& a, const engine::Json& b) {
        return a.AsText().size() > b.AsText().size();
    });
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size() && i < n; ++i) out.push_back(texts[i].ToJsonText());
    return out;
}

// The worst case of one content file: the first slide of its first question, its longest
// question, its four longest labels (the first of them right) and its longest feedback under
// every label.
struct WorstCase {
    std::string question, feedback;
    std::vector<std::string> labels;
    std::string file;  // as a one-question content file
};

WorstCase MakeWorstCase(const std::string& text) {
    const engine::JsonDocument doc = engine::JsonDocument::Parse(text);
    const engine::Json root = doc.root();
    std::vector<engine::Json> questions, labels, feedbacks;
    for (size_t q = 0; q < root.Count(); ++q) {
        questions.push_back(root[q]["question"]);
        const engine::Json answers = root[q]["answers"];
        for (size_t a = 0; a < answers.Count(); ++a) {
            labels.push_back(answers[a]["text"]);
            feedbacks.push_back(answers[a]["feedback"]);
        }
    }
    WorstCase w;
    const std::string question = Longest(questions, 1).at(0);
    const std::string feedback = Longest(feedbacks, 1).at(0);
    w.question = engine::JsonDocument::Parse(question).root().AsText();
    w.feedback = engine::JsonDocument::Parse(feedback).root().AsText();
    w.file = "[{\"question\": " + question + ", \"slides\": [" + root[0]["slides"][0].ToJsonText() +
             "], \"answers\": [";
    bool first = true;
    for (const std::string& label : Longest(labels, 4)) {
        w.labels.push_back(engine::JsonDocument::Parse(label).root().AsText());
        w.file += std::string(first ? "" : ", ") + "{\"text\": " + label +
                  ", \"feedback\": " + feedback + ", \"value\": " + (first ? "true" : "false") +
                  "}";
        first = false;
    }
    w.file += "]}]";
    return w;
}

// A content folder that is the game's own except for the challenge files, which hold the worst
// case of each of the game's files (kept in `cases`, by level and language).
fs::path WorstCaseContent(std::map<std::string, WorstCase>& cases) {
    const fs::path source = GAME_SOURCE_CONTENT_DIR;
    const fs::path dir =
        fs::temp_directory_path() / ("challenge_texts_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Content" / "WrittenContent");
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "Content")
            fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    for (int level = 1; level <= 4; ++level)
        for (const char* lang : kLanguages) {
            const std::string name = "level" + std::to_string(level) + "_content_" + lang + ".json";
            const std::string text = ReadFile(source / "Content" / "WrittenContent" / name);
            EXPECT_FALSE(text.empty()) << name;
            WorstCase w = MakeWorstCase(text);
            std::ofstream(dir / "Content" / "WrittenContent" / name) << w.file;
            cases[std::to_string(level) + lang] = std::move(w);
        }
    return dir;
}

struct Screen {
    int width, height;
};

class ChallengeTexts : public ::testing::TestWithParam<Screen> {
protected:
    static void SetUpTestSuite() {
        cases_ = new std::map<std::string, WorstCase>();
        content_ = new fs::path(WorstCaseContent(*cases_));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*content_);
        delete content_;
        delete cases_;
        content_ = nullptr;
        cases_ = nullptr;
    }

    static testing_support::TestEngineOptions Options() {
        testing_support::TestEngineOptions options =
            WindowOptions(GetParam().width, GetParam().height);
        options.contentDir = *content_;
        return options;
    }
    void Step(testing_support::TestEngine& t, int frames) { t.Step(frames, 1.0f / 60.0f); }
    static void Check(testing_support::TestEngine& t, const std::string& state) {
        SceneObject* canvas = t.world().FindByName("InRunCanvas");
        ASSERT_NE(canvas, nullptr) << state;
        LayoutCheck check(t.engine().input().ScreenSize());
        for (const std::string& problem : check.Run(*canvas))
            ADD_FAILURE() << state << ": " << problem;
        if (const char* dir = std::getenv("RENDER_TEST_OUTPUT")) {
            engine::Renderer* renderer = t.engine().module<engine::Renderer>();
            renderer->Render();
            std::string name = std::to_string(GetParam().width) + "x" +
                               std::to_string(GetParam().height) + "-" + state + ".png";
            std::replace(name.begin(), name.end(), ' ', '-');
            fs::create_directories(dir);
            renderer->SaveScreenshot(fs::path(dir) / name);
        }
    }

    // A label's text may shrink to fit, but no further than to four fifths of its design size.
    static void ExpectReadable(engine::Label* label, const std::string& what) {
        ASSERT_NE(label, nullptr) << what;
        EXPECT_GE(label->UsedFontSize(), 0.8f * label->fontSize)
            << what << " \"" << label->text << "\" is shrunk to fit";
    }

    static fs::path* content_;
    static std::map<std::string, WorstCase>* cases_;
};

fs::path* ChallengeTexts::content_ = nullptr;
std::map<std::string, WorstCase>* ChallengeTexts::cases_ = nullptr;

TEST_P(ChallengeTexts, TheLongestQuestionAnswersAndFeedbackFitInEveryLanguage) {
    for (int level = 1; level <= 4; ++level)
        for (const char* lang : kLanguages) {
            const std::string state = std::string(kScenes[level - 1]) + " " + lang;
            SCOPED_TRACE(state);
            testing_support::TestEngine t{Options()};
            ASSERT_TRUE(t.error().empty()) << t.error();
            game::RegisterScenes(t.engine().scenes());
            t.prefs().SetInt("tutorial" + std::to_string(level), 1);
            t.prefs().SetString("language", std::string("gc_") + lang);
            ASSERT_TRUE(t.engine().Start(kScenes[level - 1]));
            Step(t, 20);
            TapOn(t, t.world().FindByName("TapToStart"));
            Step(t, 30);
            game::GameManager::Instance(t.engine())->OnDeath();
            Step(t, 150);
            TapOn(t, t.world().FindByName("QuestionButton"));
            Step(t, 10);
            const WorstCase& w = cases_->at(std::to_string(level) + lang);
            auto* question = t.world().FindByName("QuestionText")->Get<engine::Label>();
            EXPECT_EQ(question->text, w.question) << "the worst case is the question shown";
            std::vector<std::string> shown;
            for (SceneObject* b : t.world().FindByName("Answers")->Children())
                if (b->ActiveInHierarchy())
                    shown.push_back(b->Get<game::AnswerButtonBuilder>()->AnswerText->text);
            std::sort(shown.begin(), shown.end());
            std::vector<std::string> labels = w.labels;
            std::sort(labels.begin(), labels.end());
            EXPECT_EQ(shown, labels);
            Check(t, state + " question");
            ExpectReadable(question, "question");
            for (SceneObject* b : t.world().FindByName("Answers")->Children())
                if (b->ActiveInHierarchy())
                    ExpectReadable(b->Get<game::AnswerButtonBuilder>()->AnswerText.get(), "answer");
            TapOn(t, WrongAnswerButton(t.world()));
            Step(t, 10);
            EXPECT_EQ(t.world().FindByName("QuestionFeedback")->Get<engine::Label>()->text,
                      w.feedback);
            Check(t, state + " feedback");
            ExpectReadable(t.world().FindByName("QuestionFeedback")->Get<engine::Label>(),
                           "feedback");
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, ChallengeTexts,
                         ::testing::Values(Screen{800, 600}, Screen{720, 1280}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace render_test
