// The order in which the engine calls behaviours, for every way an object comes and goes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_engine.h"

namespace {

using engine::Behaviour;
using engine::SceneObject;
using testing_support::TestEngine;

// Runs behaviours in a TestEngine and compares the callbacks they receive, in exact order, with an
// expected list. The behaviours append to this shared list, mostly through Recorder; a test loads
// a scene, usually clears the list, then steps the engine or changes an object and compares.
// LifecycleTest empties the list before each test, because it outlives them. Lookups, error
// logging and the placement of parented objects are checked here too, the last without the list.
std::vector<std::string> g_calls;

// Writes "<tag>.<callback>" for every callback it receives.
class Recorder : public engine::BehaviourOf<Recorder> {
public:
    std::string id = "r";
    // Off by default, so a test about creation or destruction can step the engine without frame
    // and physics entries in its list.
    bool logFrames = false;
    void OnCreate() override { g_calls.push_back(id + ".create"); }
    void OnEnable() override { g_calls.push_back(id + ".enable"); }
    void OnDisable() override { g_calls.push_back(id + ".disable"); }
    void OnFirstFrame() override { g_calls.push_back(id + ".first"); }
    void OnFrame() override {
        if (logFrames) g_calls.push_back(id + ".frame");
    }
    void OnPhysicsStep() override {
        if (logFrames) g_calls.push_back(id + ".physics");
    }
    void OnDestroy() override { g_calls.push_back(id + ".destroy"); }
};

// The id is set after Add returns, so OnCreate logs the right name only if it has not run by then.
// That holds in the two places this is called from: a scene builder and a running callback.
Recorder& AddRecorder(SceneObject& o, const std::string& id, bool frames = false) {
    auto& r = o.Add<Recorder>();
    r.id = id;
    r.logFrames = frames;
    return r;
}

using Calls = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    // Without this, entries left by the previous test would show up in the next comparison.
    void SetUp() override { g_calls.clear(); }
    TestEngine t;
};

TEST_F(LifecycleTest, SceneObjectsAreCreatedAfterTheBuilderInCreationOrder) {
    t.LoadScene("s", [](engine::Engine& e) {
        auto& a = e.world().Create("a");
        AddRecorder(a, "a");
        auto& b = e.world().Create("b");
        AddRecorder(b, "b");
        // Added last, but to the first object: a2 is created after b, so the order is that of the
        // behaviours and not of their objects.
        AddRecorder(a, "a2");
        // Nothing is called while the builder is still setting fields.
        EXPECT_TRUE(g_calls.empty());
    });
    EXPECT_EQ(g_calls,
              (Calls{"a.create", "a.enable", "b.create", "b.enable", "a2.create", "a2.enable"}));
    g_calls.clear();
    t.Step();
    EXPECT_EQ(g_calls, (Calls{"a.first", "b.first", "a2.first"}));
}

TEST_F(LifecycleTest, FrameOrderIsFirstFramePhysicsThenFrame) {
    t.LoadScene("s", [](engine::Engine& e) { AddRecorder(e.world().Create("a"), "a", true); });
    g_calls.clear();
    t.Step(1, 0.04f);  // two physics steps of 0.02
    EXPECT_EQ(g_calls, (Calls{"a.first", "a.physics", "a.physics", "a.frame"}));
}

// Overrides only the frame step: the world leaves it out of the other passes.
class FrameOnly : public engine::BehaviourOf<FrameOnly> {
public:
    std::string id = "f";
    void OnFrame() override { g_calls.push_back(id + ".frame"); }
};

// Derived from a behaviour class that does nothing per frame, and stepping itself.
class QuietBase : public engine::BehaviourOf<QuietBase> {};
class SteppedDerived : public QuietBase {
public:
    // The base is BehaviourOf<QuietBase>, so this class supplies its own Clone. A copy made as a
    // plain QuietBase would be sliced and lose the two overrides below.
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<SteppedDerived>(*this);
    }
    void OnFirstFrame() override { g_calls.push_back("d.first"); }
    void OnPhysicsStep() override { g_calls.push_back("d.physics"); }
};

