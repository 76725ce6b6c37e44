// Reaching a behaviour through an interface it implements (what a lower folder does to reach one
// it may not name), and the world's loop calls, which only the engine makes.

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "support/test_engine.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using testing_support::TestEngine;

class Pace {
public:
    virtual float Speed() const = 0;

protected:
    ~Pace() = default;
};

class Walker final : public engine::BehaviourOf<Walker>, public Pace {
public:
    float speed = 3.0f;
    float Speed() const override { return speed; }
    void OnCreate() override { engine().SetInstance<Pace>(*this); }
};

// Follows a Pace; a copy of a template that holds both follows its own copy.
class Follower final : public engine::BehaviourOf<Follower> {
public:
    Ref<Pace> pace;
    void VisitRefs(engine::RefVisitor& visit) override { visit(pace); }
};

// Behaviours cannot run the world's passes or free its memory in the middle of a frame.
template <class W>
constexpr bool kFreesMemory = requires(W& w) {
    w.Collect();
};
template <class W>
constexpr bool kFlushesCreations = requires(W& w) {
    w.FlushCreations();
};
template <class W>
constexpr bool kStepsFrames = requires(W& w) {
    w.RunFrameSteps();
};
template <class W>
constexpr bool kBuildsScenes = requires(W& w) {
    w.BeginBuild();
};
static_assert(!kFreesMemory<engine::World> && !kFlushesCreations<engine::World> &&
                  !kStepsFrames<engine::World>,
              "the world's loop calls are the engine's alone");
static_assert(kBuildsScenes<engine::World>, "a scene built by hand still batches its creations");

TEST(InterfaceRefTest, AnInterfaceReferenceAndInstanceFollowTheirBehaviourAndEmptyWithIt) {
    TestEngine t;
    Walker* walker = nullptr;
    Follower* follower = nullptr;
    t.LoadScene("walk", [&](engine::Engine& e) {
        walker = &e.world().Create("walker").Add<Walker>();
        follower = &e.world().Create("follower").Add<Follower>();
        follower->pace = walker;
    });
    ASSERT_TRUE(follower->pace);
    EXPECT_FLOAT_EQ(follower->pace->Speed(), 3.0f);
    EXPECT_EQ(t.engine().instance<Pace>(), static_cast<Pace*>(walker));
    EXPECT_EQ(t.engine().instance<Walker>(), nullptr) << "registered as Pace only";

    t.world().Destroy(walker->owner());
    t.Step();
    EXPECT_FALSE(follower->pace);
    EXPECT_TRUE(follower->pace.IsGone());
    EXPECT_EQ(t.engine().instance<Pace>(), nullptr);
}

TEST(InterfaceRefTest, ACopiedTemplateFollowsItsOwnCopy) {
    TestEngine t;
    SceneObject* original = nullptr;
    t.LoadScene("copy", [&](engine::Engine& e) {
        original = &e.world().Create("pair");
        e.world().Create("walker", original).Add<Walker>();
        Follower& f = e.world().Create("follower", original).Add<Follower>();
        f.pace = original->Child(0)->Get<Walker>();
    });
    SceneObject& copy = t.world().Instantiate(*original);
    Walker* copiedWalker = copy.Child(0)->Get<Walker>();
    copiedWalker->speed = 5.0f;
    const Follower* copiedFollower = copy.Child(1)->Get<Follower>();
    ASSERT_TRUE(copiedFollower->pace);
    EXPECT_EQ(copiedFollower->pace.get(), static_cast<Pace*>(copiedWalker));
    EXPECT_FLOAT_EQ(copiedFollower->pace->Speed(), 5.0f);
}

}  // namespace
