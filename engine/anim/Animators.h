#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Animator;
class Scene;
struct AnimGraph;

/// The scene's animation service: steps every enabled `Animator` after the
/// per-frame steps on game time, and keeps the graph files they name, each read
/// once and shared.
class Animators : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Animation;  ///< its place in the frame loop
    /// Made by `Scene::GetSystem`.
    explicit Animators(Scene& scene);

    /// The folder holding anim/<name>.json ("content" by default, relative to the
    /// working directory). Set it before animators resolve their controllers.
    void SetContentDirectory(std::string directory) { contentDirectory_ = std::move(directory); }
    /// The folder graphs are read from, under anim/.
    const std::string& ContentDirectory() const { return contentDirectory_; }

    /// The graph `name`, read on first request; null when its file is missing or
    /// bad, which is reported (once per file) naming `requester`'s controller field.
    std::shared_ptr<const AnimGraph> Acquire(const std::string& name, const Animator& requester);
    /// From now until `EndLoadCheck`, bad graph files are kept for it instead of logged.
    void BeginLoadCheck();
    /// Reads the graph of every animator of `scene`, inactive templates too, so a
    /// bad file is found while the scene loads and not when a template is first
    /// copied. Returns every problem met since `BeginLoadCheck`, each naming the
    /// file, the place in it and the animator's field; later ones are logged.
    std::vector<std::string> EndLoadCheck(const Scene& scene);
    /// Graph files read so far, good or bad.
    size_t CachedFileCount() const { return cache_.size(); }
    /// Animators being stepped.
    size_t AnimatorCount() const { return animators_.size(); }

    /// Steps every enabled animator by `seconds` of game time; nothing at 0. [Limit: >= 0]
    void FrameStep(float seconds) override;

private:
    friend class Animator;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::string GraphPath(const std::string& name) const;

    std::string contentDirectory_ = "content";
    std::unordered_map<std::string, std::shared_ptr<const AnimGraph>> cache_;  // null: the file is bad
    std::vector<Animator*> animators_;
    bool checkingLoad_ = false;
    std::vector<std::string> loadErrors_;
};

}  // namespace engine
