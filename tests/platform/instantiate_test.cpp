// Copying a template subtree: fields copied, internal references re-pointed, external ones kept.

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

using engine::Ref;
using engine::SceneObject;

// Builds a small template, copies it with Instantiate and compares the references in the copy by
// address with the copied and the original objects. Linker holds single references to objects and
// a behaviour, and a list that mixes both kinds of target. The last test follows one reference
// through the destruction of its target, before and after the end of the frame.
struct Linker : engine::BehaviourOf<Linker> {
    int value = 0;
    Ref<SceneObject> part;     // points inside the template
    Ref<SceneObject> outside;  // points elsewhere in the scene
    Ref<Linker> sibling;       // a behaviour inside the template
    std::vector<Ref<SceneObject>> list;
    // The visitor sees only the fields named here, so a new Ref member has to be added to this
    // call as well.
    void VisitRefs(engine::RefVisitor& visit) override { visit(part, outside, sibling, list); }
};

TEST(InstantiateTest, CopyRepointsInternalReferencesAndLeavesExternalOnes) {
    testing_support::TestEngine t;
    SceneObject* tmpl = nullptr;
    SceneObject* world = nullptr;
    t.LoadScene("s", [&](engine::Engine& e) {
        world = &e.world().Create("scenery");
        tmpl = &e.world().Create("segment");
        tmpl->tag = "Segment";
        tmpl->layer = 3;
        tmpl->transform.localPosition = {1, 2, 3};
        SceneObject& a = e.world().Create("a", tmpl);
        SceneObject& b = e.world().Create("b", &a);
        auto& root = tmpl->Add<Linker>();
        root.value = 7;
        root.part = &b;
        root.outside = world;
        auto& inner = b.Add<Linker>();
        root.sibling = &inner;
        // In the copy, element 0 must become the copied a while element 1 still points at the
        // scenery.
        root.list = {&a, world};
        // With root.sibling this closes a circle: whichever behaviour is copied first refers to
        // one that is copied later.
        inner.sibling = &root;
    });

    SceneObject& copy = t.world().Instantiate(*tmpl);
    auto* linker = copy.Get<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->value, 7);
    EXPECT_EQ(copy.tag, "Segment");
    EXPECT_EQ(copy.layer, 3);
    EXPECT_EQ(copy.transform.Position(), (engine::Vec3{1, 2, 3}));
    SceneObject* copyA = copy.FindChild("a");
    SceneObject* copyB = copy.FindChild("a/b");
    ASSERT_NE(copyB, nullptr);
    EXPECT_EQ(linker->part.get(), copyB);
    EXPECT_EQ(linker->outside.get(), world);
    EXPECT_EQ(linker->sibling.get(), copyB->Get<Linker>());
    EXPECT_EQ(copyB->Get<Linker>()->sibling.get(), linker);
    EXPECT_EQ(linker->list[0].get(), copyA);
    EXPECT_EQ(linker->list[1].get(), world);
    // The template is untouched.
    EXPECT_EQ(tmpl->Get<Linker>()->part.get(), tmpl->FindChild("a/b"));

    // With a parent the copy keeps the template's local values.
    SceneObject& parented = t.world().Instantiate(*tmpl, world);
    EXPECT_EQ(parented.Parent(), world);
    EXPECT_EQ(parented.transform.localPosition, (engine::Vec3{1, 2, 3}));
}

TEST(InstantiateTest, ReferencesToADestroyedCopyReadAsEmpty) {
    testing_support::TestEngine t;
    t.LoadScene("s", [](engine::Engine&) {});
    SceneObject& holder = t.world().Create("holder");
    auto& l = holder.Add<Linker>();
    SceneObject& gone = t.world().Create("gone");
    l.outside = &gone;
    EXPECT_TRUE(l.outside);
    t.world().Destroy(gone);
    EXPECT_FALSE(l.outside);
    // The reference reads as empty and still knows that its target was destroyed.
    EXPECT_TRUE(l.outside.IsGone());
    t.Step();  // memory freed at the end of the frame; the reference stays safe
    EXPECT_EQ(l.outside.get(), nullptr);
}

}  // namespace
