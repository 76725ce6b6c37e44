// A level and the language choice on screens of every shape the game meets: 4:3, 16:9, 21:9 and a
// portrait phone, in several languages. At every panel of a run (tutorial pages, start panel, HUD,
// pause, challenge slides, question and result, final-death menu, revival countdown) no widget
// leaves the window, no two widgets of one parent lie on each other and every label's text fits
// its box. With RENDER_TEST_OUTPUT=<folder> every frame checked is saved for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "audio/sound_manager.h"
#include "challenge/answer_controller.h"
#include "frontend/ui_controller.h"
#include "localisation/localisation_manager.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "render/layout_check.h"
#include "render/render_fixture.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace render_test {
namespace {

using engine::SceneObject;
using game::GameManager;

struct Shape {
    int width, height;
    const char* language;
    int textSize = 100;  // the access page's text size, percent
};

std::string Name(const Shape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + "_" + s.language +
           (s.textSize != 100 ? "_text" + std::to_string(s.textSize) : "");
}

class ScreenShapes : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.error().empty()) << t.error();
        renderer = t.engine().module<engine::Renderer>();
        game::RegisterScenes(t.engine().scenes());
        if (GetParam().textSize != 100) t.prefs().SetInt("accessTextSize", GetParam().textSize);
    }
    void Step(int frames = 1) { t.Step(frames, 1.0f / 60.0f); }
    SceneObject* Find(const std::string& name) { return t.world().FindByName(name); }
    void Tap(SceneObject* o) { TapOn(t, o); }
    void Tap(const std::string& name) { Tap(Find(name)); }
    // Checks the canvas as it is now, and keeps the frame when asked.
    void Check(const std::string& canvasName, const std::string& state) {
        SCOPED_TRACE(state);
        SceneObject* canvas = Find(canvasName);
        ASSERT_NE(canvas, nullptr);
        LayoutCheck check(t.engine().input().ScreenSize());
        for (const std::string& problem : check.Run(*canvas))
            ADD_FAILURE() << state << ": " << problem;
        renderer->Render();
        if (const char* dir = std::getenv("RENDER_TEST_OUTPUT")) {
            std::filesystem::create_directories(dir);
            renderer->SaveScreenshot(std::filesystem::path(dir) /
                                     (Name(GetParam()) + "-" + state + ".png"));
        }
    }

    // On a portrait phone a card made for landscape is drawn at no less than one pixel per layout
    // unit of its design (on a 720-pixel-wide phone that is the size it has on a 1280 x 720 screen
    // held sideways).
    void ExpectReadableInPortrait(const std::string& root, const std::string& state) {
        if (GetParam().height <= GetParam().width) return;
        SceneObject* card = Find(root);
        card = card ? card->FindChild("Card") : nullptr;
        ASSERT_NE(card, nullptr) << state;
        const auto* rect = card->Get<engine::RectTransform>();
        EXPECT_GE(rect->ScreenRect().w, 0.95f * rect->Width()) << state << " is drawn too small";
    }

    testing_support::TestEngine t{WindowOptions(GetParam().width, GetParam().height)};
    engine::Renderer* renderer = nullptr;
};

TEST_P(ScreenShapes, EveryPanelOfARunIsWholeAndClear) {
    t.prefs().SetString("language", GetParam().language);
    ASSERT_TRUE(t.engine().Start("arctic-level"));
    Step(60);
    // The tutorial, page by page.
    for (int page = 0; page < 6; ++page) {
        Check("InRunCanvas", "tutorial" + std::to_string(page + 1));
        if (page < 5) {
            Tap("Next");
            Step(60);
        }
    }
    Tap("Go");  // closes the tutorial and starts the run at once
    Step(60);
    Check("InRunCanvas", "running");
    GameManager* gm = GameManager::Instance(t.engine());
    gm->OnPauseButton();
    Step(60);
    Check("InRunCanvas", "pause");
    ExpectReadableInPortrait("PauseMenu", "pause");
    gm->OnResume();
    Step(60);

    gm->OnDeath();
    Step(30);
    Check("InRunCanvas", "loading");
    Step(120);
    Check("InRunCanvas", "slide1");
    ExpectReadableInPortrait("ChallengePanel", "slide1");
    for (int i = 0; i < 6 && !(Find("QuestionButton")); ++i) {
        SceneObject* slides = Find("Slides");
        ASSERT_NE(slides, nullptr);
        Tap(slides->FindChild("Next"));
        Step(60);
        Check("InRunCanvas", "slide" + std::to_string(i + 2));
    }
    Tap("QuestionButton");
    Step(10);
    Check("InRunCanvas", "question");
    ExpectReadableInPortrait("ChallengePanel", "question");
    Tap(WrongAnswerButton(t.world()));
    Step(8);
    Check("InRunCanvas", "wrong");
    Tap("CalcScoreButton");
    Step(60);
    Check("InRunCanvas", "final");
    ExpectReadableInPortrait("DeathMenu", "final");

    // A continued run: the countdown.
    t.prefs().SetInt("Revival", 1);
    t.prefs().SetInt("score", 123);
    t.engine().scenes().Load("arctic-level");
    Step(20);
    Check("InRunCanvas", "revival");
    ExpectReadableInPortrait("RevivalPanel", "revival");
}

TEST_P(ScreenShapes, TheLanguageChoiceIsWholeAndClear) {
    ASSERT_TRUE(t.engine().Start("languageSelect"));
    Step(30);
    Check("StartupCanvas", "languages");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenShapes,
    ::testing::Values(Shape{800, 600, "gc_EN"}, Shape{1280, 720, "gc_EN"},
                      Shape{2560, 1080, "gc_EN"}, Shape{720, 1280, "gc_EN"},
                      Shape{720, 1280, "gc_BAQ"}, Shape{1280, 720, "gc_DE"},
                      Shape{1280, 720, "gc_HR"}, Shape{1280, 720, "gc_BAQ"},
                      Shape{1280, 720, "gc_ES"},
                      // The largest text size, every language, every shape.
                      Shape{800, 600, "gc_BAQ", 150}, Shape{800, 600, "gc_DE", 150},
                      Shape{1280, 720, "gc_HR", 150}, Shape{2560, 1080, "gc_ES", 150},
                      Shape{720, 1280, "gc_EN", 150}, Shape{720, 1280, "gc_BAQ", 150}),
    [](const ::testing::TestParamInfo<Shape>& info) { return Name(info.param); });

}  // namespace
}  // namespace render_test