TEST_F(LifecycleTest, EachPassCallsOnlyTheClassesThatOverrideIt) {
    // The passes are worked out per class: FrameOnly gives the frame pass alone, and QuietBase,
    // which overrides nothing, gives 0.
    EXPECT_EQ(engine::OverriddenPasses<FrameOnly>(), engine::kFramePass);
    EXPECT_EQ(engine::OverriddenPasses<QuietBase>(), 0u);
    t.LoadScene("s", [](engine::Engine& e) {
        SceneObject& o = e.world().Create("a");
        o.Add<QuietBase>();
        AddRecorder(o, "r", true);
        o.Add<FrameOnly>();
        o.Add<SteppedDerived>();
    });
    g_calls.clear();
    t.Step(1, 0.02f);
    // QuietBase was added first and leaves no entry. d has no frame entry because SteppedDerived
    // does not override OnFrame, and f has nothing but its frame.
    EXPECT_EQ(g_calls,
              (Calls{"r.first", "d.first", "r.physics", "d.physics", "r.frame", "f.frame"}))
        << "creation order within each pass, and a derived class is called as it overrides";
    g_calls.clear();
    t.Step(1, 0.02f);
    EXPECT_EQ(g_calls, (Calls{"r.physics", "d.physics", "r.frame", "f.frame"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
    SceneObject* obj = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        obj = &e.world().Create("a");
        obj->SetActive(false);
        AddRecorder(*obj, "a", true);
    });
    t.Step(3);
    EXPECT_TRUE(g_calls.empty());
    obj->SetActive(true);  // creation runs inside the call
    EXPECT_EQ(g_calls, (Calls{"a.create", "a.enable"}));
    g_calls.clear();
    // Activation itself does not include the first frame; that waits for the next step and comes
    // ahead of its physics.
    t.Step(1);
    EXPECT_EQ(g_calls, (Calls{"a.first", "a.physics", "a.frame"}));
}

TEST_F(LifecycleTest, DeactivationDisablesAndStopsStepsUntilReactivated) {
    SceneObject* parent = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        parent = &e.world().Create("p");
        AddRecorder(e.world().Create("child", parent), "c", true);
    });
    t.Step();
    g_calls.clear();
    // Only the parent is switched, yet the child's recorder is disabled within this call, before
    // any step runs.
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (Calls{"c.disable"}));
    g_calls.clear();
    t.Step(2);
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"c.enable"}));  // created once only; no second first frame
    g_calls.clear();
    t.Step();
    EXPECT_EQ(g_calls, (Calls{"c.physics", "c.frame"}));
}

// Switches other objects on and off from its OnFrame.
class Switcher : public engine::BehaviourOf<Switcher> {
public:
    // Applied in order on every OnFrame until replaced, so the objects pointed to must still exist
    // at each step.
    std::vector<std::pair<SceneObject*, bool>> switches;
    void OnFrame() override {
        g_calls.push_back("s.frame");
        for (auto& [o, on] : switches) o->SetActive(on);
    }
};

TEST_F(LifecycleTest, ObjectsSwitchedOnAndOffDuringTheFramePassAreEachCalledOnceInCreationOrder) {
    // Pooled objects come and go while the frame pass runs: each live one after the switcher
    // still gets its frame, in creation order; none is called twice or skipped.
    std::vector<SceneObject*> o;
    Switcher* switcher = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        // o holds a, b, c, d and e at 0 to 4. The switcher is created between b and c, so it takes
        // its turn third in the frame pass without being in o.
        for (const char* id : {"a", "b"})
            AddRecorder(*o.emplace_back(&e.world().Create(id)), id, true);
        switcher = &e.world().Create("s").Add<Switcher>();
        for (const char* id : {"c", "d", "e"})
            AddRecorder(*o.emplace_back(&e.world().Create(id)), id, true);
    });
    t.Step();
    o[3]->SetActive(false);  // d waits switched off
    g_calls.clear();
    // Before the switcher: a goes (not called again this pass). After it: c goes, d comes back.
    switcher->switches = {{o[0], false}, {o[2], false}, {o[3], true}};
    t.Step();
    // a has had its frame before it is switched off, while c loses its own. d misses physics,
    // which ran before the switcher, but gets a frame because its turn is still to come. It logs
    // no first frame, having had it in the earlier step.
    EXPECT_EQ(g_calls,
              (Calls{"a.physics", "b.physics", "c.physics", "e.physics", "a.frame", "b.frame",
                     "s.frame", "a.disable", "c.disable", "d.enable", "d.frame", "e.frame"}));
    // The switcher switching itself off mid-pass does not cost the next one its frame.
    g_calls.clear();
    switcher->switches = {{&switcher->owner(), false}};
    t.Step();
    // a and c are still off from the step before, and d now takes part in physics as well.
    EXPECT_EQ(g_calls, (Calls{"b.physics", "d.physics", "e.physics", "b.frame", "s.frame",
                              "d.frame", "e.frame"}));
}

