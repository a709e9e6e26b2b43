/*
 * Owns a tree of objects, runs their components' lifecycle hooks and drives the frame loop.
 * Enabling a component puts it in the step lists at once but only queues its start, and the step
 * passes skip it until RunPendingStarts has run OnStart. Destroy marks and queues; Step frees what
 * is queued at its end, then closes the gaps that disabled components left in the step lists.
 * Hooks may change these lists while a loop is walking them, so the loops go by index, over a
 * moved-out batch or over a snapshot of Refs.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// A slow frame runs at most this many fixed steps; the rest of the backlog is
// dropped so one hitch cannot snowball into the next frame.
constexpr int kMaxFixedStepsPerFrame = 8;
// Times are sums of rounded fractions, so one that should land exactly on a step or a due time can
// fall a hair short. Without this slack the step or destruction would come a frame late.
constexpr double kTimeTolerance = 1e-9;

// Holds Refs, not raw pointers: hooks run while the copy is walked, and an item freed meanwhile
// reads as null instead of dangling.
template <class T>
std::vector<Ref<T>> Snapshot(const std::vector<std::unique_ptr<T>>& items) {
    std::vector<Ref<T>> refs;
    refs.reserve(items.size());
    for (const auto& item : items) refs.emplace_back(item.get());
    return refs;
}

}  // namespace

Scene::Scene(std::string name, Services services) : name_(std::move(name)), services_(services) {}

Scene::~Scene() {
    // From here on both Destroy overloads return at once, so a hook cannot queue work that no
    // frame would flush.
    tearingDown_ = true;
    // Objects go before systems: their components unregister from them. The
    // roots stay in the list until all are done, so none is searched for in it.
    for (const Ref<SceneObject>& root : Snapshot(roots_))
        if (root) DestroyNow(*root, /*detach=*/false);
    roots_.clear();
    systemsByType_.clear();
    systems_.clear();
    systemOrder_.clear();
}

KeyValueStore& Scene::Store() const {
    assert(services_.store && "scene has no key-value store");
    return *services_.store;
}

Random& Scene::Rng() const {
    assert(services_.random && "scene has no random source");
    return *services_.random;
}

// --- objects --------------------------------------------------------------------

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* raw = Adopt(std::make_unique<SceneObject>(*this, std::move(name)), parent);
    raw->RefreshHierarchyState();
    return raw;
}

// Only the first live root with a matching name is searched. For "/Level/Door/Lock", "Level" picks
// the root and "Door/Lock" goes to its FindPath; a second root called "Level" is not tried.
SceneObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_)
        if (root->Name() == first && !root->IsDestroyed())
            return slash == std::string_view::npos ? root.get() : root->FindPath(path.substr(slash + 1));
    return nullptr;
}

// Walks depth first, parents before children. The stack returns the last entry first, so siblings
// are pushed in reverse: for roots A and B, B is pushed, then A, and A is popped first. An
// inactive object hides its whole subtree.
SceneObject* Scene::FindWithTag(std::string_view tag) const {
    std::vector<const SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        if (o->Tag() == tag && !o->IsDestroyed()) return const_cast<SceneObject*>(o);
        for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
    }
    return nullptr;
}

void Scene::Destroy(SceneObject* object, double delay) {
    if (!object || object->destroyed_ || tearingDown_) return;
    // The object stays unmarked and goes on working until then. Asked for at 2.0 with a delay of
    // 0.5, it falls due at 2.5 of scaled time.
    if (delay > 0.0) {
        timedDestroys_.push_back(TimedDestroy{clock_.time + delay, object});
        return;
    }
    // The whole tree is marked now, though only its top is queued: a later Destroy on a part of it
    // returns at the first test, and DestroyNow reaches the parts through the top.
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (auto& c : o->components_) c->destroyed_ = true;
        for (auto& child : o->children_) stack.push_back(child.get());
    }
    destroyQueue_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed_ || tearingDown_) return;
    component->destroyed_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void Scene::FlushDestroyed() {
    for (auto& timed : timedDestroys_)
        if (timed.object && clock_.time + kTimeTolerance >= timed.dueTime) {
            // Called without a delay, so it adds nothing to the list being walked. The Reset then
            // lets the erase below drop this entry.
            Destroy(timed.object.Get());
            timed.object.Reset();
        }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.object; });

    // Destruction hooks may ask for more destruction; keep going until none is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queue is moved out before it is walked, because hooks may append to the member and
        // that could reallocate it under the loop. The clear puts the moved-from vector in a known
        // empty state.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (const auto& c : components)
            if (c) DestroyComponentNow(*c);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const auto& o : objects)
            if (o) DestroyNow(*o);
    }
}

