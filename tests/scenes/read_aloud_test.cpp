// Read-aloud in a level: what the voice is asked to say, and in which language, as a pupil meets
// the challenge (a recording voice stands in for the synthesiser), the speaker button when the
// automatic mode is off, every slide's caption found in every language, and the desktop voice
// itself making a sentence without holding up the frames.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "challenge/answer_controller.h"
#include "challenge/read_aloud.h"
#include "challenge/snap_pager.h"
#include "platform/speech.h"
#include "scenes/level_fixture.h"

namespace {

struct Said {
    std::string text, language;
};

class RecordingVoice final : public engine::SpeechVoice {
public:
    explicit RecordingVoice(std::vector<Said>& said, int& stops) : said_(said), stops_(stops) {}
    void Speak(std::string_view text, std::string_view language) override {
        said_.push_back({std::string(text), std::string(language)});
    }
    void Stop() override { ++stops_; }
    bool IsSpeaking() const override { return false; }

private:
    std::vector<Said>& said_;
    int& stops_;
};

class ReadAloudInALevel : public LevelSceneTest {
protected:
    void Open(const char* language, bool automatic) {
        t.prefs().SetString("language", language);
        t.prefs().SetInt("tutorial1", 1);
        if (automatic) t.prefs().SetInt("accessReadAloud", 1);
        engine::Speech::Of(t.engine()).SetVoice(std::make_unique<RecordingVoice>(said, stops));
        t.prefs().SetInt("Revival", 0);
        if (started_) {
            t.engine().scenes().Load("arctic-level");
            Step(2);
        } else {
            Start("arctic-level");
            started_ = true;
        }
        Step(5);
        gm = GameManager::Instance(t.engine());
        ASSERT_NE(gm, nullptr);
        Tap("TapToStart");
        Step(10);
        gm->OnDeath();
        Step(150);  // the slides come 1.8 s after the panel
        pager = t.world().FindOfType<game::ScrollSnapRect>();
        ASSERT_NE(pager, nullptr);
        ASSERT_TRUE(pager->owner().ActiveInHierarchy());
    }
    std::string Caption(int page) {
        auto* slide = pager->_container->owner().Child(page)->Get<game::EduImageBuilder>();
        return game::SlideCaption(t.engine(), slide->path);
    }
    bool started_ = false;
    std::vector<Said> said;
    int stops = 0;
    GameManager* gm = nullptr;
    game::ScrollSnapRect* pager = nullptr;
};

TEST_F(ReadAloudInALevel,
       TheAutomaticModeReadsEachSlideTheQuestionAndTheFeedbackInThePupilsLanguage) {
    struct Case {
        const char* table;
        const char* voice;
    };
    for (const Case& c : {Case{"gc_DE", "de"}, Case{"gc_BAQ", "eu"}}) {
        SCOPED_TRACE(c.table);
        said.clear();
        Open(c.table, true);
        ASSERT_EQ(said.size(), 1u) << "the first slide as it shows";
        EXPECT_EQ(said[0].text, Caption(0));
        EXPECT_FALSE(said[0].text.empty());
        for (const Said& s : said) EXPECT_EQ(s.language, c.voice);
        Find("Slides")->FindChild("Next")->Get<engine::Button>()->Press();
        Step(30);
        ASSERT_EQ(said.size(), 2u);
        EXPECT_EQ(said[1].text, Caption(1));
        for (int i = 0; i < 6 && !Find("QuestionButton"); ++i) {
            if (SceneObject* next = Find("Slides")->FindChild("Next"))
                next->Get<engine::Button>()->Press();
            Step(30);
        }
        Find("QuestionButton")->Get<engine::Button>()->Press();
        Step(2);
        const std::string question = Find("QuestionText")->Get<engine::Label>()->text;
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back().text.rfind(question, 0), 0u) << "the question first";
        for (SceneObject* a : Find("Answers")->Children()) {
            if (!a->ActiveInHierarchy()) continue;
            EXPECT_NE(said.back().text.find(a->Get<game::AnswerButtonBuilder>()->AnswerText->text),
                      std::string::npos)
                << "then every answer";
        }
        SceneObject* first = nullptr;
        for (SceneObject* a : Find("Answers")->Children())
            if (a->ActiveInHierarchy() && !first) first = a;
        first->Get<engine::Button>()->Press();
        Step(2);
        EXPECT_EQ(said.back().text, Find("QuestionFeedback")->Get<engine::Label>()->text);
        for (const Said& s : said) EXPECT_EQ(s.language, c.voice);
        const int stopsBefore = stops;
        t.world().FindOfType<game::UIController>()->HideChallengePanel();
        Step(60);
        EXPECT_GT(stops, stopsBefore) << "leaving the challenge stops the voice";
    }
}

