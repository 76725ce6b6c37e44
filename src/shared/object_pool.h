// SimpleObjectPool hands out copies of one template object, so list-like screens (answer buttons,
// slide pictures, leaderboard rows) can make entries without knowing the template. Every copy
// carries a PooledObject naming the pool that made it.
#pragma once

#include <vector>

#include "platform/core.h"

namespace game {

class SimpleObjectPool;

class PooledObject final : public engine::BehaviourOf<PooledObject> {
public:
    engine::Ref<SimpleObjectPool> pool;

    void VisitRefs(engine::RefVisitor& visit) override { visit(pool); }
};

class SimpleObjectPool final : public engine::BehaviourOf<SimpleObjectPool> {
public:
    // Set on the scene object by the scene's builder.
    engine::Ref<engine::SceneObject> objectTemplate;
    // Copies ready for reuse, last in first out.
    std::vector<engine::Ref<engine::SceneObject>> inactiveInstances;

    // An active object without a parent: a reused copy, or a new one. The caller attaches it.
    engine::SceneObject* GetObject();
    // Takes a copy back; an object this pool did not make is destroyed with a warning.
    void ReturnObject(engine::SceneObject& toReturn);

    void VisitRefs(engine::RefVisitor& visit) override { visit(objectTemplate, inactiveInstances); }
};

}  // namespace game
