#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class ComponentRegistry;
class PhysicsWorld;

namespace detail {
struct VolumeEntry;
}  // namespace detail

/// The shape kinds of a collision volume.
enum class VolumeKind { Box, Sphere, Capsule };

/// A volume's shape in its object's local space, before the object's placement,
/// rotation and lossy scale are applied.
struct VolumeShape {
    VolumeKind kind = VolumeKind::Box;
    glm::vec3 center{0.0f};  ///< Shape centre in object space, object units. [(x, y, z)]
    glm::vec3 size{0.0f};    ///< Box: full extents along the object's axes, object units; unused otherwise.
    float radius = 0.0f;     ///< Sphere and capsule radius, object units; unused for boxes.
    float height = 0.0f;     ///< Capsule: full height along the object's Y axis, caps included; unused otherwise.
    bool isTrigger = false;  ///< Copied from the volume.

    bool operator==(const VolumeShape&) const = default;
};

/// Base of the collision volumes. A volume takes part in its scene's physics
/// world while it is enabled and its object is active in the hierarchy; see
/// PhysicsWorld.h for the events it produces. Not a component by itself: add a
/// BoxVolume, SphereVolume or CapsuleVolume.
class Volume : public Component {
public:
    glm::vec3 center{0.0f};  ///< Shape centre in object space, scaled and turned with the object. [(x, y, z)]
    bool isTrigger = false;  ///< True: a trigger (stations, pads); false: a body (characters).

    /// The authored shape, read by the physics world at every fixed step.
    virtual VolumeShape Shape() const = 0;

    /// Joins the scene's physics world (made on first use).
    void OnEnable() final;
    /// Leaves it; its overlaps end as PhysicsWorld.h describes.
    void OnDisable() final;

protected:
    /// Registers the fields every volume has: `center`, `isTrigger`.
    template <class T>
    static void AddVolumeFields(Fields<T>& f) {
        f.Add("center", &Volume::center);
        f.Add("isTrigger", &Volume::isTrigger);
    }
    /// The shape's common part, for the derived classes' `Shape`.
    VolumeShape BaseShape(VolumeKind kind) const;

private:
    friend class PhysicsWorld;
    detail::VolumeEntry* entry_ = nullptr;  // set while registered with the physics world
};

/// An oriented box following its object's rotation; scaled per axis. Detection
/// rounds its edges by at most 1 cm.
class BoxVolume final : public Volume {
public:
    static constexpr std::string_view kTypeName = "BoxVolume";
    /// Scene fields: `center`, `isTrigger`, then the shape's own.
    static void RegisterFields(Fields<BoxVolume>& f);

    glm::vec3 size{1.0f};  ///< Full extents along the object's axes, object units. [Limit: >= 0]

    /// The authored shape.
    VolumeShape Shape() const override;
};

/// A sphere; a non-uniform scale uses its largest axis.
class SphereVolume final : public Volume {
public:
    static constexpr std::string_view kTypeName = "SphereVolume";
    /// Scene fields: `center`, `isTrigger`, then the shape's own.
    static void RegisterFields(Fields<SphereVolume>& f);

    float radius = 0.5f;  ///< Object units. [Limit: >= 0]

    /// The authored shape.
    VolumeShape Shape() const override;
};

/// A capsule standing on the object's Y axis: the radius scales with the larger
/// of the X and Z scales, the height with the Y scale.
class CapsuleVolume final : public Volume {
public:
    static constexpr std::string_view kTypeName = "CapsuleVolume";
    /// Scene fields: `center`, `isTrigger`, then the shape's own.
    static void RegisterFields(Fields<CapsuleVolume>& f);

    float radius = 0.5f;  ///< Object units. [Limit: >= 0]
    float height = 2.0f;  ///< Full height, caps included, object units; below 2 * radius it is a sphere.

    /// The authored shape.
    VolumeShape Shape() const override;
};

/// Registers BoxVolume, SphereVolume and CapsuleVolume for scene files.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
