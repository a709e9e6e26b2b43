#pragma once

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/time/Clock.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

class AudioEngine;
class KeyValueStore;
class Random;
class UtcClock;
class SceneManager;

/// Long-lived services a scene's components reach through `Scene`; owned by the
/// application and kept across scene loads.
struct Services {
    KeyValueStore* store = nullptr;
    Random* random = nullptr;
    UtcClock* utcClock = nullptr;
    SceneManager* scenes = nullptr;
    std::string contentDir;  ///< where scenes, prefabs, graphs and sounds are; "" = "content"
    AudioEngine* audio = nullptr;  ///< the sound device; null: scenes play silently
};

/// The objects of one loaded scene, their lifecycle and their frame loop.
///
/// A frame (`Step`): pending starts; fixed steps (components, then systems such as
/// physics with their trigger events); per-frame steps; systems' frame steps
/// (navigation, animation); routine resumptions; delayed calls; systems' post-frame
/// steps (tweens); late steps (components, then systems); then the destructions
/// requested during the frame. Rendering follows, outside the scene.
///
/// Within a phase, systems run in their fixed `SystemOrder`, never in the order the
/// scene file happened to make them:
/// - Devices first: the joystick and haptics a frame reads are attached before anything runs.
/// - Physics before Navigation in the fixed step: trigger events report where bodies stood
///   when the step began; navigation then moves the agents for the next step.
/// - Navigation before Animation in the frame step: poses are made after this frame's movement.
/// - Tweens after routines and delayed calls (post-frame): a tween started by either moves at once.
/// - Audio in the late step, after everything that starts or moves a sound.
/// - Screens and Render (with the frame-rate limit) step nothing; they only hear of destroyed objects, last.
/// A system made during a phase joins the loop in its place from the next phase on.
class Scene {
public:
    explicit Scene(std::string name = "scene", Services services = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    const Services& GetServices() const { return services_; }
    KeyValueStore& Store() const;
    Random& Rng() const;
    Clock& Time() { return clock_; }
    const Clock& Time() const { return clock_; }
    RoutineScheduler& Routines() { return routines_; }
    const RoutineScheduler& Routines() const { return routines_; }
    DelayedCalls& Calls() { return calls_; }

    // --- objects --------------------------------------------------------------
    /// A new active object, a root when `parent` is null.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    size_t RootCount() const { return roots_.size(); }
    SceneObject* Root(size_t index) const { return roots_[index].get(); }
    /// Follows "Root/Child/..." from the roots; a leading "/" is allowed.
    SceneObject* Find(std::string_view path) const;
    /// The first object with that tag, active ones only.
    SceneObject* FindWithTag(std::string_view tag) const;
    /// Objects alive, destroyed-but-not-yet-removed ones included.
    size_t ObjectCount() const { return objectCount_; }

    /// Requests destruction at the end of this frame, or after `delay` game seconds.
    void Destroy(SceneObject* object, double delay = 0.0);
    void Destroy(Component* component);

    /// Deep copy of `original` with every component and field value. References
    /// into the copied tree point at the copy; others are kept. The copy keeps the
    /// original's name, tag, active flag and local placement, goes under `parent`
    /// (a root when null) and follows the lifecycle as soon as it is active.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    /// As above, placed at a world position and rotation.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, glm::vec3 worldPosition,
                             glm::quat worldRotation);

    /// Moves a root object and its tree into `target` (for objects kept across
    /// scene loads). It is disabled here and enabled there, so its routines and
    /// delayed calls end; creation and start hooks do not run again.
    void TransferRoot(SceneObject& root, Scene& target);

    // --- loading --------------------------------------------------------------
    /// While loading, activation runs no hooks; `EndLoad` then creates and
    /// enables every active component, before any of them starts.
    void BeginLoad() { loading_++; }
    void EndLoad();
    /// Ends a failed load: nothing is activated and no hook ever runs on what it built.
    void AbandonLoad() { loading_--; }
    bool IsLoading() const { return loading_ > 0; }

    // --- systems --------------------------------------------------------------
    /// The scene's instance of system `S`, made on first use with `S(Scene&)`.
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;

    // --- published controllers ------------------------------------------------
    /// Publishes `controller` as this scene's one `T`: a scene-wide controller, or a
    /// service one offers under a narrow interface. `controller` is a component (or
    /// another Anchored object); it reads as withdrawn once freed. A second live `T`
    /// is a programming error.
    template <class T>
    void Publish(T* controller);
    /// Withdraws `controller` when it is the published `T`.
    template <class T>
    void Withdraw(const T* controller);
    /// The published `T`; null when none is, or it is gone.
    template <class T>
    T* Published() const;

