/*
 * Implements the scene tree: transforms, objects with parents and children, and the World that
 * owns the objects and drives the behaviours attached to them. A behaviour is registered, then
 * created, then enabled; it has its first frame in the next first-frame pass and takes part in
 * physics and frame steps only after that. Activity flags for a subtree are settled before
 * callbacks run, because a callback may itself create, move, switch or destroy objects. Destroying
 * only marks things and unlinks the top object; the memory stays until Collect runs outside
 * callbacks, so the raw pointers in the World's lists remain readable until then.
 */
#include "platform/core.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine.h"

namespace engine {

// ---- Transform --------------------------------------------------------------------------------

namespace {
// Inverts each component, giving 0 where the magnitude is below 1e-12 instead of infinity: (2, 0,
// 4) becomes (0.5, 0, 0.25). A flattened axis therefore maps to 0 when world values are turned
// into local ones.
Vec3 SafeInverse(Vec3 s) {
    auto inv = [](float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

// Applies scale, then rotation, then translation, and repeats this up the parents to the root.
// Without rotation or parent, scale 2 and position (1, 0, 0) take the local point (3, 0, 0) to (7,
// 0, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 inParent = localPosition + localRotation.Rotate(Scale(localScale, local));
    const SceneObject* parent = owner_->Parent();
    return parent ? parent->transform.TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse order, outermost parent first. The conjugate stands in for the
// inverse rotation, which holds only while localRotation has unit length.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const SceneObject* parent = owner_->Parent();
    const Vec3 inParent = parent ? parent->transform.InverseTransformPoint(world) : world;
    return Scale(SafeInverse(localScale),
                 localRotation.Conjugate().Rotate(inParent - localPosition));
}

Vec3 Transform::Position() const {
    const SceneObject* parent = owner_->Parent();
    return parent ? parent->transform.TransformPoint(localPosition) : localPosition;
}

// Stores the local position that TransformPoint of the parent maps back to the given world
// position. If a parent has zero scale on an axis, the offset along that axis comes out as 0.
void Transform::SetPosition(Vec3 world) {
    const SceneObject* parent = owner_->Parent();
    localPosition = parent ? parent->transform.InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const {
    const SceneObject* parent = owner_->Parent();
    return parent ? parent->transform.Rotation() * localRotation : localRotation;
}

// Solves parent × local = world for the local rotation. Normalizing keeps rounding errors from
// building up over repeated calls; a root stores the value exactly as passed.
void Transform::SetRotation(Quat world) {
    const SceneObject* parent = owner_->Parent();
    localRotation =
        parent ? (parent->transform.Rotation().Conjugate() * world).Normalized() : world;
}

// Multiplies scales component by component up the tree and ignores the rotations between them, so
// it is exact only when no rotated child sits under an unevenly scaled parent.
Vec3 Transform::LossyScale() const {
    const SceneObject* parent = owner_->Parent();
    return parent ? Scale(parent->transform.LossyScale(), localScale) : localScale;
}

void Transform::SetForward(Vec3 direction) {
    // A direction shorter than about 0.00001 has no usable heading, so the current rotation stays.
    if (direction.SquaredLength() < 1e-10f) return;
    SetRotation(Quat::LookRotation(direction, Vec3::Up()));
}

// The side of the multiplication decides the frame of the axis: on the right it is the object's
// own axis, on the left it is a world axis. The world case goes through SetRotation to be
// converted back under the parent.
void Transform::Rotate(Vec3 axis, float degrees, bool local) {
    if (local) {
        localRotation = (localRotation * Quat::AngleAxis(degrees, axis)).Normalized();
    } else {
        SetRotation((Quat::AngleAxis(degrees, axis) * Rotation()).Normalized());
    }
}

// ---- SceneObject ------------------------------------------------------------------------------

SceneObject::SceneObject(World& world, std::string n)
    : name(std::move(n)), transform(*this), world_(&world) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::engine() const {
    return world_->engine();
}

void SceneObject::SetActive(bool active) {
    world_->SetActive(*this, active);
}

SceneObject* SceneObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    world_->SetParent(*this, parent, keepWorld);
}

// Roots count as siblings of each other. Returns -1 when the object is in neither list, as for an
// object that Destroy has unlinked.
int SceneObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index refers to the list with this object already taken out, and is clamped to it. With A,
// B, C, moving A to 2 leaves B, C and inserts at the end, giving B, C, A.
void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    const auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    const int clamped = Clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, this);
}

// The search begins at the parent, so an object is not its own descendant.
bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

// Walks a path such as "body/arm" one level per part, through inactive children too. An empty path
// returns this object. The first child with a matching name is taken at each level with no
// backtracking, so a later sibling of the same name is not tried when the rest of the path fails.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const SceneObject* c : current->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

// Takes ownership and returns a reference that stays valid when the list grows, since the list
// holds pointers. OnCreate does not run here: on an active object the behaviour waits for
// FlushCreations, on an inactive one it is created when the object becomes active.
Behaviour& SceneObject::Attach(std::unique_ptr<Behaviour> b) {
    Behaviour& ref = *b;
    ref.owner_ = this;
    behaviours_.push_back(std::move(b));
    world_->Register(ref);
    if (activeInHierarchy_ && !destroyed_) {
        ref.pending_ = true;
        world_->pending_.push_back(&ref);
    }
    return ref;
}

// ---- Behaviour --------------------------------------------------------------------------------

void Behaviour::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // The flag must change before delivery, because DeliverEnable checks it. Before creation only
    // the flag is recorded, and CreateBehaviour acts on it later.
    enabled_ = enabled;
    if (!created_ || destroyed_ || !owner_->ActiveInHierarchy()) return;
    if (enabled)
        world().DeliverEnable(*this);
    else
        world().DeliverDisable(*this);
}

