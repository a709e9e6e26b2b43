/*
 * Decides which colour, shading, vector or texture a renderer uses by trying its property block,
 * then the shared material's properties, then the plain material fields. OnCreate parses the
 * authored lines into the block, and the lookups read only that block, not the text list. Between
 * OnEnable and OnDisable the component is registered with the scene's RenderSystem.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void MeshRenderer::RegisterFields(Fields<MeshRenderer>& f) {
    f.Add("primitive", &MeshRenderer::primitive);
    f.Add("size", &MeshRenderer::size);
    f.Add("center", &MeshRenderer::center);
    f.Add("cornerRadius", &MeshRenderer::cornerRadius);
    f.Add("segments", &MeshRenderer::segments);
    f.Add("shading", &MeshRenderer::shading);
    f.Add("color", &MeshRenderer::color);
    f.Add("texture", &MeshRenderer::texture);
    f.Add("properties", &MeshRenderer::properties);  // e.g. "_WaterColor=#3AA8E0D0", "_Tiling=4 4"
}

void MeshRenderer::OnCreate() {
    // A line that fails to parse is logged and skipped while the rest still apply; when two lines
    // set the same name, the later one wins.
    for (const std::string& line : properties) {
        const std::string error = block_.ParseAssignment(line);
        if (!error.empty()) Log::Warning(Object().Path() + ": MeshRenderer.properties: " + error);
    }
}

void MeshRenderer::OnEnable() { GetScene().GetSystem<RenderSystem>().Add(*this); }

void MeshRenderer::OnDisable() {
    if (RenderSystem* system = GetScene().FindSystem<RenderSystem>()) system->Remove(*this);
}

void MeshRenderer::SetColor(Color value) {
    if (shared_)
        shared_->color = value;
    else
        color = value;
}

Color MeshRenderer::GetColor() const { return shared_ ? shared_->color : color; }

Shading MeshRenderer::GetShading() const { return shared_ ? shared_->shading : shading; }

Color MeshRenderer::DrawColor() const {
    // A single number fills all four channels, so "_Color=0.5" gives half grey with alpha 0.5.
    if (const auto v = LookUpVector("_Color")) return Color{v->x, v->y, v->z, v->w};
    return GetColor();
}

std::optional<glm::vec4> MeshRenderer::LookUpVector(std::string_view name) const {
    if (auto v = block_.GetVector(name)) return v;
    if (shared_) return shared_->properties.GetVector(name);
    return std::nullopt;
}

const std::string* MeshRenderer::LookUpTexture(std::string_view name) const {
    if (const std::string* path = block_.GetTexture(name)) return path;
    if (shared_) {
        if (const std::string* path = shared_->properties.GetTexture(name)) return path;
    }
    if (name != "_MainTex") return nullptr;
    // A shared material hides the own texture completely: if its path is empty the result is
    // nullptr, not the own path.
    const std::string& own = shared_ ? shared_->texture : texture;
    return own.empty() ? nullptr : &own;
}

}  // namespace engine
