// The longest texts of a level's lessons fit the challenge panel: for each level and language a
// question is made of the level's longest question, its four longest answers and its longest
// feedback, and it is shown on an 800 x 600 screen and on a portrait phone. The question and the
// feedback views (and the first slide) are checked as the screen-shape tests check every panel
// (nothing leaves the window, nothing overlaps, every label's text fits its box), and the texts may
// not have shrunk to fit by more than a little. The rest of the game's content is used as it is.
// RENDER_TEST_OUTPUT=<folder> keeps the frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "challenge/answer_controller.h"
#include "platform/json.h"
#include "render/layout_check.h"
#include "render/render_fixture.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::SceneObject;

struct Case {
    int level;
    const char* scene;
    const char* language;  // the content files' suffix: EN, DE, HR, BAQ, ES
    int width, height;
};

std::string Name(const Case& c) {
    return std::string(c.scene).substr(0, std::string(c.scene).find('-')) + "_" + c.language + "_" +
           std::to_string(c.width) + "x" + std::to_string(c.height);
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << Name(c);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Characters, not bytes: a word of accented letters is no longer than it looks.
size_t Length(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xc0) != 0x80;
    }));
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The longest of each kind of text in a level's question file, as one question of four answers
// (the first one right), each answer with the longest feedback, in JSON.
std::string LongestQuestion(const std::string& fileText) {
    const engine::JsonDocument doc = engine::JsonDocument::Parse(fileText);
    EXPECT_TRUE(doc.ok()) << doc.error();
    const Json root = doc.root();
    std::string question, feedback, slides = "[]";
    size_t mostSlides = 0;
    std::vector<std::string> answers;
    for (size_t i = 0; i < root.Count(); ++i) {
        const Json q = root[i];
        if (Length(q["question"].AsText()) > Length(question)) question = q["question"].AsText();
        if (q["slides"].Count() > mostSlides) {
            mostSlides = q["slides"].Count();
            slides = q["slides"].ToJsonText();
        }
        for (size_t k = 0; k < q["answers"].Count(); ++k) {
            const Json a = q["answers"][k];
            answers.push_back(a["text"].AsText());
            if (Length(a["feedback"].AsText()) > Length(feedback))
                feedback = a["feedback"].AsText();
        }
    }
    std::stable_sort(
        answers.begin(), answers.end(),
        [](const std::string& a, const std::string& b) { return Length(a) > Length(b); });
    answers.resize(std::min<size_t>(answers.size(), 4));
    std::string json = "[{\"id\":\"longest_texts\",\"question\":" + JsonString(question) +
                       ",\"slides\":" + slides + ",\"answers\":[";
    for (size_t k = 0; k < answers.size(); ++k) {
        json += std::string(k ? "," : "") + "{\"text\":" + JsonString(answers[k]) +
                ",\"feedback\":" + JsonString(feedback) + ",\"value\":" + (k ? "false" : "true") +
                "}";
    }
    return json + "]}]";
}

// The game's content folder seen through links, with one question file written in its place.
void LinkContent(const fs::path& from, const fs::path& to, const fs::path& replaced,
                 const std::string& text) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        const fs::path relative = fs::relative(entry.path(), GAME_SOURCE_CONTENT_DIR);
        if (relative == replaced) {
            std::ofstream(target, std::ios::binary) << text;
        } else if (entry.is_directory() &&
                   (replaced.string().rfind(relative.string() + "/", 0) == 0)) {
            LinkContent(entry.path(), target, replaced, text);
        } else {
            fs::create_symlink(entry.path(), target);
        }
    }
}