// Computed from the current state, unlike live_, which records whether the enabling was delivered.
bool Behaviour::IsLive() const {
    return created_ && enabled_ && !destroyed_ && owner_->ActiveInHierarchy();
}

// Needs an active object but not an enabled behaviour. Routines stop when the object is switched
// off.
void Behaviour::StartRoutine(Routine routine) {
    if (destroyed_ || !owner_->ActiveInHierarchy()) {
        engine().log().Warning("A routine could not start: '" + owner_->name + "' is inactive");
        return;
    }
    engine().routines().Start(*this, std::move(routine));
}

void Behaviour::StopAllRoutines() {
    engine().routines().StopRoutinesOf(*this);
}

// Unlike a routine, a delayed call may be scheduled on an inactive object, and switching the
// object off does not cancel it; destroying the behaviour does.
void Behaviour::CallAfter(float delay, std::function<void()> call) {
    if (destroyed_) return;
    engine().routines().CallAfter(*this, delay, std::move(call));
}

// ---- World ------------------------------------------------------------------------------------

World::World(Engine& engine) : engine_(engine) {}

World::~World() {
    // Tear down without callbacks: the engine is going away.
    behaviours_.clear();
    waitingFirstFrame_.clear();
    physicsSteppers_.Clear();
    frameSteppers_.Clear();
    pending_.clear();
    roots_.clear();
    objects_.clear();
}

// The object begins as a root and is then moved with keepWorld false, so its local values count
// relative to the parent. SetParent also makes it inactive when the parent is.
SceneObject& World::Create(std::string name, SceneObject* parent) {
    objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name))));
    SceneObject& o = *objects_.back();
    ++liveObjects_;
    ++objectsMade_;
    roots_.push_back(&o);
    if (parent) SetParent(o, parent, false);
    return o;
}

// Numbers rise in order of registration and later decide the order of first frames. The pass mask
// is read once here, so DeliverEnable and DeliverDisable use the same value.
void World::Register(Behaviour& b) {
    b.order_ = nextOrder_++;
    b.passes_ = b.Passes();
    behaviours_.push_back(&b);
}

std::uint64_t World::CreationOrder(const Behaviour* b) {
    return b->order_;
}

void World::ReportError(const Behaviour* b, const char* what) {
    std::string line = "A behaviour stopped with an error";
    if (b && b->owner_) line += " on '" + b->owner_->name + "'";
    line += ": ";
    line += what;
    engine_.log().Warning(line);
}

void World::Invoke(Behaviour& b, void (Behaviour::*fn)()) {
    Invoke(b, [&] { (b.*fn)(); });
}

// Repeated calls do nothing once live_ is set. The step lists are joined before OnEnable runs, so
// a behaviour that disables itself there is taken out again by DeliverDisable.
void World::DeliverEnable(Behaviour& b) {
    if (b.live_ || !b.created_ || b.destroyed_ || !b.enabled_ || !b.owner_->ActiveInHierarchy())
        return;
    b.live_ = true;
    // A behaviour switched off and on before its first frame is still in the list; waiting_
    // prevents a second entry.
    if (!b.started_ && !b.waiting_) {
        b.waiting_ = true;
        waitingFirstFrame_.push_back(&b);
    }
    if (b.passes_ & kPhysicsStepPass) physicsSteppers_.Insert(&b);
    if (b.passes_ & kFramePass) frameSteppers_.Insert(&b);
    Invoke(b, &Behaviour::OnEnable);
}

