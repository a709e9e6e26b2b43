/*
 * Loads small scenes from JSON text and checks how a water component gathers its fields into a
 * property block and hands that block to the renderers it lists. The Waters helper completes the
 * JSON template, loads it, steps one frame so the first application has happened, and looks up the
 * components. The tests then compare the setter's own block with what the renderers hold, because
 * the two can differ: a field write reaches the renderers through SetProperty, while SetColor
 * passes its change on by itself.
 */
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameComponents.h"
#include "game/effects/WaterPropertyBlockSetter.h"
#include "tests/game/GameWorld.h"

namespace {

using namespace game_test;
using game::WaterPropertyBlockSetter;

// Deck carries its own _WaterColor and is missing from the setter's list, so it reveals a setter
// that touches renderers it was not given. The trailing comma is needed because the water object
// is appended directly after this text.
constexpr std::string_view kRenderers = R"(
  {"name": "Sea", "components": [{"type": "MeshRenderer", "primitive": "Plane", "shading": "Water"}]},
  {"name": "Pool", "components": [{"type": "MeshRenderer", "primitive": "Plane", "shading": "Water"}]},
  {"name": "Deck", "components": [{"type": "MeshRenderer", "properties": ["_WaterColor=#ff0000"]}]},)";

// TEXTURES is a placeholder and the text is not valid JSON until Waters replaces it.
constexpr std::string_view kWater = R"(
  {"name": "Water", "components": [{"type": "WaterPropertyBlockSetter", "waterRenderers": ["/Sea", "/Pool"],
    "waterColor": "#2288ccd0", "waterTile": [4, 5], "textureVisibility": 0.3, "distortionTile": [2, 3],
    "waterHeight": 0.05, "waterDeep": 0.6, "waterDepthParam": 2.5, "waterMinAlpha": 0.2,
    "borderColor": "#ffffffcc", "borderWidth": 0.4, "moveDirection": [0.04, 0.02] TEXTURES}]})";

// The renderers and one water component, loaded as the game loads its scene.
struct Waters {
    // The textures argument is either empty or starts with a comma, since it lands right after the
    // last field of the component.
    Waters(GameWorld& world, std::string textures, bool withRenderers = true) {
        // Both sets of types must be registered before loading: the scene names engine components
        // such as MeshRenderer as well as the game's water component.
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        std::string water(kWater);
        water.replace(water.find("TEXTURES"), 8, textures);
        // The 15 characters are the two quoted paths with the comma and space between them;
        // cutting them leaves an empty list.
        if (!withRenderers) water.replace(water.find(R"("/Sea", "/Pool")"), 15, "");
        const std::string json = "{\"objects\": [" + std::string(kRenderers) + water + "]}";
        const engine::SceneLoadResult result = engine::SceneLoader(registry, "content/prefabs").LoadText(json, "water.json", world.Scene());
        EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors[0]);
        world.Step();
        setter = world.Scene().Find("Water")->GetComponent<WaterPropertyBlockSetter>();
        sea = world.Scene().Find("Sea")->GetComponent<engine::MeshRenderer>();
        pool = world.Scene().Find("Pool")->GetComponent<engine::MeshRenderer>();
        deck = world.Scene().Find("Deck")->GetComponent<engine::MeshRenderer>();
    }
    engine::ComponentRegistry registry;
    // These pointers belong to the scene's objects and are valid only as long as the world keeps
    // that scene.
    WaterPropertyBlockSetter* setter = nullptr;
    engine::MeshRenderer* sea = nullptr;
    engine::MeshRenderer* pool = nullptr;
    engine::MeshRenderer* deck = nullptr;
};

TEST(WaterPropertyBlockSetter, FillsAllThirteenValuesInOrderAndAppliesThemToEveryRenderer) {
    GameWorld world;
    Waters w(world, R"(, "waterTex": "textures/floor_tile.png", "distortionTex": "textures/floor_tile.png")");
    const std::vector<std::string_view> expected = {
        "_WaterColor", "_BorderColor", "_Tiling", "_DistTiling", "_MoveDirection", "_WaterTex", "_DistTex",
        "_TextureVisibility", "_WaterHeight", "_WaterDeep", "_WaterDepth", "_WaterMinAlpha", "_BorderWidth"};
    const engine::PropertyBlock& block = w.setter->MaterialPropertyBlock();
    // The comparison covers order as well as content, so a value filled in at another place fails
    // too.
    EXPECT_EQ(block.Names(), expected);
    // The direction's two components go to x and z, so [0.04, 0.02] becomes (0.04, 0, 0.02, 0).
    // The tilings below go to x and y instead.
    EXPECT_EQ(*block.GetVector("_MoveDirection"), glm::vec4(0.04f, 0.0f, 0.02f, 0.0f));
    EXPECT_EQ(*block.GetVector("_Tiling"), glm::vec4(4.0f, 5.0f, 0.0f, 0.0f));
    EXPECT_EQ(*block.GetVector("_DistTiling"), glm::vec4(2.0f, 3.0f, 0.0f, 0.0f));
    EXPECT_EQ(*block.GetFloat("_WaterDepth"), 2.5f);
    EXPECT_EQ(*block.GetFloat("_BorderWidth"), 0.4f);
    for (engine::MeshRenderer* r : {w.sea, w.pool}) {
        SCOPED_TRACE(r->Object().Name());
        EXPECT_EQ(r->Properties().Names(), expected);
        EXPECT_EQ(*r->LookUpTexture("_DistTex"), "textures/floor_tile.png");
        // A float property looked up as a vector arrives in x.
        EXPECT_NEAR(r->LookUpVector("_WaterMinAlpha")->x, 0.2f, 1e-6f);
    }
    EXPECT_EQ(*w.deck->Properties().GetColor("_WaterColor"), (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));  // not listed
}

