#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Scene;

/// Named whole-number figures of a run, for its report.
using ReportFigures = std::vector<std::pair<std::string, int64_t>>;

/// What the game adds to the application's run without the application knowing
/// the game: the game registers its hooks once at start, the app calls them.
struct AppHooks {
    /// Called with the active scene when the game goes to the background or closes:
    /// store what the periodic saves have not stored yet.
    std::vector<std::function<void(Scene&)>> suspend;
    /// Adds the game's own figures about the active scene to a run's report.
    std::vector<std::function<void(const Scene&, ReportFigures&)>> report;

    /// Runs every suspend hook on `scene`.
    void Suspend(Scene& scene) const {
        for (const auto& hook : suspend) hook(scene);
    }
    /// Every report hook's figures about `scene`.
    ReportFigures Report(const Scene& scene) const {
        ReportFigures figures;
        for (const auto& hook : report) hook(scene, figures);
        return figures;
    }
};

}  // namespace engine
