/*
 * Checks where a mesh renderer takes its colour, textures and vectors from, and when it is in the
 * scene's draw list. Values come in layers: the renderer's own property block wins over its
 * material, and a material can be shared by several renderers. The tests set the same name in
 * different layers and read it back through DrawColor and the LookUp methods. The last ones follow
 * a renderer as its object is activated, disabled and destroyed.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

MeshRenderer* AddRenderer(engine::Scene& scene, const char* name = "Box") {
    return scene.CreateObject(name)->AddComponent<MeshRenderer>();
}

TEST(MeshRenderer, PropertyColourOverridesTheMaterialWithoutChangingIt) {
    engine::Scene scene;
    MeshRenderer* r = AddRenderer(scene);
    r->SetColor(kRed);
    r->Properties().SetColor("_Color", kBlue);
    EXPECT_EQ(r->DrawColor(), kBlue);
    // GetColor reports the material's colour, while DrawColor includes the block. Removing the
    // block entry therefore brings the red back without setting it again.
    EXPECT_EQ(r->GetColor(), kRed);
    r->Properties().Remove("_Color");
    EXPECT_EQ(r->DrawColor(), kRed);
}

TEST(MeshRenderer, SharedMaterialColourChangesEveryRendererUsingIt) {
    engine::Scene scene;
    auto light = std::make_shared<Material>();
    MeshRenderer* a = AddRenderer(scene, "A");
    MeshRenderer* b = AddRenderer(scene, "B");
    a->SetSharedMaterial(light);
    b->SetSharedMaterial(light);
    // SetColor writes through to the shared material, so one call recolours both renderers. A
    // change meant for one of them belongs in its property block.
    a->SetColor(kRed);
    EXPECT_EQ(b->DrawColor(), kRed);
    EXPECT_EQ(light->color, kRed);
    // One renderer's block stays its own.
    b->Properties().SetColor("_Color", kBlue);
    EXPECT_EQ(a->DrawColor(), kRed);
    EXPECT_EQ(b->DrawColor(), kBlue);
}

TEST(MeshRenderer, BlockValuesComeBeforeMaterialValues) {
    engine::Scene scene;
    auto water = std::make_shared<Material>();
    water->shading = engine::Shading::Water;
    water->properties.SetVector("_Tiling", {4, 4, 0, 0});
    water->properties.SetVector("_MoveDirection", {1, 0, 0, 0});
    water->properties.SetTexture("_MainTex", "shared.png");
    MeshRenderer* r = AddRenderer(scene);
    r->SetSharedMaterial(water);
    r->Properties().SetVector("_Tiling", {8, 2, 0, 0});
    // The block's value replaces the whole vector; it is not merged with the material's (4, 4, 0,
    // 0) component by component.
    EXPECT_EQ(*r->LookUpVector("_Tiling"), glm::vec4(8, 2, 0, 0));
    EXPECT_EQ(*r->LookUpVector("_MoveDirection"), glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(*r->LookUpTexture("_MainTex"), "shared.png");
    // A name found in neither layer gives an empty optional, not a zero vector.
    EXPECT_FALSE(r->LookUpVector("_WaveHeight").has_value());
    EXPECT_EQ(r->GetShading(), engine::Shading::Water);
}

TEST(MeshRenderer, OwnTextureServesAsMainTexture) {
    engine::Scene scene;
    MeshRenderer* r = AddRenderer(scene);
    EXPECT_EQ(r->LookUpTexture("_MainTex"), nullptr);
    // The texture field answers for _MainTex alone, and a block entry of that name still goes
    // before it. LookUpTexture returns a null pointer when there is nothing to find, so the result
    // must be checked before it is dereferenced.
    r->texture = "textures/floor_tile.png";
    EXPECT_EQ(*r->LookUpTexture("_MainTex"), "textures/floor_tile.png");
    EXPECT_EQ(r->LookUpTexture("_OtherTex"), nullptr);
    r->Properties().SetTexture("_MainTex", "override.png");
    EXPECT_EQ(*r->LookUpTexture("_MainTex"), "override.png");
}

TEST(MeshRenderer, AuthoredPropertiesAreReadWhenCreatedAndBadLinesNameTheObject) {
    engine::Scene scene;
    engine::SceneObject* pool = scene.CreateObject("Pool");
    pool->SetActive(false);  // created on activation, after the fields are set
    auto* r = pool->AddComponent<MeshRenderer>();
    // The two numbers of _Tiling fill x and y, and the rest become 0. The third line repeats the
    // name with a bad number, and the earlier value must survive it.
    r->properties = {"_WaterColor=#46c3efd8", "_Tiling=3 2", "_Tiling=oops 1"};
    // The capture has to exist before activation, since that is when the lines are parsed and the
    // warning is logged.
    engine::ScopedLogCapture log;
    pool->SetActive(true);
    EXPECT_EQ(r->LookUpVector("_Tiling"), glm::vec4(3, 2, 0, 0)) << "the bad line changed nothing";
    EXPECT_TRUE(r->LookUpVector("_WaterColor").has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Pool: MeshRenderer.properties"));
}

TEST(MeshRenderer, HiddenRenderersLeaveTheDrawListAndComeBack) {
    engine::Scene scene;
    engine::SceneObject* parent = scene.CreateObject("Desk");
    MeshRenderer* r = scene.CreateObject("Top", parent)->AddComponent<MeshRenderer>();
    // Held by reference, so the checks below see the system's live list as it changes.
    const auto& list = scene.GetSystem<engine::RenderSystem>().Renderers();
    ASSERT_EQ(list.size(), 1u);
    // Switching off the parent must reach the child's renderer, though the child's own state is
    // untouched.
    parent->SetActive(false);
    EXPECT_TRUE(list.empty());
    parent->SetActive(true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front(), r);
    r->SetEnabled(false);
    EXPECT_TRUE(list.empty());
    // Enabled again so that the destruction below has an entry to remove.
    r->SetEnabled(true);
    scene.Destroy(&r->Object());
    // The list is read after a step, so the test does not ask Destroy to take effect at once.
    scene.Step(1.0 / 60.0);
    EXPECT_TRUE(list.empty());
}

}  // namespace
