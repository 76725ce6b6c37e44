// Scene objects, behaviours and the world that holds them.
//
// A SceneObject has a name, a tag, a layer, an active flag, a parent, ordered children and a
// placement (Transform). Behaviours are the components attached to it; the game's own code is a set
// of behaviours. The engine calls them in this order (see World for the details):
//
//   creation      OnCreate, then OnEnable (if enabled), the first time the object is active in the
//                 hierarchy and whoever created it has handed back control: the scene builder has
//                 returned, the copy call has returned, or the engine callback that added the
//                 behaviour has returned (or, outside any callback, the next frame begins).
//   each frame    1. OnFirstFrame for every behaviour that is live and has not had it yet
//                 2. zero or more physics steps: OnPhysicsStep, then trigger and hit reports
//                 3. interface input (presses, drags)
//                 4. OnFrame
//                 5. timed routines and delayed calls that are due
//                 6. a requested scene change
//   deactivation  OnDisable for each live behaviour of the subtree; its routines end
//   destruction   OnDisable (if it was live), then OnDestroy; routines and delayed calls end
//
// Within one pass behaviours are called in the order they were added (creation order), so a scene
// builder decides who registers first by adding those behaviours first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/assert.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/walk_list.h"

namespace engine {

class Engine;
class World;
class SceneObject;
class Behaviour;
class Collider;
struct MoverHit;

// Base of everything a safe reference can point to: it knows when it is gone.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) : life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<char> LifeToken() const { return life_; }

protected:
    void MarkGone() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

// Untyped part of a safe reference, used when a copied subtree re-points its references.
class RefBase {
public:
    virtual ~RefBase() = default;
    virtual Object* Target() const = 0;
    virtual void Retarget(Object* object) = 0;
};

// A safe reference: reads as empty once its target is destroyed. T is a behaviour, a scene object,
// or an interface a behaviour implements (for a folder that may not name the behaviour's class).
template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    Ref(T& target) { Set(&target); }

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const {
        T* target = get();
        ENGINE_ASSERT(target, "a safe reference used while empty (never set, or its object gone)");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // True when it pointed at something that has since been destroyed.
    bool IsGone() const { return ptr_ && life_.expired(); }

    Object* Target() const override { return const_cast<Object*>(ObjectOf(get())); }
    void Retarget(Object* object) override { Set(dynamic_cast<T*>(object)); }

private:
    void Set(T* target) {
        ptr_ = target;
        life_ = target ? ObjectOf(target)->LifeToken() : std::weak_ptr<char>{};
    }
    static const Object* ObjectOf(const T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target;
        } else {
            if (!target) return nullptr;
            const Object* object = dynamic_cast<const Object*>(target);
            ENGINE_ASSERT(object,
                          "a safe reference to an interface of something that is no behaviour");
            return object;
        }
    }
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

// Collects the required references of a behaviour that are empty, by field name (the wiring
// check; see Behaviour::RequireRefs).
class RequiredRefs {
public:
    void operator()(const char* name, const RefBase& ref) {
        if (!ref.Target()) missing_.push_back(name);
    }
    const std::vector<const char*>& missing() const { return missing_; }

private:
    std::vector<const char*> missing_;
};

// Visits every reference field of a behaviour, so a copy can be re-pointed.
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    virtual void Visit(RefBase& ref) = 0;

    template <class... Fields>
    void operator()(Fields&... fields) {
        (VisitField(fields), ...);
    }

private:
    template <class T>
    void VisitField(Ref<T>& r) {
        Visit(r);
    }
    template <class T>
    void VisitField(std::vector<Ref<T>>& list) {
        for (Ref<T>& r : list) Visit(r);
    }
};

// The placement of a scene object: local position, rotation and scale relative to its parent.
class Transform {
public:
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::One();

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 LossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation().Rotate(local); }

    Vec3 Forward() const { return Rotation().Forward(); }
    Vec3 Up() const { return Rotation().Up(); }
    Vec3 Right() const { return Rotation().Right(); }
    // Turns the object so that its forward axis points along `direction` (ignored when zero).
    void SetForward(Vec3 direction);
    // Turns the object about `axis` (in its own space when `local`) by `degrees`.
    void Rotate(Vec3 axis, float degrees, bool local = true);