TEST_F(ReadAloudInALevel, WithoutTheAutomaticModeOnlyTheSpeakerButtonReadsWhatIsShown) {
    Open("gc_HR", false);
    EXPECT_TRUE(said.empty());
    SceneObject* speaker = Find("ReadAloudButton");
    ASSERT_NE(speaker, nullptr);
    speaker->Get<engine::Button>()->Press();
    Step();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, Caption(0));
    EXPECT_EQ(said[0].language, "hr");
    // A teacher's read-aloud turns the automatic mode on over the device's choice.
    said.clear();
    t.prefs().SetInt("accReadAloud", 1);
    t.prefs().SetInt("Revival", 0);
    t.engine().scenes().Load("arctic-level");
    Step(5);
    engine::Speech::Of(t.engine()).SetVoice(std::make_unique<RecordingVoice>(said, stops));
    gm = GameManager::Instance(t.engine());
    Tap("TapToStart");
    Step(10);
    gm->OnDeath();
    Step(150);
    EXPECT_FALSE(said.empty());
}

TEST(SlideCaptions, EverySlideOfEveryLevelAndLanguageHasACaptionToRead) {
    testing_support::TestEngine t;
    const std::filesystem::path images = std::filesystem::path(GAME_SOURCE_CONTENT_DIR) / "Images";
    int slides = 0;
    for (int level = 1; level <= 4; ++level)
        for (const char* language : {"EN", "DE", "HR", "BAQ", "ES"}) {
            const std::filesystem::path folder =
                images / ("level" + std::to_string(level)) / language;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                if (entry.path().extension() != ".svg") continue;
                const std::string path = "Images/level" + std::to_string(level) + "/" + language +
                                         "/" + entry.path().stem().string();
                const std::string caption = game::SlideCaption(t.engine(), path);
                EXPECT_GE(caption.size(), 10u) << path;
                EXPECT_EQ(caption.find('<'), std::string::npos) << path << ": " << caption;
                ++slides;
            }
        }
    EXPECT_GT(slides, 40);
}

TEST(DesktopVoice, ASentenceIsMadeOnItsOwnThreadAndHeardThroughTheMixer) {
    testing_support::TestEngine t;
    std::unique_ptr<engine::SpeechVoice> voice = engine::Speech::MakeSystemVoice(t.engine());
    voice->Speak("Guten Tag, wir lernen heute etwas über das Eis.", "de");
    EXPECT_TRUE(voice->IsSpeaking()) << "busy at once, while the sentence is made";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    SceneObject* made = nullptr;
    while (!made && std::chrono::steady_clock::now() < until) {
        voice->Update();
        t.Step();
        made = t.world().FindByName("SpeechVoice");
        if (t.captured().Contains("nothing is read aloud")) break;
    }
    if (t.captured().Contains("nothing is read aloud"))
        GTEST_SKIP() << "no speech library on this machine";
    ASSERT_NE(made, nullptr);
    const auto* source = made->Get<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip, nullptr);
    EXPECT_GT(source->clip->Duration(), 1.0) << "a whole sentence";
    voice->Stop();
    EXPECT_FALSE(voice->IsSpeaking());
    // A sentence cut off by a newer one is never heard.
    voice->Speak("Eins zwei drei vier fünf sechs sieben acht neun zehn.", "de");
    voice->Speak("Kurz.", "de");
    voice.reset();  // the thread ends with the voice, even mid-sentence
}

}  // namespace
