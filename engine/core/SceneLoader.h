#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ComponentRegistry;
class Scene;

/// The outcome of loading a scene file: every problem found, each naming the
/// file and either the line and column (syntax) or the object path and field.
struct SceneLoadResult {
    std::vector<std::string> errors;
    bool Ok() const { return errors.empty(); }
};

/// Reads scene and prefab files (JSON) into a scene.
///
/// A scene file is `{"objects": [object...]}`. An object is
///   {"name", "tag", "active", "position": [x,y,z], "rotation": [x,y,z] (Euler degrees),
///    "scale": [x,y,z] or a number, "components": [{"type": "Name", field: value...}],
///    "children": [object...]}
/// or a prefab instance `{"prefab": "Name", ...}` made from content/prefabs/Name.json
/// (one object), where the instance's own keys replace the prefab root's, its
/// "components" and "children" are added, and "overrides" maps a path inside the
/// prefab ("" for the root) to {"active", "tag", "name", "position", "rotation",
/// "scale", "components": {"Type": {field: value}}}.
/// A reference is an object path: "/A/B" from the scene's top; otherwise relative
/// to the top of the file it is written in (a prefab's root, or the scene's top).
/// A reference field declared required (`Fields::Required`) that the file, the
/// prefab or the instance's overrides leave unset or null is an error too.
/// Every error is collected; on failure the scene holds an inert partial tree
/// (no hook has run) that the caller discards.
class SceneLoader {
public:
    /// `prefabDir`: where "prefab" names are looked up.
    SceneLoader(const ComponentRegistry& registry, std::string prefabDir);

    SceneLoadResult LoadFile(const std::string& path, Scene& scene) const;
    /// As LoadFile, from text; `fileName` is used in messages.
    SceneLoadResult LoadText(std::string_view text, const std::string& fileName, Scene& scene) const;

private:
    const ComponentRegistry& registry_;
    std::string prefabDir_;
};

}  // namespace engine