private:
    friend class SceneObject;
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    SceneObject* owner_;
};

class SceneObject final : public Object {
public:
    std::string name;
    std::string tag;
    int layer = 0;
    Transform transform;

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    World& world() const { return *world_; }
    Engine& engine() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsDestroyed() const { return destroyed_; }
    bool IsKeptAcrossScenes() const { return kept_; }

    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const;
    // Attaches under `parent` (nullptr: scene root) as its last child. With `keepWorld` the world
    // placement stays as it is; otherwise the local values stay and the world placement follows.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    // Room for this many children, so that moving objects under it later allocates nothing.
    void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(count)); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsDescendantOf(const SceneObject& ancestor) const;
    // A direct child by name, or a path of names separated by '/'.
    SceneObject* FindChild(std::string_view path) const;

    // Adds a behaviour; see the header comment for when its creation callbacks run.
    template <class T, class... Args>
    T& Add(Args&&... args);
    template <class T>
    T* Get() const;
    template <class T>
    std::vector<T*> GetAll() const;
    // First behaviour of type T on this object or its descendants, in hierarchy order.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetInParents() const;

    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, std::string n);
    Behaviour& Attach(std::unique_ptr<Behaviour> b);

    World* world_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
};

// The per-frame passes of the world. Most behaviours (mesh renderers, colliders, coins) have
// nothing to do in them: the world calls a behaviour only in the passes its class overrides.
enum BehaviourPass : unsigned {
    kFirstFramePass = 1u << 0,
    kPhysicsStepPass = 1u << 1,
    kFramePass = 1u << 2,
    kAllPasses = kFirstFramePass | kPhysicsStepPass | kFramePass,
};

// Pointer and drag notification delivered to behaviours on a scroll view's object.
struct DragEvent {
    Vec2 position;  // screen pixels, origin bottom-left
    Vec2 delta;     // movement since the last notification
};

class Behaviour : public Object {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Object(o), enabled_(o.enabled_), kinds_(o.kinds_) {}
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override = default;

    SceneObject& owner() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }
    Engine& engine() const { return owner_->engine(); }
    World& world() const { return owner_->world(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Created, enabled, on an object active in the hierarchy, and not destroyed.
    bool IsLive() const;
    bool IsCreated() const { return created_; }
    bool IsDestroyed() const { return destroyed_; }

    // Routines run on this behaviour and end with its object (see routine.h).
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // Calls `call` after `delay` seconds of game time, unless this behaviour is destroyed first.
    void CallAfter(float delay, std::function<void()> call);

    // Life-cycle callbacks, in the order described at the top of this file.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDestroy() {}
    // A trigger volume of this object was entered by `other`, or this object's collider entered
    // the trigger volume `other`.
    virtual void OnTriggerEntered(Collider& /*other*/) {}
    // The capsule mover on this object hit a collider during Move.
    virtual void OnMoverHit(const MoverHit& /*hit*/) {}
    // Drag notifications of a scroll view on this object.
    virtual void OnDragBegun(const DragEvent& /*e*/) {}
    virtual void OnDragMoved(const DragEvent& /*e*/) {}
    virtual void OnDragEnded(const DragEvent& /*e*/) {}

    // Copying templates: a copy of this behaviour with all its fields, and a visit of every
    // reference field so the copy can be re-pointed at the copied subtree.
    virtual std::unique_ptr<Behaviour> Clone() const = 0;
    virtual void VisitRefs(RefVisitor& /*visit*/) {}
    // The references the scene must set before this behaviour is created, by name:
    // need("scoreText", scoreText). Every other reference is optional. With the engine's wiring
    // check on, a behaviour created with a required one empty says so in one line of the log.
    virtual void RequireRefs(RequiredRefs& /*need*/) {}

    // The passes this behaviour's class overrides (BehaviourPass bits), asked once when the
    // behaviour is added. BehaviourOf and the other "...Of" bases work it out at compile time;
    // a class that derives from Behaviour some other way is called in every pass.
    virtual unsigned Passes() const { return kAllPasses; }

    // Marks that an engine module's base classes set on the behaviours its per-frame walks look
    // for (the interface's graphics, groups, masks), so a walk tests a bit where it would
    // otherwise dynamic_cast. The bits belong to the module that sets them (see ui.h).
    unsigned Kinds() const { return kinds_; }

protected:
    void AddKinds(unsigned bits) { kinds_ |= bits; }

private:
    friend class World;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool pending_ = false;
    unsigned passes_ = kAllPasses;
    unsigned kinds_ = 0;
    bool live_ = false;     // OnEnable delivered and not yet undone by OnDisable
    bool waiting_ = false;  // in the world's list of those waiting for their first frame
};

// The passes class T overrides: &T::OnFrame names Behaviour's own method unless T (or a base
// between) declares one.
template <class T>
constexpr unsigned OverriddenPasses() {
    using Callback = void (Behaviour::*)();
    unsigned passes = 0;
    if (!std::is_same_v<decltype(&T::OnFirstFrame), Callback>) passes |= kFirstFramePass;
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), Callback>) passes |= kPhysicsStepPass;
    if (!std::is_same_v<decltype(&T::OnFrame), Callback>) passes |= kFramePass;
    return passes;
}

