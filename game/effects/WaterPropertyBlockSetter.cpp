/*
 * Copies the water fields into a property block and hands that block to the renderers.
 * SetUpPropertyBlock only fills the block and Apply only distributes it, so a changed field needs
 * both steps to show. OnCreate, SetProperty and SetColor do both, whereas OnEnable stops after
 * filling.
 */
#include "game/effects/WaterPropertyBlockSetter.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void WaterPropertyBlockSetter::RegisterFields(engine::Fields<WaterPropertyBlockSetter>& f) {
    using W = WaterPropertyBlockSetter;
    f.Add("waterRenderers", &W::waterRenderers);
    f.Add("waterColor", &W::waterColor);
    f.Add("waterTex", &W::waterTex);
    f.Add("waterTile", &W::waterTile);
    f.Add("textureVisibility", &W::textureVisibility);
    f.Add("distortionTex", &W::distortionTex);
    f.Add("distortionTile", &W::distortionTile);
    f.Add("waterHeight", &W::waterHeight);
    f.Add("waterDeep", &W::waterDeep);
    f.Add("waterDepthParam", &W::waterDepthParam);
    f.Add("waterMinAlpha", &W::waterMinAlpha);
    f.Add("borderColor", &W::borderColor);
    f.Add("borderWidth", &W::borderWidth);
    f.Add("moveDirection", &W::moveDirection);
}

void WaterPropertyBlockSetter::OnCreate() {
    materialPropertyBlock = engine::PropertyBlock();
    SetUpPropertyBlock(materialPropertyBlock);
    Apply();
}

void WaterPropertyBlockSetter::OnEnable() {
    materialPropertyBlock = engine::PropertyBlock();
    SetUpPropertyBlock(materialPropertyBlock);
}

void WaterPropertyBlockSetter::SetProperty() {
    SetUpPropertyBlock(materialPropertyBlock);
    Apply();
}

void WaterPropertyBlockSetter::SetColor(engine::Color color) {
    waterColor = color;
    // Starting from a new block drops a texture entry that SetUpPropertyBlock would now skip;
    // refilling the old block would keep it.
    materialPropertyBlock = engine::PropertyBlock();
    SetUpPropertyBlock(materialPropertyBlock);
    Apply();
}

void WaterPropertyBlockSetter::SetUpPropertyBlock(engine::PropertyBlock& block) const {
    block.SetColor("_WaterColor", waterColor);
    block.SetColor("_BorderColor", borderColor);
    // Only the first two components carry the tiling: a waterTile of (2, 3) is stored as (2, 3, 0,
    // 0).
    block.SetVector("_Tiling", {waterTile.x, waterTile.y, 0.0f, 0.0f});
    block.SetVector("_DistTiling", {distortionTile.x, distortionTile.y, 0.0f, 0.0f});
    // The 2D flow lies in the horizontal plane: its second component goes third.
    block.SetVector("_MoveDirection", {moveDirection.x, 0.0f, moveDirection.y, 0.0f});
    // An empty path writes no entry, which leaves the material's own texture in use.
    if (!waterTex.empty()) block.SetTexture("_WaterTex", waterTex);
    if (!distortionTex.empty()) block.SetTexture("_DistTex", distortionTex);
    block.SetFloat("_TextureVisibility", textureVisibility);
    block.SetFloat("_WaterHeight", waterHeight);
    block.SetFloat("_WaterDeep", waterDeep);
    block.SetFloat("_WaterDepth", waterDepthParam);
    block.SetFloat("_WaterMinAlpha", waterMinAlpha);
    block.SetFloat("_BorderWidth", borderWidth);
}

void WaterPropertyBlockSetter::Apply() const {
    // Empty references are skipped, so one missing renderer does not keep the block from the
    // others.
    for (const engine::Ref<engine::MeshRenderer>& renderer : waterRenderers)
        if (renderer) renderer->SetPropertyBlock(materialPropertyBlock);
}

}  // namespace game