// Leaves any entry in waitingFirstFrame_ alone; RunFirstFrames drops it if the behaviour is not
// live by then.
void World::DeliverDisable(Behaviour& b) {
    if (!b.live_) return;
    b.live_ = false;
    if (b.passes_ & kPhysicsStepPass) physicsSteppers_.Remove(&b);
    if (b.passes_ & kFramePass) frameSteppers_.Remove(&b);
    Invoke(b, &Behaviour::OnDisable);
}

void World::CreateBehaviour(Behaviour& b) {
    if (b.created_ || b.destroyed_) return;
    // Set before OnCreate so that a nested activation cannot create it twice.
    b.created_ = true;
    Invoke(b, &Behaviour::OnCreate);
    // Runs after OnCreate, so references filled in there do not count as missing.
    if (engine_.config().checkWiring) CheckWiring(b);
    // Checks all conditions again, so OnEnable does not follow if OnCreate disabled or destroyed
    // the behaviour.
    DeliverEnable(b);
}

void World::CheckWiring(Behaviour& b) {
    RequiredRefs need;
    b.RequireRefs(need);
    if (need.missing().empty()) return;
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free below. On failure the raw type name
    // is printed.
    char* demangled = abi::__cxa_demangle(typeid(b).name(), nullptr, nullptr, &status);
    std::string line = std::string("Wiring: ") +
                       (status == 0 && demangled ? demangled : typeid(b).name()) + " on '" +
                       b.owner().name + "' was created without";
    std::free(demangled);
    for (size_t i = 0; i < need.missing().size(); ++i)
        line += std::string(i == 0 ? " " : ", ") + need.missing()[i];
    engine_.log().Warning(line);
}

void World::FlushCreations() {
    if (flushing_) return;  // a creation callback that creates more: the loop below takes them
    flushing_ = true;
    while (!pending_.empty()) {
        // Callbacks may add to pending_, so each round works on a swapped-out batch and the outer
        // loop repeats until nothing is added.
        std::vector<Behaviour*> batch;
        batch.swap(pending_);
        for (Behaviour* b : batch) {
            b->pending_ = false;
            // An entry can already be created, for instance when its object was switched off and
            // on while it waited. One whose object is inactive is dropped here and created when
            // the object is activated.
            if (b->destroyed_ || b->created_) continue;
            if (b->owner_->ActiveInHierarchy()) CreateBehaviour(*b);
        }
    }
    flushing_ = false;
}

// Builds nest: only the outermost end, when the count goes from 1 to 0, creates what was queued.
void World::EndBuild() {
    if (building_ > 0) --building_;
    if (building_ == 0) FlushCreations();
}

// Sets the parent's flag before visiting children, which read it. Only objects whose effective
// state really changed are listed, and no callback runs during the walk.
void World::UpdateHierarchyFlags(SceneObject& object, std::vector<SceneObject*>& changed) {
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    const bool now = object.activeSelf_ && parentActive && !object.destroyed_;
    if (now != object.activeInHierarchy_) {
        object.activeInHierarchy_ = now;
        changed.push_back(&object);
    }
    for (SceneObject* c : object.children_) UpdateHierarchyFlags(*c, changed);
}

// Hands out lists like a stack, one per nesting level, so a SetActive made inside a callback does
// not overwrite the list its caller is walking. Each call needs a matching ReleaseScratch.
// References survive growth because the lists are held by pointer.
std::vector<SceneObject*>& World::AcquireScratch() {
    if (scratchDepth_ >= static_cast<int>(scratch_.size())) {
        scratch_.push_back(std::make_unique<std::vector<SceneObject*>>());
        // Room for a track segment with all its pieces and coins, so that the first one switched
        // off during play does not have to grow the list.
        scratch_.back()->reserve(kScratchReserved);
    }
    std::vector<SceneObject*>& list = *scratch_[static_cast<size_t>(scratchDepth_++)];
    list.clear();
    return list;
}

