/*
 * Registers the shadow's four settings as named fields and keeps the component listed with the
 * scene's RenderSystem between OnEnable and OnDisable, skipping removal when no such system
 * exists.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void BlobShadow::RegisterFields(Fields<BlobShadow>& f) {
    f.Add("size", &BlobShadow::size);
    f.Add("opacity", &BlobShadow::opacity);
    f.Add("softness", &BlobShadow::softness);
    f.Add("offset", &BlobShadow::offset);
}

void BlobShadow::OnEnable() { GetScene().GetSystem<RenderSystem>().Add(*this); }

void BlobShadow::OnDisable() {
    if (RenderSystem* system = GetScene().FindSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
