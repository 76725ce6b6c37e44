// The object pool: reuse order, foreign objects, fresh copies.

#include "shared/object_pool.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

using engine::SceneObject;
using game::PooledObject;
using game::SimpleObjectPool;

// Builds a scene with two pools that share one inactive template, so a copy from one looks just
// like a copy from the other and only its PooledObject mark tells them apart. The tests take
// copies with GetObject, hand them back with ReturnObject, and look at identity, parent, active
// state and logged warnings. The raw pointers are null until SetUp loads the scene.
class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.LoadScene("s", [this](engine::Engine& e) {
            SceneObject& tmpl = e.world().Create("Row");
            // With the template switched off, an active copy proves that GetObject switches it on.
            tmpl.SetActive(false);
            SceneObject& holder = e.world().Create("holder");
            holder.transform.localPosition = {0, 5, 0};
            pool = &e.world().Create("Pool").Add<SimpleObjectPool>();
            pool->objectTemplate = &tmpl;
            other = &e.world().Create("OtherPool").Add<SimpleObjectPool>();
            other->objectTemplate = &tmpl;
            parent = &holder;
        });
    }
    testing_support::TestEngine t;
    SimpleObjectPool* pool = nullptr;
    SimpleObjectPool* other = nullptr;
    SceneObject* parent = nullptr;
};

TEST_F(ObjectPoolTest, NewCopyIsActiveParentlessAndMarkedWithItsPool) {
    SceneObject* a = pool->GetObject();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->Parent(), nullptr);
    ASSERT_NE(a->Get<PooledObject>(), nullptr);
    EXPECT_EQ(a->Get<PooledObject>()->pool.get(), pool);
    EXPECT_NE(pool->GetObject(), a) << "nothing was given back, so a second copy is new";
}

TEST_F(ObjectPoolTest, ReturnedCopiesComeBackLastInFirstOut) {
    SceneObject* a = pool->GetObject();
    SceneObject* b = pool->GetObject();
    // Both copies are moved under the holder first, so the parent checks below show that
    // ReturnObject puts a copy under the pool's own object and GetObject detaches it again.
    a->SetParent(parent);
    b->SetParent(parent);
    pool->ReturnObject(*a);
    pool->ReturnObject(*b);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(a->Parent(), &pool->owner());
    // The returns went a, then b, so b comes out first and a second.
    EXPECT_EQ(pool->GetObject(), b);
    SceneObject* again = pool->GetObject();
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->ActiveInHierarchy());
    EXPECT_EQ(again->Parent(), nullptr);
    EXPECT_EQ(t.captured().Warnings().size(), 0u);
}

TEST_F(ObjectPoolTest, ForeignObjectsAreDestroyedWithAWarning) {
    SceneObject& stranger = t.world().Create("Stranger");
    // The Ref turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<SceneObject> s(&stranger);
    pool->ReturnObject(stranger);
    EXPECT_FALSE(s);

    // Unlike the stranger, this copy does carry a mark, but one that names `other`. Having a mark
    // is not enough; it must name the pool the copy is returned to.
    SceneObject* fromOther = other->GetObject();
    engine::Ref<SceneObject> f(fromOther);
    pool->ReturnObject(*fromOther);
    EXPECT_FALSE(f);

    const auto warnings = t.captured().Warnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Stranger was returned to a pool it wasn't spawned from! Destroying.");
    EXPECT_EQ(warnings[1], "Row was returned to a pool it wasn't spawned from! Destroying.");
    EXPECT_NE(pool->GetObject(), nullptr);
}

}  // namespace
