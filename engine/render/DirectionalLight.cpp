/*
 * Registers the light's direction, colours and intensity as named fields and keeps the component
 * listed with the scene's RenderSystem from OnEnable to OnDisable; removal does nothing when the
 * scene has no such system.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void DirectionalLight::RegisterFields(Fields<DirectionalLight>& f) {
    f.Add("direction", &DirectionalLight::direction);
    f.Add("color", &DirectionalLight::color);
    f.Add("intensity", &DirectionalLight::intensity);
    f.Add("ambient", &DirectionalLight::ambient);
    f.Add("groundAmbient", &DirectionalLight::groundAmbient);
}

void DirectionalLight::OnEnable() { GetScene().GetSystem<RenderSystem>().Add(*this); }

void DirectionalLight::OnDisable() {
    if (RenderSystem* system = GetScene().FindSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