// Passes() for the "...Of<Derived>" bases. A class derived from Derived again (a rich label
// from a label) may override more than Derived does, so it is called in every pass.
template <class Derived, class Self>
unsigned PassesOf(const Self& self) {
    return typeid(self) == typeid(Derived) ? OverriddenPasses<Derived>() : kAllPasses;
}

// Behaviours derive from BehaviourOf<Self> so that copies of templates are made by the class's own
// copy constructor, and so that the world knows which passes the class takes part in.
template <class Derived>
class BehaviourOf : public Behaviour {
public:
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned Passes() const override { return PassesOf<Derived>(*this); }
};

// Holds every scene object and dispatches the life-cycle callbacks.
class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }

    SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    // A deep copy of `original` and its subtree, with every reference that pointed into the
    // original subtree re-pointed at the matching copy. With no parent the copy is a scene root at
    // the original's world placement; with a parent it keeps the original's local values.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    void Destroy(SceneObject& object);
    void Destroy(Behaviour& behaviour);
    // Kept objects (scene roots) survive scene changes.
    void KeepAcrossScenes(SceneObject& object);

    // Searches in hierarchy order; only objects active in the hierarchy unless asked otherwise.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    SceneObject* FindByName(std::string_view name) const;
    template <class T>
    T* FindOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindAllOfType(bool includeInactive = false) const;
    // Visits objects in hierarchy order (roots in order, each subtree depth first).
    void ForEachObject(const std::function<void(SceneObject&)>& visit,
                       bool includeInactive = true) const;
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // Objects made so far (never goes down): a lookup made by name stays good while it is equal.
    std::uint64_t ObjectsMade() const { return objectsMade_; }

    // A scene built in one go (the scene loader, and tests that build one by hand): objects made
    // between the two calls get their creation callbacks together at the outermost EndBuild.
    void BeginBuild() { ++building_; }
    void EndBuild();