void Scene::DestroyNow(SceneObject& object, bool detach) {
    object.destroyed_ = true;
    for (auto& c : object.components_) c->destroyed_ = true;
    // Systems hear of the object before its hooks run. The index loop copes with a call that makes
    // a new system, which would invalidate iterators into systems_.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnObjectDestroyed(object);
    // Children first, so a parent's OnDestroy still finds nothing half-removed above it.
    // They stay in the list and go with it: detaching each from the front of a
    // long list of siblings would make the teardown quadratic. One that a hook
    // moved elsewhere meanwhile is detached from where it now is.
    for (const Ref<SceneObject>& child : Snapshot(object.children_))
        if (child) DestroyNow(*child, /*detach=*/child->parent_ != &object);
    // A live component gets OnDisable and then OnDestroy; one that never had OnCreate gets no
    // OnDestroy. created_ is cleared before the hook, so a nested pass cannot run it twice.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        DisableComponent(c);
        routines_.StopAll(c);
        calls_.Cancel(c);
        if (c.created_) {
            c.created_ = false;
            c.OnDestroy();
        }
    }
    object.activeInHierarchy_ = false;
    if (!detach) return;  // freed with the list that holds it
    std::unique_ptr<SceneObject> owned = DetachFromParent(object);
    // `owned` frees the object, its components and its children here.
}

void Scene::DestroyComponentNow(Component& c) {
    SceneObject& object = c.Object();
    DisableComponent(c);
    routines_.StopAll(c);
    calls_.Cancel(c);
    if (c.created_) {
        c.created_ = false;
        c.OnDestroy();
    }
    auto& list = object.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

std::unique_ptr<SceneObject> Scene::DetachFromParent(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    assert(it != list.end());
    // Ownership is taken out before the erase, which would otherwise free the object. A caller
    // that drops the returned pointer frees the whole tree.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    object.parent_ = nullptr;
    object.MarkWorldDirty();
    return owned;
}

SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject* raw = object.get();
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    raw->MarkWorldDirty();
    return raw;
}

void Scene::TransferRoot(SceneObject& root, Scene& target) {
    assert(!root.parent_ && root.scene_ == this && "only a root of this scene can move");
    if (&target == this || root.destroyed_) return;
    // Disabled while still linked here, because RemoveStepper must clear slots in this scene's
    // lists; the same stepIndex_ would mean another component's slot in the target's.
    if (root.activeInHierarchy_) {
        root.activeInHierarchy_ = false;
        Deactivate(root);
    }
    std::unique_ptr<SceneObject> owned = DetachFromParent(root);
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &target;
        --objectCount_;
        ++target.objectCount_;
        for (auto& c : o->components_) {
            // DisableComponent ends routines, but delayed calls are cancelled here. Clearing
            // startQueued_ lets the target queue the start itself; the entry left in this scene's
            // pendingStarts_ is skipped by the scene check there.
            calls_.Cancel(*c);
            c->startQueued_ = false;
        }
        for (auto& child : o->children_) stack.push_back(child.get());
    }
    target.Adopt(std::move(owned), nullptr);
    root.RefreshHierarchyState();
}

// --- templates --------------------------------------------------------------------