TEST(WaterPropertyBlockSetter, WithoutTexturesTheMaterialsOwnTexturesShow) {
    GameWorld world;
    Waters w(world, "");
    auto material = std::make_shared<engine::Material>();
    material->shading = engine::Shading::Water;
    material->properties.SetTexture("_WaterTex", "textures/sea.png");
    material->properties.SetTexture("_DistTex", "textures/ripples.png");
    // The new material arrives after the setter first applied its block, so SetProperty is called
    // again to show that a second application does not hide the material's textures either.
    w.sea->SetSharedMaterial(material);
    w.setter->SetProperty();
    // Unset textures are left out of the block rather than written as empty: 13 values less 2 make
    // 11. An entry in the renderer's block would win over the material's.
    EXPECT_EQ(w.setter->MaterialPropertyBlock().Size(), 11u);
    EXPECT_FALSE(w.sea->Properties().Has("_WaterTex"));
    EXPECT_EQ(*w.sea->LookUpTexture("_WaterTex"), "textures/sea.png");
    EXPECT_EQ(*w.sea->LookUpTexture("_DistTex"), "textures/ripples.png");
}

TEST(WaterPropertyBlockSetter, WithoutRenderersItBuildsItsBlocksAndAppliesNothing) {
    GameWorld world;
    Waters w(world, "", false);
    EXPECT_EQ(w.setter->MaterialPropertyBlock().Size(), 11u);
    w.setter->SetProperty();
    w.setter->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    // The colour still reaches the setter's own block although there is no renderer to pass it to.
    EXPECT_EQ(*w.setter->MaterialPropertyBlock().GetColor("_WaterColor"), (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    for (engine::MeshRenderer* r : {w.sea, w.pool}) EXPECT_TRUE(r->Properties().Empty());
}

TEST(WaterPropertyBlockSetter, SetColorRecoloursEveryRendererAtOnce) {
    GameWorld world;
    Waters w(world, "");
    const engine::Color dusk{0.9f, 0.4f, 0.3f, 0.8f};
    // No SetProperty call follows: unlike the move direction, a colour set this way reaches the
    // renderers at once.
    w.setter->SetColor(dusk);
    EXPECT_EQ(*w.sea->Properties().GetColor("_WaterColor"), dusk);
    EXPECT_EQ(*w.pool->Properties().GetColor("_WaterColor"), dusk);
}

TEST(WaterPropertyBlockSetter, WritingTheMoveDirectionShowsOnlyAfterSetProperty) {
    GameWorld world;
    Waters w(world, "");
    w.setter->MoveDirection({1.0f, -2.0f});
    // Ten frames show that the setter does not apply its fields again as time passes.
    world.Step(10);
    EXPECT_EQ(*w.sea->LookUpVector("_MoveDirection"), glm::vec4(0.04f, 0.0f, 0.02f, 0.0f));
    // The getter returns the field, which is already ahead of what the renderers show.
    EXPECT_EQ(w.setter->MoveDirection(), glm::vec2(1.0f, -2.0f));
    w.setter->SetProperty();
    EXPECT_EQ(*w.sea->LookUpVector("_MoveDirection"), glm::vec4(1.0f, 0.0f, -2.0f, 0.0f));
    EXPECT_EQ(*w.pool->LookUpVector("_MoveDirection"), glm::vec4(1.0f, 0.0f, -2.0f, 0.0f));
}

TEST(WaterPropertyBlockSetter, ReenablingBuildsAFreshBlockWithoutApplyingIt) {
    GameWorld world;
    Waters w(world, "");
    w.setter->Object().SetActive(false);
    // Written while the object is off, so switching it on is what brings the value into the block.
    w.setter->MoveDirection({3.0f, 4.0f});
    w.setter->Object().SetActive(true);
    EXPECT_EQ(*w.setter->MaterialPropertyBlock().GetVector("_MoveDirection"), glm::vec4(3.0f, 0.0f, 4.0f, 0.0f));
    // The renderer still has the first direction, so it holds its own copy of the values rather
    // than sharing the setter's block.
    EXPECT_EQ(*w.sea->LookUpVector("_MoveDirection"), glm::vec4(0.04f, 0.0f, 0.02f, 0.0f));
}

}  // namespace
