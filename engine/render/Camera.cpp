/*
 * Lists the camera with its scene's RenderSystem while enabled and converts between world space
 * and screen pixels. WorldToScreen and ScreenPointToRay go opposite ways through the same
 * ViewMatrix and ProjectionMatrix, whose angle comes from VerticalFieldOfView. Nothing is cached,
 * so a changed field counts from the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::RegisterFields(Fields<Camera>& f) {
    f.Add("fieldOfView", &Camera::fieldOfView);
    f.Add("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView);
    f.Add("nearClip", &Camera::nearClip);
    f.Add("farClip", &Camera::farClip);
    f.Add("clearColor", &Camera::clearColor);
    f.Add("vignette", &Camera::vignette);
}

void Camera::OnEnable() { GetScene().GetSystem<RenderSystem>().Add(*this); }

void Camera::OnDisable() {
    if (RenderSystem* system = GetScene().FindSystem<RenderSystem>()) system->Remove(*this);
}

float Camera::VerticalFieldOfView(float aspect) const {
    float vertical = std::clamp(fieldOfView, 1.0f, 170.0f);
    if (minHorizontalFieldOfView > 0.0f && aspect > 0.0f) {
        const float halfH = glm::radians(std::clamp(minHorizontalFieldOfView, 1.0f, 170.0f)) * 0.5f;
        // Half the width at distance 1 is tan(halfH), and dividing by the aspect gives half the
        // height. A minimum of 40 degrees at aspect 0.5 needs 2 * atan(0.364 / 0.5), about 72
        // degrees.
        const float needed = glm::degrees(2.0f * std::atan(std::tan(halfH) / aspect));
        vertical = std::max(vertical, std::min(needed, 170.0f));
    }
    return vertical;
}

glm::mat4 Camera::ViewMatrix() const {
    const SceneObject& o = Object();
    return glm::lookAtLH(o.Position(), o.Position() + o.Forward(), o.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float nearPlane = std::max(nearClip, 1e-3f);
    // Keeps the planes apart, as equal ones would divide by zero in the matrix.
    const float farPlane = std::max(farClip, nearPlane + 1e-3f);
    return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(aspect)), aspect, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreen(glm::vec3 world, glm::vec2 screenSize) const {
    const float aspect = screenSize.x / std::max(screenSize.y, 1.0f);
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(aspect) * view;
    // A point level with the camera has w near 0 and lands at the screen centre instead of
    // dividing by it.
    const glm::vec2 ndc = std::abs(clip.w) > 1e-6f ? glm::vec2(clip) / clip.w : glm::vec2(0.0f);
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y, view.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const {
    const float aspect = screenSize.x / std::max(screenSize.y, 1.0f);
    const glm::vec2 ndc(screen.x / screenSize.x * 2.0f - 1.0f, 1.0f - screen.y / screenSize.y * 2.0f);
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix(aspect) * ViewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    // The ray starts on the near plane, not at the camera's position.
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

Camera* Camera::Main(Scene& scene) {
    RenderSystem* system = scene.FindSystem<RenderSystem>();
    return system ? system->MainCamera() : nullptr;
}

}  // namespace engine