private:
    friend class SceneObject;
    friend class Behaviour;
    // The engine's loop, its scene loader and the modules that call behaviours back drive the
    // world through WorldLoop (platform/world_loop.h); behaviours cannot.
    friend class WorldLoop;

    void FlushCreations();
    void RunFirstFrames();
    void RunPhysicsSteps();
    void RunFrameSteps();
    // Destroys everything not kept across scenes.
    void DestroyScene();
    // Frees the memory of destroyed objects; only when no callback is running.
    void Collect();
    // Calls `fn` on `b` as an engine callback: exceptions are caught and logged, and creations
    // requested inside run when the outermost callback returns.
    void Invoke(Behaviour& b, void (Behaviour::*fn)());
    template <class F>
    void Invoke(Behaviour& b, F&& fn);
    template <class F>
    void Guard(F&& fn);

    void Register(Behaviour& b);
    void CreateBehaviour(Behaviour& b);
    void CheckWiring(Behaviour& b);
    void DeliverEnable(Behaviour& b);
    void DeliverDisable(Behaviour& b);
    void SetActive(SceneObject& object, bool active);
    void ApplyActivityChanges(const std::vector<SceneObject*>& changed);
    void SetParent(SceneObject& object, SceneObject* parent, bool keepWorld);
    void UpdateHierarchyFlags(SceneObject& object, std::vector<SceneObject*>& changed);
    void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) const;
    void ReportError(const Behaviour* b, const char* what);
    // Lists of changed objects, one per level of nested activation, kept so that switching
    // objects on and off during play allocates nothing.
    std::vector<SceneObject*>& AcquireScratch();
    void ReleaseScratch() { --scratchDepth_; }
    static constexpr size_t kScratchReserved = 1024;
    std::vector<std::unique_ptr<std::vector<SceneObject*>>> scratch_;
    int scratchDepth_ = 0;

    Engine& engine_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Behaviour*> behaviours_;  // creation order
    // The live behaviours with something to do in a pass, in creation order. A behaviour joins
    // when it goes live and leaves when it stops being live, so that pooled copies waiting
    // inactive cost the passes nothing.
    static std::uint64_t CreationOrder(const Behaviour* b);
    using PassList = WalkList<Behaviour, &World::CreationOrder>;
    PassList physicsSteppers_;
    PassList frameSteppers_;
    void RunPass(PassList& list, void (Behaviour::*fn)());
    // Live behaviours not started yet, in the order they went live (sorted by creation order at
    // the start of the pass).
    std::vector<Behaviour*> waitingFirstFrame_;
    std::vector<Behaviour*> pending_;  // waiting for their creation callbacks
    std::vector<std::unique_ptr<Behaviour>> graveyard_;
    std::uint64_t nextOrder_ = 1;
    int building_ = 0;
    bool flushing_ = false;  // FlushCreations is running
    int callbackDepth_ = 0;
    int liveObjects_ = 0;
    std::uint64_t objectsMade_ = 0;
    bool needsCollect_ = false;
};

// ---------------------------------------------------------------------------------------------

template <class T, class... Args>
T& SceneObject::Add(Args&&... args) {
    static_assert(std::is_base_of_v<Behaviour, T>, "only behaviours can be added");
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::Get() const {
    for (const auto& b : behaviours_)
        if (!b->destroyed_)
            if (T* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAll() const {
    std::vector<T*> out;
    for (const auto& b : behaviours_)
        if (!b->destroyed_)
            if (T* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = Get<T>()) return t;
    for (SceneObject* c : children_)
        if (T* t = c->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetAll<T>()) out.push_back(t);
    for (SceneObject* c : children_)
        for (T* t : c->GetAllInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetInParents() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->Get<T>()) return t;
    return nullptr;
}

template <class T>
T* World::FindOfType(bool includeInactive) const {
    for (SceneObject* root : roots_)
        if (T* t = root->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindAllOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* root : roots_)
        for (T* t : root->GetAllInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class F>
void World::Guard(F&& fn) {
    ++callbackDepth_;
    try {
        fn();
    } catch (const std::exception& e) {
        ReportError(nullptr, e.what());
    } catch (...) {
        ReportError(nullptr, "unknown error");
    }
    --callbackDepth_;
    if (callbackDepth_ == 0 && building_ == 0 && !pending_.empty()) FlushCreations();
}

template <class F>
void World::Invoke(Behaviour& b, F&& fn) {
    ++callbackDepth_;
    try {
        fn();
    } catch (const std::exception& e) {
        ReportError(&b, e.what());
    } catch (...) {
        ReportError(&b, "unknown error");
    }
    --callbackDepth_;
    if (callbackDepth_ == 0 && building_ == 0 && !pending_.empty()) FlushCreations();
}

}  // namespace engine
