#pragma once

namespace engine {

class ComponentRegistry;

/// Registers the render components (MeshRenderer, MeshGroup, Camera, DirectionalLight,
/// BlobShadow, WorldLabel, ParticleEmitter) so scene files can name them.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
