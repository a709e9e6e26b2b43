/*
 * Chooses the camera and light for a frame by scanning the registration lists from the front;
 * nothing is cached, so a change in enabled state shows on the next call.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"

namespace engine {

Camera* RenderSystem::MainCamera() const {
    // Two passes, so a tagged camera registered late still beats an untagged one registered first.
    for (Camera* camera : cameras_)
        if (camera->IsActiveAndEnabled() && camera->Object().CompareTag("MainCamera")) return camera;
    for (Camera* camera : cameras_)
        if (camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

DirectionalLight* RenderSystem::MainLight() const {
    for (DirectionalLight* light : lights_)
        if (light->IsActiveAndEnabled()) return light;
    return nullptr;
}

}  // namespace engine
