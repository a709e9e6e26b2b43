#include "game/screens/OpenPanels.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

bool SpansTheWindow(const engine::Widget& widget) {
    return widget.anchorMin == glm::vec2(0.0f) && widget.anchorMax == glm::vec2(1.0f) && widget.size.x >= 0.0f &&
           widget.size.y >= 0.0f;
}

// A widget's place is relative to its nearest widget above, so the search goes
// down only through objects that place nothing or fill the window themselves (a
// see-through layer such as the flying coins').
bool CoveredBelow(const engine::SceneObject& object, const engine::SceneObject* except) {
    if (&object == except || !object.ActiveSelf()) return false;
    const auto* panel = object.GetComponent<engine::Panel>();
    const auto* button = object.GetComponent<engine::Button>();
    if (button && button->Enabled()) return SpansTheWindow(*button);
    if (panel && panel->Enabled()) {
        if (!SpansTheWindow(*panel)) return false;
        if (panel->blocksPresses) return true;
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        if (CoveredBelow(*object.Child(i), except)) return true;
    return false;
}

}  // namespace

bool AnyPanelOpen(const engine::Scene& scene, const engine::SceneObject* except) {
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        const engine::SceneObject& root = *scene.Root(i);
        const auto* screen = root.GetComponent<engine::Screen>();
        if (screen && screen->IsActiveAndEnabled() && CoveredBelow(root, except)) return true;
    }
    return false;
}

}  // namespace game
