#include "engine/platform/SceneManager.h"

#include "engine/anim/Animators.h"
#include "engine/core/SceneLoader.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

SceneManager::SceneManager(const ComponentRegistry& registry, std::string prefabDir,
                           std::vector<std::string> buildList, Services services)
    : registry_(registry),
      prefabDir_(std::move(prefabDir)),
      buildList_(std::move(buildList)),
      services_([&] {
          services.scenes = this;
          return services;
      }()),
      kept_("kept", services_) {}

SceneManager::~SceneManager() {
    active_.reset();  // the active scene's objects may still talk to kept ones
}

bool SceneManager::LoadNow(size_t index) {
    if (index >= buildList_.size()) {
        errors_ = {"no scene at build index " + std::to_string(index)};
        return false;
    }
    return Load(buildList_[index], index);
}

bool SceneManager::LoadFileNow(const std::string& path) { return Load(path, SIZE_MAX); }

bool SceneManager::Load(const std::string& path, size_t index) {
    auto next = std::make_unique<Scene>(path, services_);
    // A new scene's clock starts at 0; its scale and fixed step carry over (a
    // paused game stays paused through a reload).
    if (active_) {
        next->Time().timeScale = active_->Time().timeScale;
        next->Time().fixedDeltaTime = active_->Time().fixedDeltaTime;
    }
    // The old scene goes first: its components drop their published instances
    // before the new scene's components publish theirs.
    std::unique_ptr<Scene> previous = std::move(active_);
    previous.reset();
    SceneLoader loader(registry_, prefabDir_);
    Animators& animators = next->GetSystem<Animators>();
    animators.BeginLoadCheck();
    SceneLoadResult result = loader.LoadFile(path, *next);
    // A broken animation graph is broken content like a broken scene file.
    std::vector<std::string> graphErrors = animators.EndLoadCheck(*next);
    result.errors.insert(result.errors.end(), graphErrors.begin(), graphErrors.end());
    if (!result.Ok()) {
        errors_ = std::move(result.errors);
        return false;
    }
    errors_.clear();
    active_ = std::move(next);
    activePath_ = path;
    activeIndex_ = index;
    ++loads_;
    return true;
}

void SceneManager::RequestLoad(size_t index) {
    pending_ = Pending::Index;
    pendingIndex_ = index;
}

void SceneManager::RequestReload() { pending_ = Pending::Reload; }

bool SceneManager::Step(double frameSeconds) {
    kept_.Step(frameSeconds);
    if (active_) active_->Step(frameSeconds);
    // Values a busy save refused are not left waiting for the next write.
    if (services_.store) services_.store->RetryUnwritten();
    const Pending pending = pending_;
    pending_ = Pending::None;
    switch (pending) {
        case Pending::None: return true;
        case Pending::Index: return LoadNow(pendingIndex_);
        case Pending::Reload: return Load(activePath_, activeIndex_);
    }
    return true;
}

void SceneManager::KeepAlive(SceneObject& root) {
    if (&root.GetScene() == &kept_ || !active_) return;
    active_->TransferRoot(root, kept_);
}

}  // namespace engine