// Changes the object's own flag. Under an inactive parent nothing changes effectively, so no
// callbacks follow until the parent is activated.
void World::SetActive(SceneObject& object, bool active) {
    if (object.destroyed_ || object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    std::vector<SceneObject*>& changed = AcquireScratch();
    UpdateHierarchyFlags(object, changed);
    ApplyActivityChanges(changed);
    ReleaseScratch();
}

void World::ApplyActivityChanges(const std::vector<SceneObject*>& changed) {
    for (SceneObject* o : changed) {
        const bool active = o->activeInHierarchy_;
        // Indexed because a callback may attach behaviours and reallocate the list.
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            if (b.destroyed_) continue;
            if (o->activeInHierarchy_ != active) break;  // changed again by a callback
            if (active) {
                if (!b.created_) {
                    // During a build, creation is only queued, so that callbacks see the finished
                    // structure.
                    if (building_ > 0) {
                        if (!b.pending_) {
                            b.pending_ = true;
                            pending_.push_back(&b);
                        }
                    } else {
                        CreateBehaviour(b);
                    }
                } else {
                    DeliverEnable(b);
                }
            } else {
                DeliverDisable(b);
                // Done even for a behaviour that was disabled, since it may still have routines
                // running.
                engine_.routines().StopRoutinesOf(b);
            }
        }
    }
}

void World::SetParent(SceneObject& object, SceneObject* parent, bool keepWorld) {
    // Refuses to make an object its own ancestor, which would turn the recursive walks into
    // endless loops.
    if (parent == &object || (parent && parent->IsDescendantOf(object))) return;
    // The world values must be read while the old parent is still linked.
    const Vec3 worldPos = object.transform.Position();
    const Quat worldRot = object.transform.Rotation();
    const Vec3 worldScale = object.transform.LossyScale();

    auto& oldList = object.parent_ ? object.parent_->children_ : roots_;
    // The object goes to the end of the new list, even when the parent is unchanged.
    std::erase(oldList, &object);
    object.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&object);

    if (keepWorld) {
        object.transform.SetPosition(worldPos);
        object.transform.SetRotation(worldRot);
        // Divides by the parent's scale: a world scale of 2 under a parent scaled 4 becomes 0.5
        // locally.
        object.transform.localScale =
            parent ? Scale(worldScale, SafeInverse(parent->transform.LossyScale())) : worldScale;
    }

    // Moving under an inactive parent (or out from under one) changes activity.
    std::vector<SceneObject*>& changed = AcquireScratch();
    UpdateHierarchyFlags(object, changed);
    ApplyActivityChanges(changed);
    ReleaseScratch();
}

void World::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out) const {
    out.push_back(&object);
    for (SceneObject* c : object.children_) CollectSubtree(*c, out);
}

namespace {

// Redirects references that point inside the copied subtree to the matching copies. References to
// anything outside it are not in the map and keep their target.
class Repointer final : public RefVisitor {
public:
    explicit Repointer(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
    void Visit(RefBase& ref) override {
        const Object* target = ref.Target();
        if (!target) return;
        const auto it = map_.find(target);
        if (it != map_.end()) ref.Retarget(it->second);
    }

private:
    const std::unordered_map<const Object*, Object*>& map_;
};

}  // namespace

// Copies the subtree, repoints its references, attaches it and only then creates its behaviours,
// so OnCreate sees complete copies that refer to each other.
SceneObject& World::Instantiate(const SceneObject& original, SceneObject* parent) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<SceneObject*> copies;

