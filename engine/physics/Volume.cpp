/*
 * Connects authored volumes to the physics world and to scene data. Enabling and disabling add and
 * remove the volume, while each Shape call builds a fresh value from the current fields, so edits
 * show up at the next read without any notification.
 */
#include "engine/physics/Volume.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Volume::OnEnable() { GetScene().GetSystem<PhysicsWorld>().Add(*this); }

void Volume::OnDisable() {
    // Find, not Get: a scene tearing down must not make a world just to leave it.
    if (PhysicsWorld* world = GetScene().FindSystem<PhysicsWorld>()) world->Remove(*this);
}

// Size, radius and height keep their zero defaults until the derived class sets those its kind
// uses, so comparing two shapes of one kind depends only on authored fields.
VolumeShape Volume::BaseShape(VolumeKind kind) const {
    VolumeShape shape;
    shape.kind = kind;
    shape.center = center;
    shape.isTrigger = isTrigger;
    return shape;
}

void BoxVolume::RegisterFields(Fields<BoxVolume>& f) {
    AddVolumeFields(f);
    f.Add("size", &BoxVolume::size);
}

VolumeShape BoxVolume::Shape() const {
    VolumeShape shape = BaseShape(VolumeKind::Box);
    shape.size = size;
    return shape;
}

void SphereVolume::RegisterFields(Fields<SphereVolume>& f) {
    AddVolumeFields(f);
    f.Add("radius", &SphereVolume::radius);
}

VolumeShape SphereVolume::Shape() const {
    VolumeShape shape = BaseShape(VolumeKind::Sphere);
    shape.radius = radius;
    return shape;
}

void CapsuleVolume::RegisterFields(Fields<CapsuleVolume>& f) {
    AddVolumeFields(f);
    f.Add("radius", &CapsuleVolume::radius);
    f.Add("height", &CapsuleVolume::height);
}

// Height is passed on as authored, caps included and unclamped: radius 0.5 and height 2 leave a
// straight part of 1 between the caps.
VolumeShape CapsuleVolume::Shape() const {
    VolumeShape shape = BaseShape(VolumeKind::Capsule);
    shape.radius = radius;
    shape.height = height;
    return shape;
}

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<BoxVolume>();
    registry.Register<SphereVolume>();
    registry.Register<CapsuleVolume>();
}

}  // namespace engine
