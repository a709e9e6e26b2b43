/*
 * Adds the seven render component types to the registry passed in, one Register call per type, and
 * keeps no state itself; a new render component needs both its include and its own line here.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/WorldLabel.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>();
    registry.Register<MeshGroup>();
    registry.Register<Camera>();
    registry.Register<DirectionalLight>();
    registry.Register<BlobShadow>();
    registry.Register<WorldLabel>();
    registry.Register<ParticleEmitter>();
}

}  // namespace engine
