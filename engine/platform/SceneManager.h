#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class ComponentRegistry;

/// The build list of scene files and the scene now playing. Index 0 is the boot
/// scene, 1 the game scene. Loads requested during a frame happen between frames,
/// so no component sees its scene vanish under it. Objects kept alive across
/// loads live in a separate scene that is stepped with the active one.
class SceneManager {
public:
    SceneManager(const ComponentRegistry& registry, std::string prefabDir, std::vector<std::string> buildList,
                 Services services);
    ~SceneManager();

    /// Loads the scene at `index` now, replacing the active one (which is torn
    /// down first). Returns false and fills `Errors()` when the file is broken;
    /// there is then no active scene.
    bool LoadNow(size_t index);
    /// Loads a scene file that is not on the build list (tests, `--scene`).
    bool LoadFileNow(const std::string& path);
    /// Asks for the scene at `index` to be loaded after the current frame.
    void RequestLoad(size_t index);
    /// Asks for the active scene to be loaded again from its file after the current frame.
    void RequestReload();
    /// Steps the kept objects and the active scene one frame, then performs a requested load.
    bool Step(double frameSeconds);
    /// Moves `root` (a root object of the active scene) into the kept scene.
    void KeepAlive(SceneObject& root);

    Scene* Active() const { return active_.get(); }
    Scene& Kept() { return kept_; }
    size_t ActiveIndex() const { return activeIndex_; }
    const std::string& ActivePath() const { return activePath_; }
    size_t BuildListSize() const { return buildList_.size(); }
    /// Messages of the last failed load.
    const std::vector<std::string>& Errors() const { return errors_; }
    /// Scenes loaded so far.
    int LoadCount() const { return loads_; }

private:
    bool Load(const std::string& path, size_t index);

    const ComponentRegistry& registry_;
    std::string prefabDir_;
    std::vector<std::string> buildList_;
    Services services_;
    Scene kept_;
    std::unique_ptr<Scene> active_;
    std::string activePath_;
    size_t activeIndex_ = SIZE_MAX;
    enum class Pending { None, Index, Reload } pending_ = Pending::None;
    size_t pendingIndex_ = 0;
    std::vector<std::string> errors_;
    int loads_ = 0;
};

}  // namespace engine