    // Copy the subtree without attaching it anywhere yet.
    std::function<SceneObject&(const SceneObject&, SceneObject*)> copyTree =
        [&](const SceneObject& src, SceneObject* copyParent) -> SceneObject& {
        objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, src.name)));
        SceneObject& dst = *objects_.back();
        ++liveObjects_;
        ++objectsMade_;
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.activeSelf_ = src.activeSelf_;
        // Starts false so that the flag update after attaching reports each active copy.
        dst.activeInHierarchy_ = false;
        dst.transform.localPosition = src.transform.localPosition;
        dst.transform.localRotation = src.transform.localRotation;
        dst.transform.localScale = src.transform.localScale;
        dst.parent_ = copyParent;
        if (copyParent) copyParent->children_.push_back(&dst);
        map[&src] = &dst;
        copies.push_back(&dst);
        for (const auto& b : src.behaviours_) {
            if (b->destroyed_) continue;
            std::unique_ptr<Behaviour> clone = b->Clone();
            clone->owner_ = &dst;
            // Clearing these flags lets the copy go through creation itself, whatever state the
            // source had reached.
            clone->created_ = clone->started_ = clone->destroyed_ = clone->pending_ = clone->live_ =
                false;
            map[b.get()] = clone.get();
            Behaviour& ref = *clone;
            dst.behaviours_.push_back(std::move(clone));
            Register(ref);
        }
        for (const SceneObject* c : src.children_) copyTree(*c, &dst);
        return dst;
    };
    // The copy hangs nowhere until the walk is finished, so the walk cannot meet its own output
    // when `parent` lies inside `original`.
    SceneObject& root = copyTree(original, nullptr);

    // Repointing waits until all clones exist, because a reference may lead to an object copied
    // later.
    Repointer repoint(map);
    for (SceneObject* o : copies)
        for (auto& b : o->behaviours_) b->VisitRefs(repoint);

    // Attach: at the original's world placement as a root, or under `parent` with local values.
    if (parent) {
        root.parent_ = parent;
        parent->children_.push_back(&root);
    } else {
        // Position and rotation are converted to world values; the scale stays the copied local
        // one.
        root.transform.localPosition = original.transform.Position();
        root.transform.localRotation = original.transform.Rotation();
        roots_.push_back(&root);
    }
    std::vector<SceneObject*> changed;
    // Flags start false, so every object that is active in its new place is reported as changed.
    UpdateHierarchyFlags(root, changed);
    for (SceneObject* o : copies) {
        if (!o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            if (building_ > 0) {
                b.pending_ = true;
                pending_.push_back(&b);
            } else if (o->activeInHierarchy_) {
                CreateBehaviour(b);
            }
        }
    }
    return root;
}

// Works in stages: mark the whole subtree, disable what was active, run OnDestroy, then unlink.
// All OnDisable calls come before the first OnDestroy, so no part of the subtree has been torn
// down when another is disabled.
void World::Destroy(SceneObject& object) {
    if (object.destroyed_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<bool> wasActive;
    wasActive.reserve(subtree.size());
    for (SceneObject* o : subtree) {
        wasActive.push_back(o->activeInHierarchy_);
        // Marking first makes a SetActive or Destroy on these objects from a callback return at
        // once.
        o->destroyed_ = true;
    }
    for (size_t k = 0; k < subtree.size(); ++k) {
        SceneObject* o = subtree[k];
        if (!wasActive[k]) continue;
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            if (!b.destroyed_) DeliverDisable(b);
        }
    }
    for (SceneObject* o : subtree) {
        for (size_t i = 0; i < o->behaviours_.size(); ++i) {
            Behaviour& b = *o->behaviours_[i];
            if (b.destroyed_) continue;
            b.destroyed_ = true;
            engine_.routines().StopRoutinesOf(b);
            engine_.routines().CancelCallsOf(b);
            if (b.created_) Invoke(b, &Behaviour::OnDestroy);
            b.MarkGone();
        }
    }
    // Only the top object leaves its parent's list; links inside the subtree stay until Collect
    // frees it.
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    std::erase(list, &object);
    object.parent_ = nullptr;
    for (SceneObject* o : subtree) {
        o->activeInHierarchy_ = false;
        o->MarkGone();
        --liveObjects_;
    }
    needsCollect_ = true;
}

// Removes one behaviour and leaves its object alive. It stays in the object's list until Collect.
void World::Destroy(Behaviour& b) {
    if (b.destroyed_) return;
    DeliverDisable(b);
    b.destroyed_ = true;
    engine_.routines().StopRoutinesOf(b);
    engine_.routines().CancelCallsOf(b);
    if (b.created_) Invoke(b, &Behaviour::OnDestroy);
    b.MarkGone();
    needsCollect_ = true;
}

// DestroyScene looks at kept_ on roots only, so the object must become a root first. Its children
// survive with it.
void World::KeepAcrossScenes(SceneObject& object) {
    if (object.parent_) SetParent(object, nullptr, true);
    object.kept_ = true;
}

void World::DestroyScene() {
    // A copy, because Destroy erases from roots_. Roots created by callbacks meanwhile are not in
    // it and survive.
    const std::vector<SceneObject*> roots = roots_;
    for (SceneObject* r : roots)
        if (!r->kept_ && !r->destroyed_) Destroy(*r);
}

