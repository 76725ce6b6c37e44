// Scene changes: requested loads wait for the handler, kept objects survive, the rest goes.

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

using testing_support::TestEngine;

// Reads a preference as it is when the scene's objects are created.
struct PrefReader : engine::BehaviourOf<PrefReader> {
    static inline int seen = -1;
    void OnCreate() override { seen = engine().prefs().GetInt("Revival", -1); }
};

// A handler that asks for the scene change first and writes preferences afterwards.
struct Switcher : engine::BehaviourOf<Switcher> {
    void OnFrame() override {
        engine().scenes().Load("second");
        engine().prefs().SetInt("Revival", 2);
        engine().time().SetTimeScale(1.0f);
    }
};

TEST(SceneTest, LoadRequestedByAHandlerTakesEffectAfterItReturns) {
    TestEngine t;
    t.engine().scenes().Register(
        "second", [](engine::Engine& e) { e.world().Create("reader").Add<PrefReader>(); });
    engine::SceneObject* kept = nullptr;
    engine::SceneObject* dropped = nullptr;
    t.LoadScene("first", [&](engine::Engine& e) {
        kept = &e.world().Create("music");
        e.world().KeepAcrossScenes(*kept);
        dropped = &e.world().Create("level");
        e.world().Create("switch").Add<Switcher>();
    });
    engine::Ref<engine::SceneObject> keptRef(kept), droppedRef(dropped);
    PrefReader::seen = -1;

    t.Step();  // the switcher's frame step asks for the load

    EXPECT_EQ(t.engine().scenes().Current(), "second");
    EXPECT_EQ(PrefReader::seen, 2) << "the handler's write must be in place before creation";
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(droppedRef);
    EXPECT_NE(t.world().FindByName("music"), nullptr);
    EXPECT_NE(t.world().FindByName("reader"), nullptr);
    EXPECT_EQ(t.world().FindByName("switch"), nullptr);
}

TEST(SceneTest, UnknownSceneIsRefusedWithAWarningAndNothingChanges) {
    TestEngine t;
    t.LoadScene("first", [](engine::Engine& e) { e.world().Create("stay"); });
    t.engine().scenes().Load("nowhere");
    t.Step();
    EXPECT_EQ(t.engine().scenes().Current(), "first");
    EXPECT_NE(t.world().FindByName("stay"), nullptr);
    EXPECT_TRUE(t.captured().Contains("There is no scene named 'nowhere'"));
}

TEST(SceneTest, ReloadingTheSameSceneBuildsItAfresh) {
    TestEngine t;
    int builds = 0;
    t.LoadScene("level", [&](engine::Engine& e) {
        ++builds;
        e.world().Create("hero");
    });
    t.engine().scenes().Load("level");
    t.Step();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(t.world().FindAllWithTag("").size(), 1u);  // one hero, not two
}

}  // namespace
