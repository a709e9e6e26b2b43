/*
 * Adds a label to its scene's RenderSystem on enable and removes it on disable, and registers its
 * public fields by name.
 */
#include "engine/render/WorldLabel.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void WorldLabel::RegisterFields(Fields<WorldLabel>& f) {
    f.Add("text", &WorldLabel::text);
    f.Add("color", &WorldLabel::color);
    f.Add("outlineColor", &WorldLabel::outlineColor);
    f.Add("outlineWidth", &WorldLabel::outlineWidth);
    f.Add("height", &WorldLabel::height);
    f.Add("offset", &WorldLabel::offset);
    f.Add("onTop", &WorldLabel::onTop);
}

void WorldLabel::OnEnable() { GetScene().GetSystem<RenderSystem>().Add(*this); }

void WorldLabel::OnDisable() {
    // Unlike in OnEnable, the system may be absent here; a null result skips the removal.
    if (RenderSystem* system = GetScene().FindSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
