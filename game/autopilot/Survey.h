#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
class NavWorld;
}

namespace game::autopilot {

/// What a player sees when looking at the complex: the scene's objects and
/// components, and where a body must stand to be inside a trigger volume.
/// Read only; nothing here changes the scene.
class Survey {
public:
    /// Every component of type T on an active object of `scene`, in tree order.
    template <class T>
    static std::vector<T*> All(const engine::Scene& scene) {
        std::vector<T*> out;
        for (size_t i = 0; i < scene.RootCount(); ++i)
            for (T* c : scene.Root(i)->GetComponentsInChildren<T>()) out.push_back(c);
        return out;
    }
    /// The first object named `name` at or below `root` (active or not); null when none.
    static engine::SceneObject* FindBelow(engine::SceneObject* root, std::string_view name);
    /// Every active trigger volume object named `name` in `scene`.
    static std::vector<engine::SceneObject*> Volumes(const engine::Scene& scene, std::string_view name);

    /// Horizontal distance from world point `p` to the trigger volume on `o`; 0 inside, -1 without a volume. [m]
    static float DistanceToVolume(const engine::SceneObject& o, glm::vec3 p);
    /// A walkable point from which a body of radius `bodyRadius` overlaps the volume on
    /// `o`, centre first; false when the mesh comes nowhere near it.
    /// `accept`, when given, must agree to the point (clear of other volumes).
    static bool EntryPoint(engine::NavWorld& nav, const engine::SceneObject& o, float bodyRadius, glm::vec3* out,
                           const std::function<bool(glm::vec3)>& accept = {});
    /// The search behind `EntryPoint`: mesh points around the volume, centre first,
    /// where a body centred there comes within `reach` of it and `accept` agrees.
    /// `anyOverlap`, when given, tells whether some mesh point came within reach at all.
    static bool EntryPointWithin(engine::NavWorld& nav, const engine::SceneObject& o, float reach,
                                 const std::function<bool(glm::vec3)>& accept, glm::vec3* out,
                                 bool* anyOverlap = nullptr);

    /// How deep a body must reach into a volume for the physics to count it inside. [m]
    static constexpr float kOverlap = 0.08f;
};

}  // namespace game::autopilot