    // --- the frame loop -------------------------------------------------------
    /// Steps one frame of `frameSeconds` real seconds. [Limit: >= 0]
    void Step(double frameSeconds);
    /// Runs the starts that are due now (normally done by `Step`).
    void RunPendingStarts();
    /// True while components wait for their start.
    bool HasPendingStarts() const { return !pendingStarts_.empty(); }
    /// Removes everything whose destruction is due (normally done by `Step`).
    void FlushDestroyed();
    /// Components currently taking steps.
    size_t LiveComponentCount() const { return liveCount_; }

private:
    friend class SceneObject;
    friend class Component;

    // Lifecycle plumbing used by SceneObject and Component.
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    /// Runs the destruction hooks of `object` and its tree; frees it unless `detach`
    /// is false, when the list holding it is about to be freed anyway.
    void DestroyNow(SceneObject& object, bool detach = true);
    void DestroyComponentNow(Component& c);
    void AddStepper(Component& c);
    void RemoveStepper(Component& c);
    void CompactSteppers();
    void FixedStep();
    template <class F>
    void ForEachStepper(size_t hook, F&& f);
    std::unique_ptr<SceneObject> CopyTree(const SceneObject& original, RefRemap& remap,
                                          std::vector<std::pair<const Component*, Component*>>& pairs);
    SceneObject* InstantiateImpl(const SceneObject& original, SceneObject* parent, const glm::vec3* worldPosition,
                                 const glm::quat* worldRotation);
    /// Puts a detached object under `parent` (a root when null); no activation yet.
    SceneObject* Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent);
    std::unique_ptr<SceneObject> DetachFromParent(SceneObject& object);

    std::string name_;
    Services services_;
    Clock clock_;
    RoutineScheduler routines_{clock_};
    DelayedCalls calls_{clock_};
    std::vector<std::unique_ptr<SceneObject>> roots_;
    // Components taking fixed, per-frame and late steps, each only if its class
    // overrides that hook; emptied slots are null until the end of the frame.
    struct StepList {
        std::vector<Component*> items;
        bool hasHoles = false;
    };
    StepList steppers_[3];
    size_t liveCount_ = 0;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct TimedDestroy {
        double dueTime;
        Ref<SceneObject> object;
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<SystemOrder> systemOrder_;  // the place of each of systems_, ascending
    std::unordered_map<std::type_index, SceneSystem*> systemsByType_;
    struct PublishedEntry {
        void* controller = nullptr;
        Ref<Anchored> owner;  // reads as absent once the controller is freed
    };
    std::unordered_map<std::type_index, PublishedEntry> published_;
    double fixedAccumulator_ = 0.0;
    size_t objectCount_ = 0;
    int loading_ = 0;
    bool tearingDown_ = false;
};

template <class S>
S& Scene::GetSystem() {
    static_assert(std::is_same_v<decltype(S::kOrder), const SystemOrder>, "a system names its place in the frame loop");
    if (S* existing = FindSystem<S>()) return *existing;
    auto system = std::make_unique<S>(*this);
    S& ref = *system;
    systemsByType_[std::type_index(typeid(S))] = system.get();
    // After every system of an earlier or equal place: equal places keep their making order.
    const auto at = std::upper_bound(systemOrder_.begin(), systemOrder_.end(), S::kOrder);
    const auto index = at - systemOrder_.begin();
    systemOrder_.insert(at, S::kOrder);
    systems_.insert(systems_.begin() + index, std::move(system));
    return ref;
}

template <class S>
S* Scene::FindSystem() const {
    auto it = systemsByType_.find(std::type_index(typeid(S)));
    return it == systemsByType_.end() ? nullptr : static_cast<S*>(it->second);
}

template <class T>
void Scene::Publish(T* controller) {
    PublishedEntry& entry = published_[std::type_index(typeid(T))];
    assert(!entry.owner && "a second scene-wide controller of one kind in one scene");
    Anchored* owner = dynamic_cast<Anchored*>(controller);
    assert((!controller || owner) && "a published controller is a component");
    entry = {controller, Ref<Anchored>(owner)};
}

template <class T>
void Scene::Withdraw(const T* controller) {
    auto it = published_.find(std::type_index(typeid(T)));
    if (it != published_.end() && it->second.controller == controller) published_.erase(it);
}

template <class T>
T* Scene::Published() const {
    auto it = published_.find(std::type_index(typeid(T)));
    if (it == published_.end() || !it->second.owner) return nullptr;
    return static_cast<T*>(it->second.controller);
}

}  // namespace engine