TEST_F(LifecycleTest, DestroyDisablesThenDestroysTheWholeSubtree) {
    SceneObject* parent = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        parent = &e.world().Create("p");
        AddRecorder(*parent, "p");
        AddRecorder(e.world().Create("child", parent), "c");
        SceneObject& sleeping = e.world().Create("sleeping", parent);
        sleeping.SetActive(false);
        AddRecorder(sleeping, "never");
    });
    t.Step();
    g_calls.clear();
    engine::Ref<SceneObject> ref(parent);
    // The subtree is gone through twice, parent before child each time: both recorders are
    // disabled before either is destroyed. An OnDisable therefore runs before any OnDestroy in the
    // subtree.
    t.world().Destroy(*parent);
    // Behaviours that never woke up get no callbacks at all.
    EXPECT_EQ(g_calls, (Calls{"p.disable", "c.disable", "p.destroy", "c.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.IsGone());
    // The lookup fails right after the call, with no step in between.
    EXPECT_EQ(t.world().FindByName("child"), nullptr);
    g_calls.clear();
    t.Step(2);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, BehaviourAddedDuringACallbackIsCreatedWhenTheCallbackReturns) {
    struct Spawner : engine::BehaviourOf<Spawner> {
        void OnFirstFrame() override {
            AddRecorder(world().Create("late"), "late");
            // Logged between the add and the return of the callback. It must come before
            // late.create, which shows that creation waits and that AddRecorder still has time to
            // set the id.
            g_calls.push_back("spawner.after-add");
        }
    };
    t.LoadScene("s", [](engine::Engine& e) { e.world().Create("s").Add<Spawner>(); });
    t.Step();
    // The new object gets no first frame in the step that created it; that follows in the next
    // one.
    EXPECT_EQ(g_calls, (Calls{"spawner.after-add", "late.create", "late.enable"}));
    g_calls.clear();
    t.Step();
    EXPECT_EQ(g_calls, (Calls{"late.first"}));
}

TEST_F(LifecycleTest, CopyOfAnActiveTemplateIsCreatedBeforeTheCopyCallReturns) {
    SceneObject* tmpl = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        tmpl = &e.world().Create("template");
        tmpl->SetActive(false);
        AddRecorder(*tmpl, "t");
        SceneObject& child = e.world().Create("part", tmpl);
        AddRecorder(child, "part");
    });
    EXPECT_TRUE(g_calls.empty());
    tmpl->SetActive(true);  // the template itself wakes up
    g_calls.clear();
    SceneObject& copy = t.world().Instantiate(*tmpl);
    // The ids are copied with the other fields, so the copy logs as t and part too. The list was
    // cleared after the template woke up, so these entries belong to the copy.
    EXPECT_EQ(g_calls, (Calls{"t.create", "t.enable", "part.create", "part.enable"}));
    EXPECT_EQ(copy.ChildCount(), 1);
    EXPECT_EQ(copy.Child(0)->name, "part");
}

TEST_F(LifecycleTest, CopyOfAnInactiveTemplateWaitsForActivation) {
    SceneObject* tmpl = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        tmpl = &e.world().Create("template");
        tmpl->SetActive(false);
        AddRecorder(*tmpl, "t");
    });
    SceneObject& copy = t.world().Instantiate(*tmpl);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(copy.ActiveSelf());
    // Only the copy wakes up; the template stays inactive, so there is one create and one enable.
    copy.SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"t.create", "t.enable"}));
}

