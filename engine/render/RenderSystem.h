#pragma once

#include <vector>

#include "engine/core/SceneSystem.h"

namespace engine {

class BlobShadow;
class Camera;
class DirectionalLight;
class MeshGroup;
class MeshRenderer;
class ParticleEmitter;
class Scene;
class WorldLabel;

/// What a scene has to draw: every enabled render component of its active
/// objects registers here, so the renderer never walks the object tree and
/// hidden objects (which unregister on deactivation) are never drawn.
class RenderSystem : public SceneSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Render;  ///< its place in the frame loop
    explicit RenderSystem(Scene& scene) : scene_(scene) {}

    // Components add themselves when enabled and remove themselves when disabled.
    /// Registers a renderer; `Remove` unregisters it (likewise for the other kinds).
    void Add(MeshRenderer& r) { renderers_.push_back(&r); }
    void Remove(MeshRenderer& r) { Erase(renderers_, &r); }
    void Add(MeshGroup& g) { groups_.push_back(&g); }
    void Remove(MeshGroup& g) { Erase(groups_, &g); }
    void Add(Camera& c) { cameras_.push_back(&c); }
    void Remove(Camera& c) { Erase(cameras_, &c); }
    void Add(DirectionalLight& l) { lights_.push_back(&l); }
    void Remove(DirectionalLight& l) { Erase(lights_, &l); }
    void Add(BlobShadow& s) { shadows_.push_back(&s); }
    void Remove(BlobShadow& s) { Erase(shadows_, &s); }
    void Add(WorldLabel& l) { labels_.push_back(&l); }
    void Remove(WorldLabel& l) { Erase(labels_, &l); }
    void Add(ParticleEmitter& e) { emitters_.push_back(&e); }
    void Remove(ParticleEmitter& e) { Erase(emitters_, &e); }

    /// The registered components of each kind, in the order they became active.
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    const std::vector<MeshGroup*>& Groups() const { return groups_; }
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<DirectionalLight*>& Lights() const { return lights_; }
    const std::vector<BlobShadow*>& Shadows() const { return shadows_; }
    const std::vector<WorldLabel*>& Labels() const { return labels_; }
    const std::vector<ParticleEmitter*>& Emitters() const { return emitters_; }

    /// The first active camera tagged "MainCamera", else the first active camera; nullptr if none.
    Camera* MainCamera() const;
    /// The first active light, or nullptr (the renderer then uses a default sun).
    DirectionalLight* MainLight() const;

    /// The scene this system draws.
    Scene& GetScene() const { return scene_; }

private:
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        // Order matters for cameras and lights ("the first active one").
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == item) {
                list.erase(it);
                return;
            }
    }

    Scene& scene_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<MeshGroup*> groups_;
    std::vector<Camera*> cameras_;
    std::vector<DirectionalLight*> lights_;
    std::vector<BlobShadow*> shadows_;
    std::vector<WorldLabel*> labels_;
    std::vector<ParticleEmitter*> emitters_;
};

}  // namespace engine