void World::Collect() {
    // A running callback may belong to a destroyed behaviour, so nothing is freed then;
    // needsCollect_ stays set for a later call.
    if (!needsCollect_ || callbackDepth_ > 0) return;
    needsCollect_ = false;
    const auto destroyed = [](const Behaviour* b) { return b->destroyed_; };
    // The lists of raw pointers are purged before the owners below, since the test reads
    // destroyed_ through each pointer.
    std::erase_if(behaviours_, destroyed);
    std::erase_if(waitingFirstFrame_, destroyed);
    physicsSteppers_.EraseIf(destroyed);
    frameSteppers_.EraseIf(destroyed);
    std::erase_if(pending_, [](const Behaviour* b) { return b->destroyed_; });
    for (auto& o : objects_) {
        if (o->destroyed_) continue;
        std::erase_if(o->behaviours_,
                      [](const std::unique_ptr<Behaviour>& b) { return b->destroyed_; });
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });
}

void World::RunFirstFrames() {
    // Behaviours that go live during this pass have their first frame in the next one. Those no
    // longer live leave the list; they join it again when they go live.
    const size_t count = waitingFirstFrame_.size();
    const auto byOrder = [](const Behaviour* a, const Behaviour* b) {
        return a->order_ < b->order_;
    };
    if (!std::is_sorted(waitingFirstFrame_.begin(), waitingFirstFrame_.end(), byOrder))
        std::sort(waitingFirstFrame_.begin(), waitingFirstFrame_.end(), byOrder);
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = waitingFirstFrame_[i];
        // Cleared before the callback so that the behaviour can join the list again.
        b->waiting_ = false;
        if (b->started_ || !b->IsLive()) continue;
        // Set even when the behaviour has no first-frame callback, because RunPass skips those not
        // started.
        b->started_ = true;
        if (b->passes_ & kFirstFramePass) Invoke(*b, &Behaviour::OnFirstFrame);
    }
    // Removes only the entries present at the start. With 3 waiting and a fourth added during the
    // pass, the fourth moves to the front for next time.
    waitingFirstFrame_.erase(waitingFirstFrame_.begin(),
                             waitingFirstFrame_.begin() + static_cast<long>(count));
}

void World::RunPass(PassList& list, void (Behaviour::*fn)()) {
    list.Walk([&](Behaviour* b) {
        // Checked just before each call, as an earlier callback in the same pass may have disabled
        // or destroyed this one.
        if (b->started_ && b->IsLive()) Invoke(*b, fn);
    });
}

void World::RunPhysicsSteps() {
    RunPass(physicsSteppers_, &Behaviour::OnPhysicsStep);
}

void World::RunFrameSteps() {
    RunPass(frameSteppers_, &Behaviour::OnFrame);
}

namespace {

// Depth-first searches of the hierarchy without allocating (they run every frame).
SceneObject* FindInTree(SceneObject& o, std::string_view value, bool byTag) {
    // An inactive object hides its whole subtree. The first match in parent-before-child order
    // wins.
    if (!o.ActiveInHierarchy()) return nullptr;
    if ((byTag ? o.tag : o.name) == value) return &o;
    for (SceneObject* c : o.Children())
        if (SceneObject* found = FindInTree(*c, value, byTag)) return found;
    return nullptr;
}

void Walk(SceneObject& o, const std::function<void(SceneObject&)>& visit, bool includeInactive) {
    if (!includeInactive && !o.ActiveInHierarchy()) return;
    visit(o);
    // Indexed so that children added by the visitor are visited too.
    for (size_t i = 0; i < o.Children().size(); ++i) Walk(*o.Children()[i], visit, includeInactive);
}

}  // namespace

void World::ForEachObject(const std::function<void(SceneObject&)>& visit,
                          bool includeInactive) const {
    // Walks a copy of the roots, so the visitor may create or destroy some; new roots are not
    // visited.
    const std::vector<SceneObject*> roots = roots_;
    for (SceneObject* r : roots)
        if (!r->destroyed_) Walk(*r, visit, includeInactive);
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (SceneObject* r : roots_)
        if (SceneObject* found = FindInTree(*r, tag, true)) return found;
    return nullptr;
}

// Matches in tree order, including tagged objects beneath other matches; inactive ones are left
// out.
std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    ForEachObject(
        [&](SceneObject& o) {
            if (o.tag == tag) out.push_back(&o);
        },
        false);
    return out;
}

SceneObject* World::FindByName(std::string_view name) const {
    for (SceneObject* r : roots_)
        if (SceneObject* found = FindInTree(*r, name, false)) return found;
    return nullptr;
}

}  // namespace engine
