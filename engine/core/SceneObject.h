#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene;

/// A node of the scene: name, tag, active flag, parent, ordered children, a
/// transform and components. Owned by its parent (or the scene, for roots).
///
/// Space: +X right, +Y up, +Z forward (left-handed, as game content is authored:
/// a yaw of +90 degrees turns forward onto +X). Euler angles are degrees, applied
/// roll (Z), then pitch (X), then yaw (Y).
class SceneObject : public Anchored {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& GetScene() const { return *scene_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// "Root/Child/Grandchild", for messages.
    std::string Path() const;

    // --- activation -----------------------------------------------------------
    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// True once destruction has been requested.
    bool IsDestroyed() const { return destroyed_; }

    // --- hierarchy ------------------------------------------------------------
    SceneObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const { return children_[index].get(); }
    /// The first direct child with that name (never deeper).
    SceneObject* FindChild(std::string_view name) const;
    /// Follows "A/B/C" through direct children.
    SceneObject* FindPath(std::string_view path) const;
    /// Moves under `parent` (nullptr: a root), keeping the world placement when asked.
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
    bool IsDescendantOf(const SceneObject& ancestor) const;
    size_t SiblingIndex() const;

    // --- transform ------------------------------------------------------------
    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p);
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q);
    /// Local rotation as Euler degrees.
    glm::vec3 LocalEuler() const;
    void SetLocalEuler(glm::vec3 degrees);
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s);

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 world);
    glm::quat Rotation() const;
    void SetRotation(glm::quat world);
    /// World rotation as Euler degrees.
    glm::vec3 Euler() const;
    void SetEuler(glm::vec3 degrees);
    /// World scale, ignoring any shear from rotated non-uniform parents.
    glm::vec3 LossyScale() const;
    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    /// A count that moves on whenever the world placement may have changed (the
    /// object's own or an ancestor's move, turn, scale or re-parenting), so a
    /// cache of anything placed with the object needs a look only when it differs.
    uint64_t WorldVersion() const {
        LocalToWorld();  // a clean matrix makes the next change count
        return worldVersion_;
    }

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;
    /// Turns the object so that its forward axis points at `worldPoint`, keeping
    /// world up as up. A point straight above or below only turns the pitch.
    void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});

    // --- components -----------------------------------------------------------
    /// Adds a component; on an active object it is created and enabled at once.
    template <class T>
    T* AddComponent();
    Component* AddComponent(const ComponentType& type);
    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t index) const { return components_[index].get(); }

    /// The first component of type T (or derived) on this object.
    template <class T>
    T* GetComponent() const;
    /// On this object, then on its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const;
    /// On this object, then its descendants depth first (active ones only, unless asked).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

private:
    friend class Scene;

    template <class T>
    static T* As(Component* c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    void MarkWorldDirty();
    void RefreshHierarchyState();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    mutable bool worldDirty_ = true;
    uint64_t worldVersion_ = 0;  // moves on at every change from clean to dirty
    // The inverse, for placing children and points in this object's space (a
    // crowd's parent is asked once per walker per frame): made again only after
    // the world transform changed.
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable uint64_t inverseVersion_ = UINT64_MAX;
};

// --- templates ----------------------------------------------------------------

template <class T>
T* SceneObject::As(Component* c) {
    if (!c || c->destroyed_) return nullptr;
    if constexpr (requires { T::kTypeName; }) {
        if (c->type_ == &TypeOf<T>()) return static_cast<T*>(c);
    }
    return dynamic_cast<T*>(c);
}

template <class T>
T* SceneObject::AddComponent() {
    return static_cast<T*>(AddComponent(TypeOf<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (T* t = As<T>(c.get())) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (T* t = As<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    for (const auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, false);
    return found;
}

template <class T>
T* FieldTraits<Ref<T>>::LookUp(SceneObject* object) {
    return object->GetComponent<T>();
}

}  // namespace engine
