/*
 * Implements the nodes of a scene tree: activation, parent links, cached world transforms and
 * component attachment. Setters store local values and mark the subtree's world matrices dirty;
 * the next read rebuilds the matrices on the path from the topmost dirty ancestor down.
 * World-space setters convert into the parent's space and end in the local ones. Whether an object
 * is effectively active is worked out here, while acting on a change is handed to the Scene, whose
 * object count, root list and loading state this code uses.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/Scene.h"

namespace engine {
namespace {

glm::quat QuatFromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor turns a vector first. The order must match the YXZ extraction in
    // EulerFromQuat, or the two stop being inverses.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Returns angles from 0 up to 360, so a pitch of -30 comes back as 330. Several triples can
// describe one rotation: (100, 0, 0) comes back as about (80, 180, 180), so compare rotations
// rather than triples.
glm::vec3 EulerFromQuat(glm::quat q) {
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), yaw, pitch, roll);
    glm::vec3 degrees = glm::degrees(glm::vec3(pitch, yaw, roll));
    for (int i = 0; i < 3; ++i) {
        if (degrees[i] < 0.0f) degrees[i] += 360.0f;
        // Adding 360 to a tiny negative such as -0.00001 rounds to 360, which must read as 0.
        if (std::abs(degrees[i] - 360.0f) < 1e-4f) degrees[i] = 0.0f;
    }
    return degrees;
}

}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    ++scene_->objectCount_;
}

SceneObject::~SceneObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
    // Each child lowers the scene's count in its own destructor, so the counter must outlive every
    // object.
    children_.clear();
    --scene_->objectCount_;
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyState();
}

void SceneObject::RefreshHierarchyState() {
    const bool want = activeSelf_ && !destroyed_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (want == activeInHierarchy_) return;
    // Stored before the scene is called, so code run from there already sees the new state.
    activeInHierarchy_ = want;
    if (want)
        scene_->Activate(*this);
    else
        scene_->Deactivate(*this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

// Empty parts and "." are skipped, so "/A//B" equals "A/B" and an empty path returns this object.
// The first missing part ends the walk with nullptr.
SceneObject* SceneObject::FindPath(std::string_view path) const {
    const SceneObject* current = this;
    while (current && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") current = current->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

size_t SceneObject::SiblingIndex() const {
    if (!parent_) {
        for (size_t i = 0; i < scene_->roots_.size(); ++i)
            if (scene_->roots_[i].get() == this) return i;
        return 0;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_) return;
    // IsDescendantOf starts at the parent and so excludes the object itself, hence the separate
    // test. A cycle would make the recursive walks to the root endless.
    assert((!parent || (parent != this && !parent->IsDescendantOf(*this))) && "parenting would make a cycle");
    assert((!parent || parent->scene_ == scene_) && "objects cannot move between scenes");
    // Read while the old parent is still linked; afterwards these would give the placement under
    // the new one.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();

    scene_->Adopt(scene_->DetachFromParent(*this), parent);
    if (keepWorldPlacement) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        glm::vec3 local = worldScale;
        // A world scale of 6 under a parent scale of 2 gives 3 locally; a zero parent axis gives 0
        // instead of dividing by zero.
        for (int i = 0; i < 3; ++i) local[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
        SetLocalScale(local);
    }
    // Without keepWorldPlacement no setter has run, so this is what makes the subtree pick up the
    // new parent's matrix.
    MarkWorldDirty();
    RefreshHierarchyState();
}

// --- transform ----------------------------------------------------------------

void SceneObject::MarkWorldDirty() {
    // A dirty object's descendants are always dirty too, so the walk can stop here.
    if (worldDirty_) return;
    // The invariant holds because LocalToWorld cleans the ancestors before the object itself.
    worldDirty_ = true;
    ++worldVersion_;
    for (auto& child : children_) child->MarkWorldDirty();
}

void SceneObject::SetLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    MarkWorldDirty();
}

void SceneObject::SetLocalRotation(glm::quat q) {
    // Kept at unit length because the matrix conversion and the products in Rotation assume it.
    localRotation_ = glm::normalize(q);
    MarkWorldDirty();
}

glm::vec3 SceneObject::LocalEuler() const { return EulerFromQuat(localRotation_); }
void SceneObject::SetLocalEuler(glm::vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

void SceneObject::SetLocalScale(glm::vec3 s) {
    localScale_ = s;
    MarkWorldDirty();
}

const glm::mat4& SceneObject::LocalToWorld() const {
    if (worldDirty_) {
        // Translation * rotation * scale, written out: the rotation's columns scaled.
        glm::mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = glm::vec4(localPosition_, 1.0f);
        // Example without parent or rotation: scale 2 at (1,0,0) takes the local point (1,0,0) to
        // (3,0,0).
        localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

glm::mat4 SceneObject::WorldToLocal() const {
    const glm::mat4& world = LocalToWorld();  // brings the version up to date first
    if (inverseVersion_ != worldVersion_) {
        worldToLocal_ = glm::inverse(world);
        inverseVersion_ = worldVersion_;
    }
    return worldToLocal_;
}

glm::vec3 SceneObject::Position() const { return glm::vec3(LocalToWorld()[3]); }

void SceneObject::SetPosition(glm::vec3 world) {
    // Under an unrotated parent at (10,0,0) with scale 2, world (14,0,0) becomes local (2,0,0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

// Multiplies quaternions up to the root instead of reading the matrix, so scale never distorts the
// result.
glm::quat SceneObject::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void SceneObject::SetRotation(glm::quat world) {
    // Solves world = parent * local: with a parent yaw of 90, a world yaw of 120 is stored as 30.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

glm::vec3 SceneObject::Euler() const { return EulerFromQuat(Rotation()); }
void SceneObject::SetEuler(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 SceneObject::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 SceneObject::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

glm::vec3 SceneObject::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 SceneObject::TransformDirection(glm::vec3 local) const { return Rotation() * local; }

void SceneObject::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    const glm::vec3 offset = worldPoint - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::dot(offset, offset) < 1e-12f) return;
    const glm::vec3 direction = glm::normalize(offset);
    glm::vec3 up = glm::normalize(worldUp);
    if (glm::length(glm::cross(up, direction)) < 1e-6f) {
        // Straight above or below: keep the current heading as the "up" reference.
        up = Forward();
        // The object already faces along that line, so its forward axis is no reference either.
        if (glm::length(glm::cross(up, direction)) < 1e-6f) up = glm::vec3(0, 0, 1);
    }
    SetRotation(glm::quatLookAtLH(direction, up));
}

// --- components ---------------------------------------------------------------

Component* SceneObject::AddComponent(const ComponentType& type) {
    std::unique_ptr<Component> component = type.create();
    // Set before any hook runs. Only the address of `type` is kept, so it must outlive the
    // component.
    component->object_ = this;
    component->type_ = &type;
    Component* raw = component.get();
    // Stored before OnCreate, so lookups made inside the hook find it; the raw pointer survives
    // growth of the vector.
    components_.push_back(std::move(component));
    if (activeInHierarchy_ && !scene_->IsLoading()) {
        raw->created_ = true;
        raw->OnCreate();
        // Checked again because OnCreate may have disabled or destroyed the component or
        // deactivated the object.
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) scene_->EnableComponent(*raw);
    }
    return raw;
}

}  // namespace engine
