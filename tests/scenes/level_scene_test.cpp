// A level scene played headless through its own interface: start, crash, the whole challenge
// (slides, question, right answer), the revival, and the run going on with the stored score. And
// every label of the level finds its text in all five language tables.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "audio/sound_manager.h"
#include "challenge/answer_controller.h"
#include "frontend/ui_controller.h"
#include "localisation/localisation_manager.h"
#include "localisation/localised_label.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/json.h"
#include "platform/ui.h"
#include "run/game_manager.h"
#include "scenes/level_fixture.h"
#include "scenes/scenes.h"
#include "support/test_engine.h"

namespace {

using engine::SceneObject;
using game::GameManager;

// Plays the chain in the order a pupil meets it, each stage leaving what the next one needs: the
// crash stores the score, the slides lead to the question, the right answer brings the revive
// button, and that button reloads the level. Objects are looked up again as they appear.
TEST_F(LevelSceneTest, AWholeChallengeLeadsToARevivalThatKeepsTheScore) {
    // Marks the tutorial of level 2 as seen, so that the tap on the start panel begins the run
    // directly.
    t.prefs().SetInt("tutorial2", 1);
    t.prefs().SetString("language", "gc_ES");
    Start("beach-level");
    GameManager* gm = GameManager::Instance(t.engine());
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->levelID, 2);

    Tap("TapToStart");
    // A fatal assertion inside Tap leaves only Tap, not this test, so the effect of the tap is
    // checked here.
    ASSERT_TRUE(gm->isGameStarted);
    // Nobody steers: the hero runs into the first obstacle of its lane.
    RunUntil([&] { return gm->IsDead; }, 60 * 30, "the hero crashes");
    EXPECT_EQ(t.prefs().GetInt("Revival"), 1);
    const int stored = t.prefs().GetInt("score");
    // The score is stored as a whole number: a run that ends at 57.8 stores 57, and 57 is what the
    // revival must bring back.
    EXPECT_EQ(stored, static_cast<int>(gm->score));

    // The slides come 1.8 s after the panel.
    SceneObject* slides = nullptr;
    // 60 frames are 1 s, still short of the 1.8 s; the next 60 make 2 s, just past it.
    Step(60);
    EXPECT_EQ(Find("Slides"), nullptr);
    Step(60);
    slides = Find("Slides");
    ASSERT_NE(slides, nullptr) << "slides shown after 1.8 s";
    SceneObject* pager = Find("Pager");
    ASSERT_NE(pager, nullptr);
    const int slideCount = pager->FindChild("Content")->ChildCount();
    EXPECT_GE(slideCount, 2);
    EXPECT_LE(slideCount, 4);
    EXPECT_TRUE(t.captured().Contains("Scroll Rect Start"));

    // At most one press per slide, so a question button that never comes ends the loop instead of
    // hanging the test. The 40 frames after each tap, about 0.67 s, let the page finish moving.
    for (int i = 0; i < slideCount && !Find("QuestionButton"); ++i) {
        Tap("Next");
        Step(40);
    }
    ASSERT_NE(Find("QuestionButton"), nullptr) << "revealed on the last slide";
    Tap("QuestionButton");
    SceneObject* answers = Find("Answers");
    ASSERT_NE(answers, nullptr);
    EXPECT_FALSE(Find("QuestionText")->Get<engine::Label>()->text.empty());
    SceneObject* right = nullptr;
    // The right answer is recognised by the truth of "value" in the data its button was built
    // from, so the test does not depend on which question was drawn or where the answer stands.
    // Inactive buttons are passed over.
    for (SceneObject* b : answers->Children())
        if (b->ActiveInHierarchy() &&
            b->Get<game::AnswerButtonBuilder>()->answer["value"].AsTruth())
            right = b;
    ASSERT_NE(right, nullptr);
    // The button is known by pointer and not by a name, so Tap cannot be used; the same touch is
    // made by hand, with a frame between finger down and finger up.
    const engine::Vec2 at = right->Get<engine::RectTransform>()->ScreenRect().Center();
    t.engine().input().InjectTouch(2, engine::TouchPhase::kBegan, at);
    Step();
    t.engine().input().InjectTouch(2, engine::TouchPhase::kEnded, at);
    Step(2);
    ASSERT_NE(Find("ReviveButton"), nullptr);
    EXPECT_EQ(Find("CalcScoreButton"), nullptr);
    EXPECT_FALSE(Find("QuestionFeedback")->Get<engine::Label>()->text.empty());

