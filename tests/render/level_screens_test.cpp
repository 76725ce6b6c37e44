// A level drawn for real through its panels: start, running, a slide, the question, the feedback
// and the final-death menu, in a given language. Each frame must show the panel it is about (its
// colours fill a fair part of the screen). With RENDER_TEST_OUTPUT=<folder> the frames are saved
// for a person to look at.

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
#include "render/render_fixture.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace render_test {
namespace {

using engine::SceneObject;

class LevelScreens : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.error().empty()) << t.error();
        renderer = t.engine().module<engine::Renderer>();
        game::RegisterScenes(t.engine().scenes());
    }
    void TearDown() override {}
    void Step(int frames = 1) { t.Step(frames, 1.0f / 60.0f); }
    SceneObject* Find(const std::string& name) { return t.world().FindByName(name); }
    void Tap(SceneObject* o) { TapOn(t, o); }
    // Draws the frame, keeps it when asked, and returns it.
    Frame Shot(const std::string& name) {
        return DrawAndKeep(*renderer, std::string(GetParam()) + "-" + name);
    }
    // Share of the screen within `tolerance` of `colour`.
    static double Share(const Frame& f, Rgb colour, int tolerance = 12) {
        return static_cast<double>(f.CountNear(0, 0, f.width(), f.height(), colour, tolerance)) /
               (f.width() * f.height());
    }

    testing_support::TestEngine t{WindowOptions(1280, 720)};
    engine::Renderer* renderer = nullptr;
};

TEST_P(LevelScreens, EveryPanelOfARunShowsWhenItShould) {
    const Rgb cream{0xfd, 0xfa, 0xf2};
    t.prefs().SetInt("tutorial2", 1);
    t.prefs().SetString("language", GetParam());
    ASSERT_TRUE(t.engine().Start("beach-level"));
    Step(20);
    Frame start = Shot("start");
    EXPECT_LT(Share(start, cream), 0.05) << "no card before the run";

    Tap(Find("TapToStart"));
    Step(90);
    Shot("running");
    game::GameManager* gm = game::GameManager::Instance(t.engine());
    for (int i = 0; i < 60 * 30 && !gm->IsDead; ++i) Step();
    ASSERT_TRUE(gm->IsDead);
    Step(150);
    Frame slide = Shot("slide");
    EXPECT_GT(Share(slide, cream), 0.15) << "the challenge card is up";

    for (int i = 0; i < 4 && !Find("QuestionButton"); ++i) {
        Tap(Find("Next"));
        Step(40);
    }
    Tap(Find("QuestionButton"));
    Step(10);
    Shot("question");
    Tap(WrongAnswerButton(t.world()));
    Step(10);
    Shot("feedback");
    ASSERT_NE(Find("CalcScoreButton"), nullptr);
    Tap(Find("CalcScoreButton"));
    Step(60);
    Frame end = Shot("final");
    EXPECT_NE(Find("DeathMenu"), nullptr);
    EXPECT_GT(Share(end, cream), 0.1) << "the final-death card";
}

INSTANTIATE_TEST_SUITE_P(Languages, LevelScreens, ::testing::Values("gc_EN", "gc_DE", "gc_BAQ"));

}  // namespace
}  // namespace render_test