std::unique_ptr<SceneObject> Scene::CopyTree(const SceneObject& original, RefRemap& remap,
                                            std::vector<std::pair<const Component*, Component*>>& pairs) {
    // Writes the members directly, not through setters, so nothing reacts to the half-built tree.
    // Components come blank from create; InstantiateImpl fills their fields later from pairs and
    // remap. Anything marked destroyed is left out.
    auto copy = std::make_unique<SceneObject>(*this, original.name_);
    copy->tag_ = original.tag_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    remap.Add(&original, copy.get());
    for (const auto& c : original.components_) {
        if (c->destroyed_) continue;
        std::unique_ptr<Component> cc = c->type_->create();
        cc->object_ = copy.get();
        cc->type_ = c->type_;
        cc->enabled_ = c->enabled_;
        remap.Add(c.get(), cc.get());
        pairs.emplace_back(c.get(), cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& child : original.children_) {
        if (child->destroyed_) continue;
        std::unique_ptr<SceneObject> childCopy = CopyTree(*child, remap, pairs);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

SceneObject* Scene::InstantiateImpl(const SceneObject& original, SceneObject* parent, const glm::vec3* worldPosition,
                                    const glm::quat* worldRotation) {
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // Built detached and inactive: no hook runs until the whole tree, its fields
    // and its placement are in place.
    std::unique_ptr<SceneObject> owned = CopyTree(original, remap, pairs);
    // A separate pass, because a field may refer to an object further on in the tree: remap must
    // hold the whole tree before the first field is copied.
    for (auto& [src, dst] : pairs)
        for (const FieldInfo& field : src->type_->fields) field.copy(*src, *dst, remap);
    SceneObject* copy = Adopt(std::move(owned), parent);
    if (worldPosition) copy->SetPosition(*worldPosition);
    if (worldRotation) copy->SetRotation(*worldRotation);
    copy->RefreshHierarchyState();
    return copy;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent, glm::vec3 worldPosition,
                                glm::quat worldRotation) {
    return InstantiateImpl(original, parent, &worldPosition, &worldRotation);
}

// --- lifecycle --------------------------------------------------------------------

void Scene::EndLoad() {
    assert(loading_ > 0);
    // Loads may nest, and only the outermost one activates. The counter must be zero by now, or
    // Activate would just pass flags down again.
    if (--loading_ > 0) return;
    for (const Ref<SceneObject>& root : Snapshot(roots_))
        if (root && root->ActiveInHierarchy()) Activate(*root);
}

void Scene::Activate(SceneObject& object) {
    if (loading_ > 0) {
        for (const Ref<SceneObject>& child : Snapshot(object.children_))
            if (child) child->RefreshHierarchyState();
        return;
    }
    // A hook may free or deactivate this very object, so both are tested again before going on.
    // The indexed loop also picks up components that OnCreate adds.
    Ref<SceneObject> self(&object);
    for (size_t i = 0; i < object.components_.size(); ++i) {
        if (!self || !object.activeInHierarchy_) return;
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        if (!c.created_) {
            c.created_ = true;
            c.OnCreate();
            if (!self || !object.activeInHierarchy_) return;
        }
        if (c.enabled_) EnableComponent(c);
    }
    for (const Ref<SceneObject>& child : Snapshot(object.children_)) {
        if (!self || !object.activeInHierarchy_) return;
        if (child) {
            if (child->activeInHierarchy_)
                Activate(*child);  // flags set during loading: hooks still owed
            else
                child->RefreshHierarchyState();
        }
    }
}

void Scene::Deactivate(SceneObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) DisableComponent(*object.components_[i]);
    for (const Ref<SceneObject>& child : Snapshot(object.children_))
        if (child) child->RefreshHierarchyState();
}

void Scene::EnableComponent(Component& c) {
    if (c.live_ || c.destroyed_) return;
    // Set before OnEnable, so a hook that disables its own component gets a full DisableComponent
    // and the test below keeps it out of the start queue. started_ outlasts disabling, so OnStart
    // does not run again.
    c.live_ = true;
    AddStepper(c);
    c.OnEnable();
    if (!c.started_ && !c.startQueued_ && c.live_) {
        c.startQueued_ = true;
        pendingStarts_.emplace_back(&c);
    }
}

void Scene::DisableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    RemoveStepper(c);
    routines_.StopAll(c);
    c.OnDisable();
}

void Scene::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        // Starts run in batches: an OnStart that enables another component adds to the emptied
        // member list, and the outer loop takes it up in the same call.
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->startQueued_ = false;
            // Re-queued when enabled again, or by the scene it moved to.
            if (c->started_ || !c->live_ || &c->GetScene() != this) continue;
            c->started_ = true;
            c->OnStart();
        }
    }
}

