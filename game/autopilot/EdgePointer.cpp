/*
 * Pins a dart to the window's border, turned towards a world position the camera does not show.
 * Make builds an invisible full-window layer with a hidden dart on it; PointAt projects the target
 * on every call, lets Place choose spot and angle, and then moves, turns or hides the dart. Place
 * works in window pixels while the dart's offset is in reference pixels, so PointAt multiplies the
 * margin by the screen's scale and divides the position by it.
 */
#include "game/autopilot/EdgePointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

constexpr engine::Color kDartColor{1.0f, 0.82f, 0.25f, 1.0f};  // the guidance arrow's yellow

bool OnScreen(glm::vec3 screen, glm::vec2 window) {
    return screen.z > 0.0f && screen.x >= 0.0f && screen.y >= 0.0f && screen.x <= window.x && screen.y <= window.y;
}

}  // namespace

EdgePlacement EdgePointer::Place(glm::vec3 screen, glm::vec2 window, float margin) {
    if (OnScreen(screen, window)) return {};
    const glm::vec2 centre = window * 0.5f;
    // Behind the camera the projection comes out mirrored through the centre.
    glm::vec2 way = glm::vec2(screen) - centre;
    if (screen.z <= 0.0f) way = -way;
    // Straight behind: the way back is down the screen, towards the camera's feet.
    if (glm::length(way) < 1e-3f) way = {0.0f, 1.0f};
    // Kept to at least 1 pixel per axis, so a window narrower than twice the margin still leaves a
    // box to stop at.
    const glm::vec2 half = glm::max(centre - glm::vec2(margin), glm::vec2(1.0f));
    const float inf = std::numeric_limits<float>::infinity();
    // The smaller factor stops the ray at the first side it meets; an axis it does not move along
    // counts as infinitely far. In a 1000 by 500 window with margin 50, half is (450, 200). A
    // target ahead at (1500, 750) gives way (1000, 500) and factors 0.45 and 0.4, so the dart sits
    // at (900, 450), turned about 27 degrees.
    const float reach = std::min(way.x != 0.0f ? half.x / std::abs(way.x) : inf, way.y != 0.0f ? half.y / std::abs(way.y) : inf);
    return {true, centre + way * reach, glm::degrees(std::atan2(way.y, way.x))};
}

EdgePointer* EdgePointer::Make(engine::SceneObject& screenObject) {
    if (!screenObject.GetComponent<engine::Screen>()) return nullptr;
    engine::Scene& scene = screenObject.GetScene();
    engine::SceneObject* layerObject = scene.CreateObject("EdgePointer", &screenObject);
    auto* layer = layerObject->AddComponent<engine::Panel>();
    layer->anchorMin = {0.0f, 0.0f};
    layer->anchorMax = {1.0f, 1.0f};
    layer->size = {0.0f, 0.0f};
    layer->color = {0.0f, 0.0f, 0.0f, 0.0f};
    layer->shadow = false;
    layer->blocksPresses = false;
    engine::SceneObject* dartObject = scene.CreateObject("Dart", layerObject);
    dartObject->SetActive(false);
    auto* dart = dartObject->AddComponent<engine::Image>();
    dart->texture = std::string(kTexture);
    dart->color = kDartColor;
    dart->size = {kSize, kSize};
    auto* pointer = layerObject->AddComponent<EdgePointer>();
    pointer->layer = layer;
    pointer->dart = dart;
    return pointer;
}

void EdgePointer::PointAt(const glm::vec3* target) {
    if (!dart) return;
    engine::SceneObject& dartObject = dart->Object();
    const engine::Screen* screen = Object().GetComponentInParent<engine::Screen>();
    engine::Camera* camera = engine::Camera::Main(GetScene());
    // Before the screens are first laid out the window's size is not known.
    const glm::vec2 window = layer ? layer->ScreenRect().size : glm::vec2(0.0f);
    // Without a screen the scale is 0, which fails the test below: place stays not shown and the
    // division by scale is not reached.
    const float scale = screen ? screen->Scale() : 0.0f;
    EdgePlacement place;
    if (target && camera && scale > 0.0f && window.x > 0.0f && window.y > 0.0f)
        place = Place(camera->WorldToScreen(*target, window), window, kMargin * scale);
    if (place.shown) {
        dart->offset = (place.at - window * 0.5f) / scale;
        dart->rotation = place.angle;
    }
    if (dartObject.ActiveSelf() != place.shown) dartObject.SetActive(place.shown);
}

}  // namespace game
