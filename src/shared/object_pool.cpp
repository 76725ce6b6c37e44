/*
 * Recycles copies of one template: GetObject takes the newest idle copy or instantiates one, and
 * ReturnObject switches a copy off and parks it under the pool's own object.
 */
#include "shared/object_pool.h"

#include "platform/engine.h"

namespace game {

engine::SceneObject* SimpleObjectPool::GetObject() {
    engine::SceneObject* copy = nullptr;
    // Copies destroyed behind the pool's back are skipped.
    while (!inactiveInstances.empty() && !copy) {
        copy = inactiveInstances.back().get();
        inactiveInstances.pop_back();
    }
    if (!copy) {
        // Without a template and with no idle copy left the result is null, so callers must check
        // it.
        if (!objectTemplate) return nullptr;
        copy = &world().Instantiate(*objectTemplate);
        // ReturnObject compares this marker with itself; a copy lacking it would be destroyed on
        // return.
        copy->Add<PooledObject>().pool = this;
    }
    copy->SetParent(nullptr, true);
    copy->SetActive(true);
    return copy;
}

void SimpleObjectPool::ReturnObject(engine::SceneObject& toReturn) {
    const PooledObject* marker = toReturn.Get<PooledObject>();
    if (marker && marker->pool.get() == this) {
        toReturn.SetParent(&owner(), true);
        toReturn.SetActive(false);
        inactiveInstances.emplace_back(&toReturn);
        return;
    }
    engine().log().Warning(toReturn.name +
                           " was returned to a pool it wasn't spawned from! Destroying.");
    world().Destroy(toReturn);
}

}  // namespace game
