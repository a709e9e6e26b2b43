#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class Scene;

/// Named counts a scene's components publish for the run report (`--report`),
/// so the application can print them without knowing who keeps them. Made on
/// first use (`scene.GetSystem<RunFigures>()`).
class RunFigures final : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Devices;  ///< it steps nothing: any place will do
    explicit RunFigures(Scene&) {}

    /// Sets figure `name`, adding it after the others the first time.
    void Set(std::string_view name, double value);
    /// Adds `delta` to figure `name` (0 before the first change).
    void Add(std::string_view name, double delta);
    /// Every figure in the order it first appeared.
    const std::vector<std::pair<std::string, double>>& All() const { return figures_; }

private:
    double& Slot(std::string_view name);

    std::vector<std::pair<std::string, double>> figures_;  // a handful: a list beats a map
};

}  // namespace engine