    Tap("ReviveButton");
    // The revival has reloaded the level, so the manager is fetched anew; the earlier pointer
    // belonged to the scene that is gone.
    gm = GameManager::Instance(t.engine());
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->isGameRevival) << "the reloaded level continues the run";
    // Exact equality holds because the score starts from the stored whole number and the countdown
    // has not yet let the run go on.
    EXPECT_EQ(gm->score, static_cast<float>(stored));
    EXPECT_NE(Find("RevivalPanel"), nullptr);
    // Four seconds at most for a countdown that starts at 3.
    RunUntil([&] { return gm->isGameStarted; }, 60 * 4, "the countdown releases the run");
    // The crash has cost the first heart; the second is still there.
    EXPECT_FALSE(Find("Heart1"));
    EXPECT_TRUE(Find("Heart2"));
    Step(60);
    EXPECT_GT(gm->score, static_cast<float>(stored));
}

// Gathers the keys of both label types over the four levels into one set, then looks each one up
// in every language table. Only the presence of a key is checked, not its text.
TEST_F(LevelSceneTest, EveryLabelKeyOfEveryLevelIsInAllFiveTables) {
    std::set<std::string> keys;
    for (const char* scene : {"arctic-level", "beach-level", "city-level", "home-level"}) {
        Start(scene);
        t.world().ForEachObject([&](SceneObject& o) {
            for (auto* label : o.GetAll<game::localisedText>()) keys.insert(label->key);
            for (auto* label : o.GetAll<game::localisedTMP>()) keys.insert(label->key);
        });
    }
    // With no keys gathered the loops below would pass without checking anything.
    ASSERT_GT(keys.size(), 20u);
    for (const char* code : {"gc_EN", "gc_DE", "gc_HR", "gc_BAQ", "gc_ES"}) {
        const auto text = t.engine().resources().LoadText(std::string("Localisation/") + code);
        ASSERT_TRUE(text) << code;
        const auto doc = engine::JsonDocument::Parse(*text);
        // Built anew for each language, so a key found in one table cannot hide its absence from
        // another.
        std::set<std::string> table;
        for (size_t i = 0; i < doc.root()["items"].Count(); ++i)
            table.insert(doc.root()["items"][i]["key"].AsText());
        for (const std::string& key : keys)
            EXPECT_TRUE(table.count(key)) << key << " is missing from " << code;
    }
}

TEST_F(LevelSceneTest, ALevelStartedDirectlyReadsTheStoredLanguageOrEnglish) {
    t.prefs().SetString("language", "gc_DE");
    Start("city-level");
    EXPECT_EQ(Find("TutorialPanel")->FindChild("Card/Title/Text")->Get<engine::Label>()->text,
              "So wird gespielt")
        << "the German table is loaded";

    // A second engine with preferences of its own, where gc_DE was never stored. The fixture's
    // SetUp does not cover it, so its scenes are registered here.
    testing_support::TestEngine fresh;
    game::RegisterScenes(fresh.engine().scenes());
    ASSERT_TRUE(fresh.engine().Start("city-level"));
    fresh.Step();
    EXPECT_EQ(fresh.world()
                  .FindByName("TutorialPanel")
                  ->FindChild("Card/Title/Text")
                  ->Get<engine::Label>()
                  ->text,
              "How to play");
    EXPECT_FALSE(fresh.prefs().HasKey("language")) << "English is shown, not chosen";
}

}  // namespace
