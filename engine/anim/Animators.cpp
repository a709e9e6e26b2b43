/*
 * Loads animation graphs on demand and steps the animators enrolled with it. Acquire turns a
 * controller name into a path, reads the file and caches the outcome, while BeginLoadCheck and
 * EndLoadCheck bracket a period in which its errors are collected instead of logged. FrameStep
 * works on the separate list that Add and Remove maintain.
 */
#include "engine/anim/Animators.h"

#include <algorithm>
#include <utility>

#include "engine/anim/AnimGraph.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace engine {

Animators::Animators(Scene& scene) {
    if (!scene.GetServices().contentDir.empty()) contentDirectory_ = scene.GetServices().contentDir;
}

std::string Animators::GraphPath(const std::string& name) const {
    return contentDirectory_ + "/anim/" + name + ".json";
}

std::shared_ptr<const AnimGraph> Animators::Acquire(const std::string& name, const Animator& requester) {
    auto cached = cache_.find(name);
    if (cached != cache_.end()) return cached->second;
    AnimGraphLoad load = LoadAnimGraphFile(GraphPath(name));
    // The parenthesis is left open here because each branch below closes it with its own ending.
    const std::string field = " (Animator '" + requester.Object().Path() + "'.controller = \"" + name + "\"";
    for (const std::string& error : load.errors) {
        if (checkingLoad_)
            loadErrors_.push_back(error + field + ")");
        else
            Log::Warning(error + field + "; the animator stays inert)");
    }
    // A null graph is cached too, so a bad file is neither read nor reported again.
    cache_.emplace(name, load.graph);
    return load.graph;
}

void Animators::BeginLoadCheck() {
    checkingLoad_ = true;
    loadErrors_.clear();
}

std::vector<std::string> Animators::EndLoadCheck(const Scene& scene) {
    for (size_t r = 0; r < scene.RootCount(); ++r)
        for (const Animator* animator : scene.Root(r)->GetComponentsInChildren<Animator>(true))
            if (!animator->Controller().empty()) Acquire(animator->Controller(), *animator);
    // Cleared only after the loop, since Acquire must still collect the errors it meets there.
    checkingLoad_ = false;
    return std::exchange(loadErrors_, {});
}

void Animators::Add(Animator& animator) {
    // A second entry for the same animator would advance it twice per frame.
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void Animators::Remove(Animator& animator) { std::erase(animators_, &animator); }

void Animators::FrameStep(float seconds) {
    // At time scale 0 nothing moves and no transition fires: parameters set while
    // paused are looked at once time runs again.
    if (seconds <= 0.0f) return;
    // Stepping runs no game code, so the list cannot change underneath.
    for (Animator* animator : animators_) animator->Step(seconds);
}

}  // namespace engine