TEST_F(LifecycleTest, ChildSwitchedOffAndOnDuringItsParentsActivationIsEnabledOnce) {
    // A group that hides its children when created and shows some of them when enabled.
    struct Group : engine::BehaviourOf<Group> {
        // Relies on the group having a child already when it is created, which the scene builder
        // below sees to.
        void OnCreate() override { owner().Child(0)->SetActive(false); }
        void OnEnable() override { owner().Child(0)->SetActive(true); }
    };
    SceneObject* group = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        group = &e.world().Create("group");
        group->SetActive(false);
        group->Add<Group>();
        AddRecorder(e.world().Create("coin", group), "coin");
    });
    // Within this call OnCreate switches the coin off and OnEnable switches it on again, while the
    // coin is itself due to wake with its parent. The list must show one create and one enable,
    // with no disable between them.
    group->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"coin.create", "coin.enable"}));
    g_calls.clear();
    group->SetActive(false);
    EXPECT_EQ(g_calls, (Calls{"coin.disable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourIsCreatedButNotEnabledOrStepped) {
    Recorder* r = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        r = &AddRecorder(e.world().Create("a"), "a", true);
        r->SetEnabled(false);
    });
    // An inactive object gets no calls at all, but a disabled behaviour on an active object still
    // has its OnCreate run.
    EXPECT_EQ(g_calls, (Calls{"a.create"}));
    g_calls.clear();
    t.Step();
    EXPECT_TRUE(g_calls.empty());
    r->SetEnabled(true);
    t.Step();
    // The first frame was held back while the behaviour was disabled, and comes only after
    // OnEnable.
    EXPECT_EQ(g_calls, (Calls{"a.enable", "a.first", "a.physics", "a.frame"}));
}

TEST_F(LifecycleTest, AnErrorInOneBehaviourIsLoggedAndTheOthersRunOn) {
    struct Faulty : engine::BehaviourOf<Faulty> {
        void OnFrame() override { throw std::runtime_error("broken"); }
    };
    t.LoadScene("s", [](engine::Engine& e) {
        e.world().Create("bad").Add<Faulty>();
        AddRecorder(e.world().Create("good"), "good", true);
    });
    g_calls.clear();
    t.Step();
    // The faulty object was created first, so its exception is thrown before good has its turn;
    // good.frame shows that the pass went on.
    EXPECT_EQ(g_calls, (Calls{"good.first", "good.physics", "good.frame"}));
    // One step throws once, so there is one warning. ASSERT ends the test on any other count,
    // since the next line reads the first element.
    ASSERT_EQ(t.captured().Warnings().size(), 1u);
    EXPECT_NE(t.captured().Warnings()[0].find("broken"), std::string::npos);
}

TEST_F(LifecycleTest, FindsByTagTypeAndNameAmongActiveObjectsInHierarchyOrder) {
    t.LoadScene("s", [](engine::Engine& e) {
        auto& a = e.world().Create("a");
        a.tag = "Player";
        auto& hidden = e.world().Create("hidden");
        hidden.tag = "Player";
        hidden.SetActive(false);
        AddRecorder(hidden, "h");
        auto& b = e.world().Create("b", &a);
        AddRecorder(b, "b");
    });
    EXPECT_EQ(t.world().FindWithTag("Player")->name, "a");
    // hidden has the same tag but is inactive, so only a is counted.
    EXPECT_EQ(t.world().FindAllWithTag("Player").size(), 1u);
    EXPECT_EQ(t.world().FindByName("b")->Parent()->name, "a");
    EXPECT_EQ(t.world().FindByName("hidden"), nullptr);
    EXPECT_EQ(t.world().FindOfType<Recorder>()->id, "b");
    // Passing true takes in inactive objects as well, so h is counted next to b.
    EXPECT_EQ(t.world().FindAllOfType<Recorder>(true).size(), 2u);
}

TEST(TransformTest, ParentingKeepsOrMovesTheWorldPlacement) {
    TestEngine t;
    t.LoadScene("s", [](engine::Engine&) {});
    SceneObject& parent = t.world().Create("p");
    parent.transform.localPosition = {10, 0, 0};
    parent.transform.localRotation = engine::Quat::AngleAxis(90, engine::Vec3::Up());
    SceneObject& child = t.world().Create("c");
    child.transform.localPosition = {0, 0, 5};
    // With true the child stays where it is in the world, although its new parent is both moved
    // and turned.
    child.SetParent(&parent, true);
    EXPECT_EQ(child.transform.Position(), (engine::Vec3{0, 0, 5}));
    // Detaching with the placement kept makes (0, 0, 5) the local position again, which the next
    // call starts from.
    child.SetParent(nullptr, true);
    child.SetParent(&parent, false);  // local values kept: (0,0,5) turned 90 degrees about y
    // A quarter turn about y takes z to x, so local (0, 0, 5) becomes (5, 0, 0); the parent's (10,
    // 0, 0) added to it gives x 15 and z 0.
    const engine::Vec3 p = child.transform.Position();
    EXPECT_NEAR(p.x, 15.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // Takes a world position even though the child has a parent, and Position() must read it back.
    child.transform.SetPosition({1, 2, 3});
    EXPECT_NEAR(child.transform.Position().y, 2.0f, 1e-4f);
}

}  // namespace