class LessonTexts : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        const fs::path file =
            fs::path("Content") / "WrittenContent" /
            ("level" + std::to_string(c.level) + "_content_" + c.language + ".json");
        const std::string longest =
            LongestQuestion(ReadFile(fs::path(GAME_SOURCE_CONTENT_DIR) / file));
        LinkContent(GAME_SOURCE_CONTENT_DIR, content_.path() / "content", file, longest);
        testing_support::TestEngineOptions options = WindowOptions(c.width, c.height);
        options.contentDir = content_.path() / "content";
        t = std::make_unique<testing_support::TestEngine>(options);
        ASSERT_TRUE(t->error().empty()) << t->error();
        game::RegisterScenes(t->engine().scenes());
    }
    void Step(int frames = 1) { t->Step(frames, 1.0f / 60.0f); }
    SceneObject* Find(const std::string& name) { return t->world().FindByName(name); }
    void Check(const std::string& state) {
        SCOPED_TRACE(state);
        SceneObject* canvas = Find("InRunCanvas");
        ASSERT_NE(canvas, nullptr);
        LayoutCheck check(t->engine().input().ScreenSize());
        for (const std::string& problem : check.Run(*canvas))
            ADD_FAILURE() << state << ": " << problem;
        DrawAndKeep(*t->engine().module<engine::Renderer>(),
                    "lesson-" + Name(GetParam()) + "-" + state);
    }

    // A label shrinks its text to fit its box; a lesson's text must stay readable, at no less
    // than kReadable of the size it was made for.
    static constexpr float kReadable = 0.7f;
    void ExpectReadable(const std::string& state, const std::string& name) {
        SceneObject* o = Find(name);
        ASSERT_NE(o, nullptr) << state << ": " << name;
        std::vector<engine::Label*> labels;
        if (auto* label = o->Get<engine::Label>()) labels.push_back(label);
        for (SceneObject* answer : o->Children())
            if (SceneObject* box =
                    answer->ActiveInHierarchy() ? answer->FindChild("Label") : nullptr)
                if (SceneObject* text = box->FindChild("Text"))
                    labels.push_back(text->Get<engine::Label>());
        ASSERT_FALSE(labels.empty()) << state << ": " << name;
        for (engine::Label* label : labels) {
            EXPECT_GE(label->UsedFontSize(), kReadable * label->fontSize)
                << state << ": \"" << label->text << "\" is shrunk to " << label->UsedFontSize()
                << " of " << label->fontSize;
        }
    }

    testing_support::TempDir content_;
    std::unique_ptr<testing_support::TestEngine> t;
};

TEST_P(LessonTexts, TheLongestQuestionAnswersAndFeedbackFit) {
    const Case& c = GetParam();
    const std::string language = std::string("gc_") + c.language;
    t->prefs().SetString("language", language);
    t->prefs().SetInt("tutorial" + std::to_string(c.level), 1);
    ASSERT_TRUE(t->engine().Start(c.scene));
    Step(20);
    TapOn(*t, Find("TapToStart"));
    Step(30);
    game::GameManager::Instance(t->engine())->OnDeath();
    Step(150);
    Check("slide");
    for (int i = 0; i < 6 && !Find("QuestionButton"); ++i) {
        SceneObject* slides = Find("Slides");
        ASSERT_NE(slides, nullptr);
        TapOn(*t, slides->FindChild("Next"));
        Step(60);
    }
    TapOn(*t, Find("QuestionButton"));
    Step(10);
    Check("question");
    ExpectReadable("question", "QuestionText");
    ExpectReadable("question", "Answers");
    TapOn(*t, WrongAnswerButton(t->world()));
    Step(8);
    Check("feedback");
    ExpectReadable("feedback", "QuestionFeedback");
}

std::vector<Case> Cases() {
    const std::pair<int, const char*> levels[] = {
        {1, "arctic-level"}, {2, "beach-level"}, {3, "city-level"}, {4, "home-level"}};
    std::vector<Case> cases;
    for (const auto& [level, scene] : levels)
        for (const char* language : {"EN", "DE", "HR", "BAQ", "ES"})
            for (const auto& [w, h] : {std::pair{800, 600}, std::pair{720, 1280}})
                cases.push_back({level, scene, language, w, h});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, LessonTexts, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return Name(info.param);
                         });

}  // namespace
}  // namespace render_test