namespace {

enum StepHook : size_t { kFixedHook, kFrameHook, kLateHook };

bool TakesStep(const ComponentType& type, size_t hook) {
    return hook == kFixedHook ? type.fixedStep : hook == kFrameHook ? type.frame : type.lateStep;
}

}  // namespace

void Scene::AddStepper(Component& c) {
    for (size_t hook = 0; hook < 3; ++hook) {
        if (!TakesStep(c.Type(), hook)) continue;
        c.stepIndex_[hook] = static_cast<int>(steppers_[hook].items.size());
        steppers_[hook].items.push_back(&c);
    }
    ++liveCount_;
}

// Leaves a null instead of erasing, as a pass may be walking the list and other components rely on
// their stored slots. With [A, B, C], removing B gives [A, null, C] and C keeps slot 2.
void Scene::RemoveStepper(Component& c) {
    for (size_t hook = 0; hook < 3; ++hook) {
        const int index = c.stepIndex_[hook];
        if (index < 0) continue;
        steppers_[hook].items[static_cast<size_t>(index)] = nullptr;
        steppers_[hook].hasHoles = true;
        c.stepIndex_[hook] = -1;
    }
    --liveCount_;
}

// Closes the gaps in order and renumbers: [A, null, C] becomes [A, C] and C's slot changes from 2
// to 1. It must not run inside ForEachStepper, whose count was taken before.
void Scene::CompactSteppers() {
    for (size_t hook = 0; hook < 3; ++hook) {
        StepList& list = steppers_[hook];
        if (!list.hasHoles) continue;
        std::erase(list.items, nullptr);
        for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->stepIndex_[hook] = static_cast<int>(i);
        list.hasHoles = false;
    }
}

template <class F>
void Scene::ForEachStepper(size_t hook, F&& f) {
    // Components enabled during the pass wait for their start in the next frame.
    const std::vector<Component*>& items = steppers_[hook].items;
    // Fixed before the pass, so components appended by a hook are left out. Entries are read
    // through the vector each time, because such an append may move its storage.
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = items[i];
        if (c && c->started_) f(*c);
    }
}

// --- the frame loop -------------------------------------------------------------------

void Scene::FixedStep() {
    const float fixed = clock_.fixedDeltaTime;
    clock_.fixedTime += fixed;
    const float frameDelta = clock_.deltaTime;
    // Fixed hooks that read deltaTime must see the fixed step; the frame's own value is put back
    // at the end for the later phases.
    clock_.deltaTime = fixed;
    ForEachStepper(kFixedHook, [](Component& c) { c.OnFixedStep(); });
    RunPendingStarts();  // components enabled by a fixed step start before their first trigger event
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(fixed);
    clock_.deltaTime = frameDelta;
}

// The phases of a frame, and the fixed order of the systems within each, are written
// down once at `Scene` in Scene.h.
void Scene::Step(double frameSeconds) {
    clock_.unscaledDeltaTime = static_cast<float>(frameSeconds);
    clock_.unscaledTime += frameSeconds;
    const double scaled = frameSeconds * clock_.timeScale;
    clock_.deltaTime = static_cast<float>(scaled);
    clock_.time += scaled;
    ++clock_.frameCount;

    RunPendingStarts();
    // What is left below one step carries over. With a fixed step of 0.02, a scaled frame of 0.05
    // runs two steps and keeps 0.01 for the next frame.
    fixedAccumulator_ += scaled;
    int fixedSteps = 0;
    while (fixedAccumulator_ + kTimeTolerance >= clock_.fixedDeltaTime) {
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        // With a fixed step of 0.05, a frame of 1.0 holds 20 steps: eight run, the ninth pass ends
        // the loop, and the remaining 0.6 is dropped.
        if (++fixedSteps > kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        FixedStep();
    }
    RunPendingStarts();

    const float dt = clock_.deltaTime;
    ForEachStepper(kFrameHook, [](Component& c) { c.OnFrame(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameStep(dt);
    routines_.ResumeDue();
    calls_.FireDue();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PostFrameStep(dt);
    ForEachStepper(kLateHook, [](Component& c) { c.OnLateStep(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateStep(dt);

    // The flush comes first because it disables components and so leaves gaps of its own. No step
    // pass is running here, so the lists may then be closed up.
    FlushDestroyed();
    CompactSteppers();
}

}  // namespace engine
